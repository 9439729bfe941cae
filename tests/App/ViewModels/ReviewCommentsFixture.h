/*
 * Builds a small hosted pull request over real Git repositories and puts comments view models on
 * top of it for tests to drive. The constructor commits to a server repository, clones it,
 * registers the pull request with the fake provider and opens a session, in that order because
 * each step uses results of the earlier ones. MakeComments then joins a view model to a settable
 * panel, the session's comparison and the shared review slot. Tests change the panel or provider,
 * act on the view model, and check the panel, the view model or the stored state.
 */
#pragma once

#include "App/Controls/Model/DisplayRowsTestSupport.h"
#include "App/PullRequests/PullRequestSession.h"
#include "App/Reviews/JsonReviewStateStore.h"
#include "App/Reviews/ReviewStateSlot.h"
#include "App/ViewModels/ICommentsPullRequest.h"
#include "App/ViewModels/ReviewCommentsViewModel.h"
#include "Foundation/ManualTimeProvider.h"
#include "Git/GitRepository.h"

#include "common/Await.h"
#include "common/TestRepository.h"
#include "common/settle/Settle.h"
#include "fakes/FakePullRequestProvider.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor::test {

// The pull-request panel as the comments see it, with values a test sets.
class TestPullRequest final : public ICommentsPullRequest
{
public:
    explicit TestPullRequest(const PullRequestSession& session) : m_session(session) {}

    const PullRequestSession& Session() const override { return m_session; }
    IterationComparison Comparison() const override { return ShownComparison; }
    // Both selected numbers come from ShownComparison, so a test that changes it cannot leave the
    // comparison and the numbers at odds.
    std::optional<int> SelectedIterationNumber() const override { return ShownComparison.Iteration; }
    std::optional<int> SelectedBaseNumber() const override { return ShownComparison.BaseIteration; }
    std::optional<ReviewIdentity> Me() const override { return Signed; }
    std::vector<ReviewIdentity> ReviewerIdentities() const override { return Reviewers; }
    std::optional<QString> ActionError() const override { return Error; }
    void SetActionError(std::optional<QString> message) override { Error = std::move(message); }
    void SetDiscussionCount(int count) override { DiscussionCount = count; }

    IterationComparison ShownComparison;
    std::optional<ReviewIdentity> Signed = ReviewIdentity{QStringLiteral("me"), QStringLiteral("Me")};
    std::vector<ReviewIdentity> Reviewers;
    std::optional<QString> Error;
    // Starts at -1, which no real count can be, so a reported count of 0 differs from none
    // reported.
    int DiscussionCount = -1;

private:
    // Held by reference, so the session must outlive the panel and the view model that owns the
    // panel.
    const PullRequestSession& m_session;
};

inline ReviewComment CommentBy(const QString& id, const QString& author, const QString& content, bool isSystem = false)
{
    // The display name is the id in capitals, "ann" giving "ANN", so an expected value shows which
    // of the two was used.
    return {id, {author, author.toUpper()}, content, TimePoint::FromUnixSeconds(1'700'000'000), isSystem};
}

inline ThreadAnchor LinesOf(const QString& path, int start, int end, ThreadSide side = ThreadSide::Right)
{
    // Lines count from zero and the end is included: 1 to 2 covers the second and third lines.
    // Tests pass -1 twice for a whole file.
    return {path, side, start, end};
}

// Pull request #7 of a hosted repository, opened over a real clone, with the review state
// kept in a reviews.json of a temporary folder.
class ReviewCommentsFixture : public ::testing::Test
{
protected:
    ReviewCommentsFixture()
    {
        m_server.CommitFile(QStringLiteral("a.txt"), "1\n", QStringLiteral("main"));
        // Read before the feature branch gets its commit, so it names the main commit that both
        // iterations use as base.
        const QString base = m_server.Git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")});
        m_server.Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature")});
        const QString source = m_server.CommitFile(QStringLiteral("a.txt"), "1\n2\n3\n", QStringLiteral("iteration 1"));
        const QString clone = m_server.CreateHostedClone(QStringLiteral("clone"), QStringLiteral("https://fake.test/org/repo.git"), base);
        m_repository = Await(GitRepository::OpenAsync(clone, {}));
        Provider->Add(QStringLiteral("org"), QStringLiteral("repo"), 7, QStringLiteral("feature"),
                      {{1, source, base, base, {}, std::nullopt, IterationReason::Create},
                       {2, source, base, base, {}, std::nullopt, IterationReason::Push}});
        const LocatedPullRequest located{Provider, {Provider->Repository(QStringLiteral("org"), QStringLiteral("repo")), 7},
                                         QStringLiteral("origin")};
        m_session = std::make_unique<PullRequestSession>(Await(PullRequestSession::OpenAsync(m_repository, located, nullptr, {}, {})));
        Ref = located.Ref;
        Store = std::make_shared<JsonReviewStateStore>(m_data.path());
        Slot = ReviewStateSlot::ForPullRequest(Store, Ref);
    }

    // A comments view model over the fixture's slot; `Panel` is its pull-request panel.
    std::unique_ptr<ReviewCommentsViewModel> MakeComments(int iteration = 2, std::optional<int> base = std::nullopt)
    {
        auto panel = std::make_unique<TestPullRequest>(*m_session);
        panel->ShownComparison = m_session->Compare(iteration, base);
        // Taken before the move hands the panel over. It is valid only while that view model
        // lives, and another MakeComments call redirects it to the newer panel.
        Panel = panel.get();
        // The lambda reads Attribute at each call, so a test can still change the flag after the
        // view model is made.
        return std::make_unique<ReviewCommentsViewModel>(std::move(panel), Slot, [this] { return Attribute; }, Time);
    }

    // The review state as reviews.json holds it, read by a store that starts afresh.
    ReviewState Stored() const { return JsonReviewStateStore(m_data.path()).Load(Ref); }

    // Lets detached writes and provider calls finish.
    static void Finish() { ASSERT_TRUE(Settle()); }

    TestRepository m_server;
    std::shared_ptr<GitRepository> m_repository;
    std::unique_ptr<PullRequestSession> m_session;
    QTemporaryDir m_data;

public:
    std::shared_ptr<FakePullRequestProvider> Provider = std::make_shared<FakePullRequestProvider>();
    PullRequestRef Ref;
    std::shared_ptr<JsonReviewStateStore> Store;
    ReviewStateSlot Slot;
    ManualTimeProvider Time;
    TestPullRequest* Panel = nullptr;
    bool Attribute = true;
};

} // namespace velmor::test
