// The pull-request picker against the fake hosting service, in clones with real remotes.
#include "App/PullRequests/PullRequestLocator.h"
#include "App/Ui/ObjectListModel.h"
#include "App/ViewModels/PullRequestItemViewModel.h"
#include "App/ViewModels/PullRequestPickerViewModel.h"
#include "Git/GitRepository.h"
#include "common/Await.h"
#include "common/TestRepository.h"
#include "fakes/FakePullRequestProvider.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;
using test::FakePullRequestProvider;
using test::TestRepository;

// Runs the picker view model against a real clone and an in-memory hosting service. Open builds a
// clone with chosen remotes and a picker on it, Add puts pull requests into the service, and
// LoadAsync then turns them into rows, which Rows flattens to text. The service is made once per
// test and shared by successive pickers, so pull requests may be added after Open but must be
// there before LoadAsync. Whatever is opened, by row or by typed query, comes out through the
// Chosen signal.
class PullRequestPicker : public testing::Test
{
protected:
    // Opens the clone with the given remotes (name, address), in that order.
    void Open(const std::vector<std::pair<QString, QString>>& remotes)
    {
        // A new clone each time: the old one goes after what uses it.
        m_picker.reset();
        m_git.reset();
        m_clone.reset();
        m_clone = std::make_unique<TestRepository>();
        m_clone->CommitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        // Adding a remote only records its name and address and contacts nobody, so the hosts need
        // not exist.
        for (const auto& [name, url] : remotes)
            m_clone->Git({QStringLiteral("remote"), QStringLiteral("add"), name, url});
        m_git = Await(GitRepository::OpenAsync(m_clone->Path(), {}));
        // The locator knows the fake service alone, so a remote counts as hosted only if that
        // service recognises its address.
        m_picker = std::make_unique<PullRequestPickerViewModel>(std::make_shared<PullRequestLocator>(
                                                                    std::vector<std::shared_ptr<IPullRequestProvider>>{m_service}),
                                                                m_git);
    }

    // Returns a reference to the service's own entry, so a caller can set further fields, as with
    // IsDraft. The source branch comes from the number: 7 gives feature-7.
    PullRequest& Add(const QString& organization, int number, const QString& title)
    {
        PullRequest& pullRequest = m_service->Add(organization, QStringLiteral("repo"), number, QStringLiteral("feature-%1").arg(number)).PullRequest;
        pullRequest.Title = title;
        pullRequest.TargetBranch = QStringLiteral("main");
        pullRequest.Author.DisplayName = QStringLiteral("Ada");
        return pullRequest;
    }

    // Joins what a row shows with bars, so one comparison covers order, count and text, for
    // example "#7|Faster start|Ada · feature-7 → main".
    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < m_picker->Items()->Count(); ++i) {
            const auto* row = m_picker->Items()->At<PullRequestItemViewModel>(i);
            rows << row->Number() + QLatin1Char('|') + row->Title() + QLatin1Char('|') + row->Details();
        }
        return rows;
    }

    std::optional<QString> Message() const { return m_picker->Message(); }

    // Members are destroyed in reverse order, so the clone's directory goes last, after the picker
    // and the repository opened on it.
    std::unique_ptr<TestRepository> m_clone;
    std::shared_ptr<FakePullRequestProvider> m_service = std::make_shared<FakePullRequestProvider>();
    std::shared_ptr<GitRepository> m_git;
    std::unique_ptr<PullRequestPickerViewModel> m_picker;
};

TEST_F(PullRequestPicker, ListsTheOpenPullRequestsOfTheFirstHostedRemoteOnly)
{
    // The first remote is on a host the service does not know and must be passed over. The last
    // two both match, and only the earlier may be listed.
    Open({{QStringLiteral("origin"), QStringLiteral("https://elsewhere.test/org/repo.git")},
          {QStringLiteral("upstream"), QStringLiteral("https://fake.test/first/repo.git")},
          {QStringLiteral("zfork"), QStringLiteral("https://fake.test/second/repo.git")}});
    Add(QStringLiteral("first"), 7, QStringLiteral("Faster start"));
    Add(QStringLiteral("first"), 9, QStringLiteral("Half done")).IsDraft = true;
    Add(QStringLiteral("second"), 3, QStringLiteral("Not this one"));

    Await(m_picker->LoadAsync());

    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("#7|Faster start|Ada \u00B7 feature-7 \u2192 main"),
                                   QStringLiteral("#9|[Draft] Half done|Ada \u00B7 feature-9 \u2192 main")}));
    EXPECT_FALSE(Message());
    EXPECT_FALSE(m_picker->IsLoading());
    // A single ListActive call shows that the second matching remote was not even asked, rather
    // than asked and its rows dropped.
    EXPECT_EQ(m_service->Calls, QStringList{QStringLiteral("ListActive")});
}

TEST_F(PullRequestPicker, SaysWhyTheListIsEmpty)
{
    struct Case
    {
        const char* Name;
        std::vector<std::pair<QString, QString>> Remotes;
        QString Message;
    };
    // The service holds no pull requests here. The first two cases end before any listing; the
    // third has an SSH-style address, which must be recognised for the message to name repo.
    const std::vector<Case> cases{
        {"no remote", {}, QStringLiteral("None of this clone's remotes is a supported pull request service.")},
        {"an unknown host", {{QStringLiteral("origin"), QStringLiteral("https://elsewhere.test/org/repo.git")}},
         QStringLiteral("None of this clone's remotes is a supported pull request service.")},
        {"no open pull requests", {{QStringLiteral("origin"), QStringLiteral("git@fake.test:org/repo.git")}},
         QStringLiteral("No open pull requests in repo.")},
    };
    for (const Case& c : cases) {
        // Each case gets a new picker, so a message left by the previous case cannot satisfy this
        // one.
        Open(c.Remotes);
        Await(m_picker->LoadAsync());
        EXPECT_EQ(Message(), c.Message) << c.Name;
        EXPECT_EQ(m_picker->Items()->Count(), 0) << c.Name;
    }
}

TEST_F(PullRequestPicker, AServiceFailureIsShownAndKeepsTheRows)
{
    Open({{QStringLiteral("origin"), QStringLiteral("https://fake.test/org/repo.git")}});
    Add(QStringLiteral("org"), 4, QStringLiteral("Kept"));
    Await(m_picker->LoadAsync());
    ASSERT_EQ(m_picker->Items()->Count(), 1);

    // Without a token the second load fails, while the row from the first load must stay.
    m_service->HasToken = false;
    Await(m_picker->LoadAsync());

    EXPECT_EQ(m_picker->Items()->Count(), 1);
    // Stops the test when there is no message, since the next line dereferences the optional.
    ASSERT_TRUE(Message());
    EXPECT_FALSE(Message()->isEmpty());
    EXPECT_FALSE(m_picker->IsLoading());
}

TEST_F(PullRequestPicker, OpensARowByItsNumberAndATypedQueryByWhatItNames)
{
    Open({{QStringLiteral("origin"), QStringLiteral("https://fake.test/org/repo.git")}});
    Add(QStringLiteral("org"), 12, QStringLiteral("Twelve"));
    Await(m_picker->LoadAsync());
    QSignalSpy chosen(m_picker.get(), &PullRequestPickerViewModel::Chosen);

    m_picker->OpenCommand()->Execute(QVariant::fromValue(m_picker->Items()->At<PullRequestItemViewModel>(0)));
    // An empty argument must choose nothing, so the count after both calls is still one.
    m_picker->OpenCommand()->Execute(QVariant());
    ASSERT_EQ(chosen.size(), 1);
    // takeFirst also empties the spy, so each query below starts from zero signals.
    EXPECT_EQ(chosen.takeFirst().at(0).value<PullRequestTarget>().Number, 12);

    const QString guidance = QStringLiteral("Enter a pull request URL or number, or leave it empty for the current branch's pull request.");
    // Blanks count as an empty query, "12" and "#12" name the same target, and a URL is kept
    // whole. A word and the number 0 are refused.
    const std::vector<std::pair<QString, std::optional<QString>>> cases{
        {QStringLiteral("   "), QStringLiteral("the current branch's pull request")},
        {QStringLiteral("12"), QStringLiteral("#12")},
        {QStringLiteral("#12"), QStringLiteral("#12")},
        {QStringLiteral("https://fake.test/org/repo/pull/3"), QStringLiteral("https://fake.test/org/repo/pull/3")},
        {QStringLiteral("abc"), std::nullopt},
        {QStringLiteral("0"), std::nullopt},
    };
    for (const auto& [query, target] : cases) {
        // Clears the guidance of an earlier refusal. Otherwise "0" would pass on the message that
        // "abc" left behind.
        m_picker->SetMessage(std::nullopt);
        m_picker->SetQuery(query);
        m_picker->OpenQueryCommand()->Execute();
        if (target) {
            ASSERT_EQ(chosen.size(), 1) << query.toStdString();
            EXPECT_EQ(chosen.takeFirst().at(0).value<PullRequestTarget>().ToString(), *target);
            EXPECT_FALSE(Message()) << query.toStdString();
        } else {
            EXPECT_EQ(chosen.size(), 0) << query.toStdString();
            EXPECT_EQ(Message(), guidance) << query.toStdString();
        }
    }
}

} // namespace
} // namespace velmor
