/*
 * Builds the git repositories, fake service, stores and window that the pull request tests run on.
 * PullRequestHarness first commits a small history and clones it, then hands the recorded commit
 * ids to the fake service and opens a window over that service; documents made on the window work
 * on the clone. SessionFactory does without window and clone: it commits iterations to one local
 * repository and opens a session straight on it. In both, the commits have to exist before the
 * iterations that name them are registered.
 */
#include "PullRequestTestSupport.h"

#include "App/PullRequests/PullRequestLocator.h"
#include "App/Reviews/IReviewStateStore.h"
#include "Git/GitRepository.h"
#include "common/Await.h"

#include <gtest/gtest.h>

namespace velmor::test {

StoredSuggestion SuggestionOnA(const QString& id)
{
    StoredSuggestion suggestion;
    suggestion.Suggestion = ReviewSuggestion{id, ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Right, 0, 0}, SuggestionCategory::BugRisk,
                                             QStringLiteral("Check the letter."), QStringLiteral("It may be wrong."), std::nullopt};
    suggestion.SourceId = QStringLiteral("agent");
    suggestion.SourceName = QStringLiteral("Review Bot");
    suggestion.Iteration = 3;
    return suggestion;
}

namespace {

QStringList Args(std::initializer_list<const char*> words)
{
    QStringList list;
    for (const char* word : words)
        list.append(QString::fromLatin1(word));
    return list;
}

} // namespace

// Data is declared before the stores in the class, so its folder exists when both of them take its
// path.
PullRequestHarness::PullRequestHarness(LaunchOptions launch)
    : Settings(std::make_shared<CountingSettingsStore>(Data.path()))
    , ReviewStates(std::make_shared<JsonReviewStateStore>(Data.path()))
{
    // Not committed by itself: a.txt goes into the commit made for b.txt, which leaves main with
    // the one commit that serves as merge base.
    Server.WriteFile(QStringLiteral("a.txt"), "a\n");
    Base = Server.CommitFile(QStringLiteral("b.txt"), "b\n", QStringLiteral("main 1"));
    Server.Git(Args({"checkout", "-q", "-b", "feature"}));
    Sources.append(Server.CommitFile(QStringLiteral("a.txt"), "a 1\n", QStringLiteral("iteration 1")));
    Server.WriteFile(QStringLiteral("c.txt"), "c\n");
    Sources.append(Server.CommitFile(QStringLiteral("b.txt"), "b 2\n", QStringLiteral("iteration 2")));
    Sources.append(Server.CommitFile(QStringLiteral("a.txt"), "a 3\n", QStringLiteral("iteration 3")));
    Server.Git(Args({"checkout", "-q", "main"}));
    ClonePath = Server.CreateHostedClone(QStringLiteral("clone"), QStringLiteral("https://fake.test/org/repo.git"), Base);
    Server.GitIn(ClonePath, {QStringLiteral("checkout"), QStringLiteral("-q"), Base});

    Provider = std::make_shared<FakePullRequestProvider>();
    // Iterations() reads Sources and Base, so the commits above have to be made by now.
    Provider->Add(QStringLiteral("org"), QStringLiteral("repo"), 7, QStringLiteral("feature"), Iterations()).PullRequest.Title =
        QStringLiteral("Make the letters longer");
    auto locator = std::make_shared<PullRequestLocator>(std::vector<std::shared_ptr<IPullRequestProvider>>{Provider});
    Window = std::make_unique<MainWindowViewModel>(std::move(launch), std::make_shared<GitRepositoryOpener>(), Settings,
                                                   locator, ReviewStates, Time);
}

PullRequestHarness::~PullRequestHarness()
{
    // Disposal is awaited while the stores, the provider and the repositories are still alive; the
    // members are destroyed after this body ends, Window first because it is declared last.
    Await(Window->DisposeAsync());
    DocumentHarness::SettleAll();
}

std::vector<ReviewIteration> PullRequestHarness::Iterations() const
{
    std::vector<ReviewIteration> iterations;
    for (int i = 0; i < Sources.size(); ++i) {
        // The times are an hour apart, oldest first: iteration 1 gets 1'800'000'000 - 10'800 and
        // iteration 3 gets 1'800'000'000 - 3'600.
        iterations.push_back({i + 1, Sources[i], Base, Base, TimePoint::FromUnixSeconds(1'800'000'000 - 3600 * (3 - i)), std::nullopt,
                              i == 0 ? IterationReason::Create : IterationReason::Push});
    }
    return iterations;
}

DocumentViewModel& PullRequestHarness::NewDocument()
{
    auto* document = new DocumentViewModel(Window.get(), ChangeSource::Unstaged(), {}, Window.get());
    Window->Activate(Window->Add(document));
    // EXPECT and not ASSERT, since the ASSERT macros return without a value and do not compile in
    // a function that returns a reference.
    EXPECT_TRUE(Await(document->OpenRepositoryAsync(ClonePath)));
    return *document;
}

void PullRequestHarness::Open(DocumentViewModel& document, int number)
{
    Await(document.OpenPullRequestAsync(PullRequestTarget{std::nullopt, number}));
    DocumentHarness::SettleAll();
}

FileItemViewModel* PullRequestHarness::File(DocumentViewModel& document, const QString& path) const
{
    for (FileItemViewModel* item : document.Files()->AllFiles()) {
        if (item->Path() == path)
            return item;
    }
    // This does not stop the test, so the caller goes on with the null pointer.
    ADD_FAILURE() << "no file " << path.toStdString();
    return nullptr;
}

ReviewState PullRequestHarness::StoredState(int number) const
{
    return ReviewStates->Load({Provider->Repository(QStringLiteral("org"), QStringLiteral("repo")), number});
}

SessionFactory::SessionFactory()
    : Base(Repository.CommitFile(QStringLiteral("base.txt"), "base\n", QStringLiteral("base")))
    , Provider(std::make_shared<FakePullRequestProvider>())
{
}

QString SessionFactory::NewCommit()
{
    // The counter goes into the file, so each commit changes its content, also when Iterations()
    // is called again on the same factory.
    ++m_commits;
    return Repository.CommitFile(QStringLiteral("file.txt"), QByteArray::number(m_commits) + "\n", QStringLiteral("commit %1").arg(m_commits));
}

std::vector<ReviewIteration> SessionFactory::Iterations(int count)
{
    std::vector<ReviewIteration> iterations;
    for (int number = 1; number <= count; ++number)
        iterations.push_back({number, NewCommit(), Base, Base, TimePoint::FromUnixSeconds(1'800'000'000), std::nullopt, IterationReason::Push});
    return iterations;
}

std::shared_ptr<const PullRequestSession> SessionFactory::Open(std::vector<ReviewIteration> iterations, const QString& providerId,
                                                               std::optional<ProviderCapabilities> offered)
{
    // Replaces the service of an earlier session, so a test that adjusts Provider has to do so
    // after this call and before the panel loads from it.
    Provider = std::make_shared<FakePullRequestProvider>(providerId);
    if (offered)
        Provider->Offered = *offered;
    Provider->Add(QStringLiteral("org"), QStringLiteral("repo"), 7, QStringLiteral("feature"), std::move(iterations));
    const LocatedPullRequest located{Provider, {Provider->Repository(QStringLiteral("org"), QStringLiteral("repo")), 7}, QStringLiteral("origin")};
    const std::shared_ptr<GitRepository> repository = Await(GitRepository::OpenAsync(Repository.Path(), {}));
    PullRequestSession session = Await(PullRequestSession::OpenAsync(repository, located, {}, {}, {}));
    // The repository is closed before the session is handed out, so the session suits tests that
    // look at iterations and service answers, not at file contents.
    Await(repository->DisposeAsync());
    return std::make_shared<const PullRequestSession>(std::move(session));
}

} // namespace velmor::test
