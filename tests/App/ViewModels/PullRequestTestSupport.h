#pragma once

#include "DocumentTestSupport.h"

#include "App/PullRequests/PullRequestSession.h"
#include "App/Reviews/JsonReviewStateStore.h"
#include "Foundation/ManualTimeProvider.h"
#include "fakes/FakePullRequestProvider.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace velmor::test {

// A hosted repository ("server", reached as https://fake.test/org/repo through git's
// insteadOf) whose feature branch makes three iterations on main's first commit:
//   1. changes a.txt;  2. changes b.txt and adds c.txt;  3. changes a.txt again.
// The clone has main's first commit only. The fake service knows pull request 7 with
// these iterations; a window over real settings and review-state files, a manual clock
// and a locator of the fake service opens documents on the clone.
class PullRequestHarness
{
public:
    explicit PullRequestHarness(LaunchOptions launch = LaunchOptions::Default());
    ~PullRequestHarness();

    // The iteration records of the feature branch, numbered from 1.
    std::vector<ReviewIteration> Iterations() const;
    // A document on the clone (opened, not refreshed), owned by the window.
    DocumentViewModel& NewDocument();
    // Opens "#number" in the document and settles what the opening started.
    void Open(DocumentViewModel& document, int number = 7);
    // The listed file with that path (a test failure when there is none).
    FileItemViewModel* File(DocumentViewModel& document, const QString& path) const;
    // The review state stored for pull request `number` of org/repo.
    ReviewState StoredState(int number = 7) const;

    QTemporaryDir Data;
    TestRepository Server;
    QString Base;
    QStringList Sources; // the source commit of each iteration
    QString ClonePath;
    std::shared_ptr<FakePullRequestProvider> Provider;
    std::shared_ptr<CountingSettingsStore> Settings;
    std::shared_ptr<JsonReviewStateStore> ReviewStates;
    std::shared_ptr<ManualTimeProvider> Time = std::make_shared<ManualTimeProvider>();
    std::unique_ptr<MainWindowViewModel> Window;
};

// An agent's bug-risk suggestion (source "agent", "Review Bot") on a.txt's first line, made
// on the third iteration, the one a document shows first.
StoredSuggestion SuggestionOnA(const QString& id);

// A session of pull request 7 over a local repository holding every commit, with the
// iterations given (their commits made by the test); nothing is fetched.
class SessionFactory
{
public:
    SessionFactory();

    // Commits one more change and gives its id.
    QString NewCommit();
    // Iterations 1..count, each on its own commit with main's first commit as merge base.
    std::vector<ReviewIteration> Iterations(int count);
    // A new fake service with that id (and those capabilities) serves the session.
    std::shared_ptr<const PullRequestSession> Open(std::vector<ReviewIteration> iterations, const QString& providerId = QStringLiteral("fake"),
                                                   std::optional<ProviderCapabilities> offered = std::nullopt);

    TestRepository Repository;
    QString Base;
    std::shared_ptr<FakePullRequestProvider> Provider;

private:
    int m_commits = 0;
};

} // namespace velmor::test
