#pragma once

#include "Review/IPullRequestProvider.h"

#include <QHash>
#include <QStringList>

#include <optional>
#include <vector>

namespace velmor::test {

// An in-memory hosting service for tests and the probe. It recognises its own made-up host
// "fake.test": remotes "https://fake.test/ORG/REPO(.git)", "git@fake.test:ORG/REPO(.git)"
// and "ssh://git@fake.test/ORG/REPO(.git)", pull requests "https://fake.test/ORG/REPO/pull/N"
// and accounts "https://fake.test/ORG". Every asynchronous call first yields to the event
// loop (so callers are really suspended), then checks the token and records itself in
// `Calls`.
class FakePullRequestProvider final : public IPullRequestProvider
{
public:
    static constexpr const char* Host = "fake.test";

    // One pull request the service knows, with its iterations and its comment threads.
    struct Entry
    {
        velmor::PullRequest PullRequest;
        std::vector<ReviewIteration> Iterations;
        std::vector<ReviewThread> Threads; // what GetThreadsAsync answers for every comparison
        std::vector<PullRequestReviewer> Reviewers; // a successful vote is recorded here
        std::vector<PolicyEvaluation> Policies;
        // How the pull request concerns the signed-in user, as ListMineAsync tells it.
        bool IsAuthor = false;
        ReviewVote MyVote = ReviewVote::None;
        bool IsReviewer = true;
        bool MentionsMe = false;
    };

    // How listing an organisation's pull requests fails.
    enum class OrganizationFailure
    {
        NoToken, // as without a token
        Failed,  // kind Failed, "The fake service failed to answer."
    };

    explicit FakePullRequestProvider(QString id = QStringLiteral("fake"));

    // Reads entries from a JSON file: {"hasToken": true, "failingPost": N, "pullRequests": [{"organization",
    // "name", "number", "title", "description", "sourceBranch", "targetBranch", "status",
    // "isDraft", "author": {"id", "displayName"},
    // "iterations": [{"sourceCommit", "targetCommit", "mergeBaseCommit"}], "threads":
    // [{"path", "side": "Right", "startLine", "endLine", "status": "Active", "comments":
    // [{"author", "content", "isSystem"}]}]}]}; iterations are numbered from 1, thread lines
    // are 0-based (-1: the whole file) and a thread without "path" has no anchor. Also
    // read: top-level "id" (the provider id), "capabilities" (the members of
    // ProviderCapabilities in camelCase, "voteChoices" by name), "me" ({"id",
    // "displayName"}, or null: the identity call fails) and "failing" (call prefixes that
    // fail); per pull request "reviewers" ({"id", "displayName", "vote", "isRequired"}) and
    // "policies" ({"name", "status", "isBlocking"}); per iteration "author" and "reason".
    // For the inbox: per pull request "createdAt" (ISO 8601) and "mine" ({"isAuthor",
    // "myVote", "isReviewer", "mentionsMe"}), and at the top "failingOrganizations"
    // ({ORG: "NoToken"|"Failed"}). `id`, when given, replaces the file's id.
    // Fails with a sentence when the file cannot be read.
    static std::shared_ptr<FakePullRequestProvider> FromJsonFile(const QString& path, const std::optional<QString>& id = std::nullopt);

    // The repository this service makes of ORG/REPO.
    RepositoryRef Repository(const QString& organization, const QString& name) const;
    // Adds a pull request of ORG/REPO with the given number and iterations.
    Entry& Add(const QString& organization, const QString& name, int number, QString sourceBranch,
               std::vector<ReviewIteration> iterations = {});

    // The pull request with that number (of any repository); fails when there is none.
    Entry& EntryOf(int number);

    // Without a token every asynchronous call fails: with SignInRequired when prompts are
    // suppressed, with CredentialFailure when they are allowed.
    bool HasToken = true;
    // The 1-based number of the reply or thread creation that fails with kind Failed.
    std::optional<int> FailingPost;
    bool FailVote = false;
    // Calls whose text starts with one of these fail with kind Failed and "The fake
    // service failed to answer."
    QStringList Failing;
    // Organisations (ignoring case) whose ListMineAsync fails.
    QHash<QString, OrganizationFailure> FailingOrganizations;
    // When set, ListMineAsync first reads this file again (as FromJsonFile does) and takes
    // its pull requests, failing organisations, failing calls, token and identity; a file
    // that cannot be read leaves them as they were.
    QString ListingSource;
    // Who is signed in; none: the identity call fails with kind Failed.
    std::optional<ReviewIdentity> Me = ReviewIdentity{QStringLiteral("me"), QStringLiteral("Me")};
    // Votes and comments only, all five votes, unless a test sets its own.
    ProviderCapabilities Offered = DefaultCapabilities();
    static ProviderCapabilities DefaultCapabilities();
    // What was called, one line each: "Reply t1: text", "CreateThread a.txt:3 @2/1: text",
    // "Vote alice Approved", "Get #7", "SubmitReview #7 drafts=2 vote=Approved" (before the
    // posts of the submission; "vote=" without a vote), ...
    QStringList Calls;
    // The sign-in prompt choice each call was given, one per entry of `Calls`.
    std::vector<SignInPrompts> Prompts;

    QString Id() const override { return m_id; }
    QString DisplayName() const override { return QStringLiteral("Fake"); }
    ProviderCapabilities Capabilities() const override;
    std::optional<PullRequestRef> ParsePullRequestUrl(const QUrl& url) const override;
    std::optional<RepositoryRef> MatchRemote(const QString& remoteUrl) const override;
    std::optional<ProviderAccount> MatchAccount(const QUrl& url) const override;

    QCoro::Task<std::vector<velmor::PullRequest>> ListActiveAsync(RepositoryRef repository, SignInPrompts prompts,
                                                                  std::stop_token stop) override;
    QCoro::Task<std::optional<velmor::PullRequest>> FindForBranchAsync(RepositoryRef repository, QString branch,
                                                                       SignInPrompts prompts, std::stop_token stop) override;
    QCoro::Task<velmor::PullRequest> GetAsync(PullRequestRef pullRequest, SignInPrompts prompts, std::stop_token stop) override;
    QCoro::Task<std::vector<ReviewIteration>> GetIterationsAsync(PullRequestRef pullRequest, SignInPrompts prompts,
                                                                 std::stop_token stop) override;
    QCoro::Task<std::vector<ReviewThread>> GetThreadsAsync(PullRequestRef pullRequest, int iteration,
                                                           std::optional<int> baseIteration, SignInPrompts prompts,
                                                           std::stop_token stop) override;
    QCoro::Task<ReviewIdentity> GetCurrentIdentityAsync(RepositoryRef repository, SignInPrompts prompts,
                                                        std::stop_token stop) override;
    QCoro::Task<std::vector<PullRequestReviewer>> GetReviewersAsync(PullRequestRef pullRequest, SignInPrompts prompts,
                                                                    std::stop_token stop) override;
    QCoro::Task<void> VoteAsync(PullRequestRef pullRequest, ReviewIdentity reviewer, ReviewVote vote, SignInPrompts prompts,
                                std::stop_token stop) override;
    QCoro::Task<void> SetAutoCompleteAsync(PullRequestRef pullRequest, std::optional<ReviewIdentity> setBy,
                                           SignInPrompts prompts, std::stop_token stop) override;
    QCoro::Task<std::vector<PolicyEvaluation>> GetPolicyEvaluationsAsync(PullRequestRef pullRequest, SignInPrompts prompts,
                                                                         std::stop_token stop) override;
    QCoro::Task<ReviewComment> ReplyAsync(PullRequestRef pullRequest, QString threadId, QString content,
                                          SignInPrompts prompts, std::stop_token stop) override;
    QCoro::Task<ReviewThread> CreateThreadAsync(PullRequestRef pullRequest, std::optional<ThreadAnchor> anchor, int iteration,
                                                std::optional<int> baseIteration, QString content, SignInPrompts prompts,
                                                std::stop_token stop) override;
    QCoro::Task<ReviewComment> EditCommentAsync(PullRequestRef pullRequest, QString threadId, QString commentId,
                                                QString content, SignInPrompts prompts, std::stop_token stop) override;
    QCoro::Task<void> DeleteCommentAsync(PullRequestRef pullRequest, QString threadId, QString commentId,
                                         SignInPrompts prompts, std::stop_token stop) override;
    QCoro::Task<ReviewSubmissionResult> SubmitReviewAsync(PullRequestRef pullRequest, ReviewSubmission submission,
                                                          SignInPrompts prompts, std::stop_token stop) override;
    QString FormatMention(const ReviewIdentity& identity) const override;
    QCoro::Task<void> SetThreadStatusAsync(PullRequestRef pullRequest, QString threadId, ThreadStatus status,
                                           SignInPrompts prompts, std::stop_token stop) override;
    QCoro::Task<std::vector<PullRequestSummary>> ListMineAsync(ProviderAccount account, SignInPrompts prompts,
                                                               std::stop_token stop) override;

private:
    void RereadListingSource();
    // Yields to the event loop, then fails as a real client would without a token.
    QCoro::Task<void> EnterAsync(QString call, SignInPrompts prompts, std::stop_token stop);
    // Fails with NotFound as a service would for an unknown pull request.
    const Entry& Require(const PullRequestRef& pullRequest) const;
    // Only for changes, never for a co_return (QCoro moves from a non-const lvalue it is
    // given); null when the service does not know the pull request.
    Entry* FindToChange(const PullRequestRef& pullRequest);
    QCoro::Task<ReviewComment> PostAsync(QString call, QString content, SignInPrompts prompts, std::stop_token stop);

    QString m_id;
    std::vector<Entry> m_entries;
    int m_posts = 0;
};

} // namespace velmor::test
