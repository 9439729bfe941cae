/*
 * Checks how a pull request target, given as an address, a number or the current branch, is
 * matched with a clone's git remotes and ends in a provider, a remote and a repository, or in a
 * failure sentence. Two fake providers recognise the same host, so the results also show that
 * registration order decides. The table test builds a real repository for each row, while the
 * later tests put smaller questions to the locator that the fixture holds. The remotes' addresses
 * are only configured and matched; nothing is fetched from them.
 */
#include "App/PullRequests/PullRequestLocator.h"

#include "Git/GitRepository.h"

#include "common/Await.h"
#include "common/TestRepository.h"
#include "fakes/FakePullRequestProvider.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;
using test::FakePullRequestProvider;

struct Remote
{
    const char* Name;
    const char* Url;
};

// One row of the table. Failure decides how it is read: when it is null the located fields are
// compared, otherwise they are null or 0 and only the sentence and the kind of error count.
struct LocateCase
{
    const char* Name;
    std::vector<Remote> Remotes;
    // Leaves HEAD on a commit instead of on the branch "feature", so there is no current branch to
    // ask for.
    bool Detached;
    PullRequestTarget Target;
    // Either where it was located (provider id, remote, organisation, repository, number) ...
    const char* ProviderId;
    const char* RemoteName;
    const char* Repository;
    int Number;
    // ... or the failure sentence.
    const char* Failure;
};

// Makes a target from an address alone; the number stays empty, so the address has to supply it.
PullRequestTarget Url(const char* url)
{
    return {QUrl(QString::fromLatin1(url)), std::nullopt};
}

// Makes a target from a number alone; the repository then has to come from one of the clone's
// remotes.
PullRequestTarget Number(int number)
{
    return {std::nullopt, number};
}

class PullRequestLocatorTest : public ::testing::Test
{
protected:
    // The repository made here serves the test of the hosted remotes; the table test makes its own
    // clones. Both fakes know a pull request for "feature" in Org/Repo, 12 in the first and 99 in
    // the second, so a wrong choice of provider shows up as a wrong number.
    PullRequestLocatorTest()
    {
        m_repository.CommitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("base"));
        m_repository.Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature")});
        m_first->Add(QStringLiteral("Org"), QStringLiteral("Repo"), 12, QStringLiteral("feature"));
        // A second provider that recognises the same host: it must never win over the first.
        m_second->Add(QStringLiteral("Org"), QStringLiteral("Repo"), 99, QStringLiteral("feature"));
    }

    test::TestRepository m_repository;
    std::shared_ptr<FakePullRequestProvider> m_first = std::make_shared<FakePullRequestProvider>(QStringLiteral("fake"));
    std::shared_ptr<FakePullRequestProvider> m_second = std::make_shared<FakePullRequestProvider>(QStringLiteral("second"));
    // Has to stay below the two providers: members are initialised in the order of their
    // declaration, and the locator is built from both pointers.
    PullRequestLocator m_locator{{m_first, m_second}};
};

TEST_F(PullRequestLocatorTest, LocatesThroughTheFirstRecognisedRemoteOrFailsWithASentence)
{
    // The first row lists "upstream" before "origin" and still expects "origin", so a number
    // prefers that name over the order of the remotes. The repository's name keeps the letter case
    // of its source: "Repo" from the remote's address for a number, but "REPO" from the given
    // address in the row that matches "upstream". Only Org/Repo has a pull request, which is why
    // the last row, with its remote org/tools, finds none for "feature".
    const LocateCase cases[] = {
        {"a number goes through origin when origin is recognised",
         {{"upstream", "https://fake.test/org/repo.git"}, {"origin", "git@fake.test:Org/Repo.git"}}, false, Number(5),
         "fake", "origin", "Repo", 5, nullptr},
        {"a number goes through another remote when origin is not recognised",
         {{"origin", "https://elsewhere.example/org/repo.git"}, {"fork", "ssh://git@fake.test/me/repo"}}, false, Number(5),
         "fake", "fork", "repo", 5, nullptr},
        {"the current branch's pull request is asked of the first hosted remote only",
         {{"origin", "https://fake.test/Org/Repo"}, {"other", "https://fake.test/org/other"}}, false,
         PullRequestTarget::CurrentBranch(), "fake", "origin", "Repo", 12, nullptr},
        {"an address whose repository matches a remote only in letter case uses that remote",
         {{"origin", "https://fake.test/someone/else"}, {"upstream", "https://fake.test/ORG/repo.git"}}, false,
         Url("https://fake.test/org/REPO/pull/3"), "fake", "upstream", "REPO", 3, nullptr},
        {"an address no provider recognises",
         {{"origin", "https://fake.test/org/repo"}}, false, Url("https://elsewhere.example/org/repo/pull/3"), nullptr, nullptr,
         nullptr, 0, "'https://elsewhere.example/org/repo/pull/3' is not a pull request URL of a supported service."},
        {"an address of a repository the clone has no remote for",
         {{"origin", "https://fake.test/org/repo"}}, false, Url("https://fake.test/org/tools/pull/3"), nullptr, nullptr,
         nullptr, 0, "This clone has no remote for https://fake.test/org/tools. Run velmor inside a clone of that repository."},
        {"a number in a clone without hosted remotes",
         {{"origin", "https://elsewhere.example/org/repo"}}, false, Number(5), nullptr, nullptr, nullptr, 0,
         "None of this clone's remotes is a supported pull request service."},
        {"the current branch in a clone without remotes", {}, false, PullRequestTarget::CurrentBranch(), nullptr, nullptr,
         nullptr, 0, "None of this clone's remotes is a supported pull request service."},
        {"the current branch on a detached HEAD",
         {{"origin", "https://fake.test/org/repo"}}, true, PullRequestTarget::CurrentBranch(), nullptr, nullptr, nullptr, 0,
         "HEAD is detached; check out the pull request's source branch, or pass its number or URL."},
        {"the current branch without an open pull request",
         {{"origin", "https://fake.test/org/tools"}}, false, PullRequestTarget::CurrentBranch(), nullptr, nullptr, nullptr, 0,
         "There is no open pull request for branch 'feature'."},
    };
    for (const LocateCase& row : cases) {
        // Each row needs a repository of its own, since remotes and a detached HEAD would
        // otherwise carry over to the next row.
        test::TestRepository clone;
        clone.CommitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("base"));
        // The branch name has to equal the source branch that the fixture registered, and it also
        // appears in the sentence of the last row.
        clone.Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature")});
        if (row.Detached)
            clone.Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("--detach")});
        for (const Remote& remote : row.Remotes)
            clone.Git({QStringLiteral("remote"), QStringLiteral("add"), QString::fromLatin1(remote.Name), QString::fromLatin1(remote.Url)});
        // The providers are shared by all rows, so the calls of earlier rows have to go before the
        // check for a detached HEAD at the end of the loop can mean anything.
        m_first->Calls.clear();
        const auto repository = Await(GitRepository::OpenAsync(clone.Path(), {}));
        try {
            const LocatedPullRequest located = Await(m_locator.LocateAsync(repository, row.Target, {}, {}));
            // A row that expects a failure must stop here, because its other expected strings are
            // null. The message shows what was located instead.
            ASSERT_EQ(row.Failure, nullptr) << row.Name << ": located " << located.ToString().toStdString();
            EXPECT_EQ(located.Provider->Id(), QString::fromLatin1(row.ProviderId)) << row.Name;
            EXPECT_EQ(located.RemoteName, QString::fromLatin1(row.RemoteName)) << row.Name;
            EXPECT_EQ(located.Ref.Repository.Name, QString::fromLatin1(row.Repository)) << row.Name;
            EXPECT_EQ(located.Ref.Number, row.Number) << row.Name;
        } catch (const PullRequestProviderException& failure) {
            // The counterpart for a row that should have been located: it reports the unexpected
            // sentence instead of comparing it with a null pointer.
            ASSERT_NE(row.Failure, nullptr) << row.Name << ": " << failure.Message().toStdString();
            EXPECT_EQ(failure.Message(), QString::fromLatin1(row.Failure)) << row.Name;
            EXPECT_EQ(failure.Kind(), PullRequestProviderErrorKind::NotFound) << row.Name;
            // The locator raises these failures itself, so there is no underlying error to carry
            // along.
            EXPECT_EQ(failure.Inner(), nullptr) << row.Name;
        }
        // The branch is looked up before any service is asked. Without one the locator has to fail
        // at once, so the first provider, which would have been asked, records no call.
        if (row.Detached) {
            EXPECT_TRUE(m_first->Calls.isEmpty()) << row.Name << ": no provider is asked on a detached HEAD";
        }
    }
}

TEST_F(PullRequestLocatorTest, HostedRemotesKeepTheClonesOrderAndLeaveOutUnknownOnes)
{
    // The remotes are added as zeta, web, origin, but the result is origin, zeta: the order of
    // adding does not count, and web drops out because neither fake recognises its host.
    m_repository.Git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("zeta"), QStringLiteral("https://fake.test/o/z")});
    m_repository.Git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("web"), QStringLiteral("https://elsewhere.example/o/w")});
    m_repository.Git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), QStringLiteral("https://fake.test/o/r")});
    const auto repository = Await(GitRepository::OpenAsync(m_repository.Path(), {}));
    const std::vector<HostedRemote> hosted = Await(m_locator.FindHostedRemotesAsync(repository, {}));
    // Stops the test on a wrong count, as the lines below index both entries.
    ASSERT_EQ(hosted.size(), 2u);
    EXPECT_EQ(hosted[0].Remote.Name, QStringLiteral("origin"));
    EXPECT_EQ(hosted[1].Remote.Name, QStringLiteral("zeta"));
    // Compares the pointers, so it has to be the very object registered first, although the second
    // provider recognises this host too.
    EXPECT_EQ(hosted[0].Provider, m_first);
    EXPECT_EQ(hosted[1].Repository, m_first->Repository(QStringLiteral("o"), QStringLiteral("z")));
}

TEST_F(PullRequestLocatorTest, AnswersTheSmallQuestionsInRegistrationOrder)
{
    EXPECT_EQ(m_locator.Provider(QStringLiteral("second")), m_second);
    // Ids are compared with their letter case, and an unknown id gives a null pointer instead of
    // an exception.
    EXPECT_EQ(m_locator.Provider(QStringLiteral("FAKE")), nullptr);
    // Both fakes can read this address; the provider id in the result shows that the first one
    // answered.
    EXPECT_EQ(m_locator.ParsePullRequestUrl(QUrl(QStringLiteral("https://fake.test/o/r/pull/4")))->Repository.ProviderId,
              QStringLiteral("fake"));
    // The host is recognised, but the path does not name a pull request, so the result is empty.
    EXPECT_EQ(m_locator.ParsePullRequestUrl(QUrl(QStringLiteral("https://fake.test/o/r/issues/4"))), std::nullopt);
    EXPECT_EQ(m_locator.MatchAccount(QUrl(QStringLiteral("https://fake.test/Org")))->Organization, QStringLiteral("Org"));
    EXPECT_EQ(m_locator.MatchAccount(QUrl(QStringLiteral("https://elsewhere.example/Org"))), std::nullopt);
}

TEST(PullRequestLocatorSameRepositoryTest, ComparesProviderExactlyAndNamesIgnoringCase)
{
    const RepositoryRef repository{QStringLiteral("azure-devops"), QUrl(QStringLiteral("https://a.example/x")), QStringLiteral("Org"),
                                   QStringLiteral("Proj"), QStringLiteral("Repo")};
    // Starts as an exact copy, so each check below differs from the original only in the fields
    // set before it.
    RepositoryRef other = repository;
    other.Organization = QStringLiteral("ORG");
    other.Project = QStringLiteral("proj");
    // The web address differs completely and the two still count as the same repository, so it
    // takes no part in the comparison.
    other.WebUrl = QUrl(QStringLiteral("https://b.example/y"));
    EXPECT_TRUE(PullRequestLocator::SameRepository(repository, other));
    // A missing project is not treated as a match for a present one.
    other.Project.reset();
    EXPECT_FALSE(PullRequestLocator::SameRepository(repository, other));
    // Restores the project and the other fields, so that the provider id is the only difference
    // left to cause the result.
    other = repository;
    other.ProviderId = QStringLiteral("Azure-DevOps");
    EXPECT_FALSE(PullRequestLocator::SameRepository(repository, other));
}

} // namespace
} // namespace velmor
