// The ops of ProviderScript that take part in a pull request's review: threads and
// comments, submissions, votes, reviewers, checks, auto-complete and the inbox.
#include "ProviderScript.h"

#include "ProviderRecordsJson.h"

#include "Foundation/EnumNames.h"
#include "Foundation/VelmorException.h"

namespace velmor::probe {

namespace {

// Finds the enumeration's member by its name. An unknown name fails with `what` in the sentence,
// such as "'Maybe' is not a vote.", which AddOp then reports under "error".
template <typename E>
E EnumArgument(const QString& text, const char* what)
{
    const std::optional<E> value = TryParseEnum<E>(text);
    if (!value)
        throw VelmorException(QStringLiteral("'%1' is not a %2.").arg(text, QString::fromLatin1(what)));
    return *value;
}

// Keeps one wording for both iteration arguments of "create-thread"; `usage` puts the op's
// expected form into the message.
int WholeNumber(const Json& value, const QString& usage)
{
    const std::optional<int> number = TryJsonInt32(value);
    if (!number)
        throw VelmorException(QStringLiteral("The op must be %1, with whole numbers for the iterations.").arg(usage));
    return *number;
}

} // namespace

// Called at the end of the constructor. The ops here read and check all their arguments before
// they make the provider's review call, so a malformed op changes nothing on the service. Those
// that have no record to show return null, which then means that the call finished without
// throwing.
void ProviderScript::AddReviewOps()
{
    AddOp(QStringLiteral("create-thread"), [](ProviderScript& self, Json op, std::stop_token stop) -> QCoro::Task<Json> {
        const QString usage = QStringLiteral("[\"create-thread\", PR, ANCHOR|null, ITERATION, BASE|null, TEXT]");
        PullRequestRef pullRequest = self.PullRequestArgument(Argument(op, 1, 6, usage));
        // This refers into `op`, which the coroutine's frame keeps alive. Null means a thread
        // without an anchor; any other value has to read as a complete anchor, so a misfit is not
        // mistaken for an absent one.
        const Json& anchorValue = Value(op, 2, 6, usage);
        std::optional<ThreadAnchor> anchor;
        if (!anchorValue.is_null())
            anchor = ThreadAnchorFromJson(anchorValue);
        const int iteration = WholeNumber(Value(op, 3, 6, usage), usage);
        const Json& base = Value(op, 4, 6, usage);
        std::optional<int> baseIteration;
        // Null is sorted out before WholeNumber is asked, so an absent base stays apart from a
        // number such as 0. In ["create-thread", PR, null, 2, null, "Hi"] the thread has no
        // anchor, iteration 2, no base and the text "Hi".
        if (!base.is_null())
            baseIteration = WholeNumber(base, usage);
        QString text = Argument(op, 5, 6, usage);
        const ReviewThread thread = co_await self.Provider().CreateThreadAsync(std::move(pullRequest), anchor, iteration, baseIteration,
                                                                                std::move(text), self.Prompts(), stop);
        co_return ToJson(thread);
    });
    AddOp(QStringLiteral("reply"), [](ProviderScript& self, Json op, std::stop_token stop) -> QCoro::Task<Json> {
        const QString usage = QStringLiteral("[\"reply\", PR, THREAD, TEXT]");
        PullRequestRef pullRequest = self.PullRequestArgument(Argument(op, 1, 4, usage));
        QString thread = Argument(op, 2, 4, usage);
        QString text = Argument(op, 3, 4, usage);
        // The provider returns the comment it made, so the printed result carries the id that a
        // later "edit" or "delete" in a script can name.
        const ReviewComment reply =
            co_await self.Provider().ReplyAsync(std::move(pullRequest), std::move(thread), std::move(text), self.Prompts(), stop);
        co_return ToJson(reply);
    });
    AddOp(QStringLiteral("edit"), [](ProviderScript& self, Json op, std::stop_token stop) -> QCoro::Task<Json> {
        const QString usage = QStringLiteral("[\"edit\", PR, THREAD, COMMENT, TEXT]");
        PullRequestRef pullRequest = self.PullRequestArgument(Argument(op, 1, 5, usage));
        QString thread = Argument(op, 2, 5, usage);
        QString comment = Argument(op, 3, 5, usage);
        QString text = Argument(op, 4, 5, usage);
        // Thread, comment and text are all of the same type, so the compiler would not notice a
        // changed order; they must follow the order of the usage text.
        const ReviewComment edited = co_await self.Provider().EditCommentAsync(std::move(pullRequest), std::move(thread), std::move(comment),
                                                                               std::move(text), self.Prompts(), stop);
        co_return ToJson(edited);
    });
    AddOp(QStringLiteral("delete"), [](ProviderScript& self, Json op, std::stop_token stop) -> QCoro::Task<Json> {
        const QString usage = QStringLiteral("[\"delete\", PR, THREAD, COMMENT]");
        PullRequestRef pullRequest = self.PullRequestArgument(Argument(op, 1, 4, usage));
        QString thread = Argument(op, 2, 4, usage);
        QString comment = Argument(op, 3, 4, usage);
        // Awaiting the call matters although it yields nothing: an exception from the provider
        // surfaces here and reaches the wrapper, where it becomes the op's failure.
        co_await self.Provider().DeleteCommentAsync(std::move(pullRequest), std::move(thread), std::move(comment), self.Prompts(), stop);
        co_return Json(nullptr);
    });
    AddOp(QStringLiteral("set-status"), [](ProviderScript& self, Json op, std::stop_token stop) -> QCoro::Task<Json> {
        const QString usage = QStringLiteral("[\"set-status\", PR, THREAD, STATUS]");
        PullRequestRef pullRequest = self.PullRequestArgument(Argument(op, 1, 4, usage));
        QString thread = Argument(op, 2, 4, usage);
        // The status is given by name and parsed before the provider is called, so a misspelt one
        // ends the op without touching the thread.
        const ThreadStatus status = EnumArgument<ThreadStatus>(Argument(op, 3, 4, usage), "thread status");
        co_await self.Provider().SetThreadStatusAsync(std::move(pullRequest), std::move(thread), status, self.Prompts(), stop);
        co_return Json(nullptr);
    });
    AddOp(QStringLiteral("submit"), [](ProviderScript& self, Json op, std::stop_token stop) -> QCoro::Task<Json> {
        const QString usage = QStringLiteral("[\"submit\", PR, SUBMISSION]");
        PullRequestRef pullRequest = self.PullRequestArgument(Argument(op, 1, 3, usage));
        // The submission is the last argument and itself an object. With three items it is taken
        // as the submission, even if it looks like options; to pass options as well, the op needs
        // a fourth item, as in ["submit", PR, SUBMISSION, {"cancelAfterMs": 50}].
        ReviewSubmission submission = ReviewSubmissionFromJson(Value(op, 2, 3, usage));
        const ReviewSubmissionResult result =
            co_await self.Provider().SubmitReviewAsync(std::move(pullRequest), std::move(submission), self.Prompts(), stop);
        // A failure the provider puts into the result is printed inside it, so the outcome still
        // has "result"; the outcome has "failure" only when the provider throws.
        co_return ToJson(result);
    });
    AddOp(QStringLiteral("vote"), [](ProviderScript& self, Json op, std::stop_token stop) -> QCoro::Task<Json> {
        const QString usage = QStringLiteral("[\"vote\", PR, IDENTITY, VOTE]");
        PullRequestRef pullRequest = self.PullRequestArgument(Argument(op, 1, 4, usage));
        // The voter is taken from the script and not looked up. It has the form in which
        // "current-identity" prints one, so that output can be copied into this op.
        ReviewIdentity reviewer = ReviewIdentityFromJson(Value(op, 2, 4, usage));
        const ReviewVote vote = EnumArgument<ReviewVote>(Argument(op, 3, 4, usage), "vote");
        co_await self.Provider().VoteAsync(std::move(pullRequest), std::move(reviewer), vote, self.Prompts(), stop);
        co_return Json(nullptr);
    });
    AddOp(QStringLiteral("reviewers"), [](ProviderScript& self, Json op, std::stop_token stop) -> QCoro::Task<Json> {
        PullRequestRef pullRequest = self.PullRequestArgument(Argument(op, 1, 2, QStringLiteral("[\"reviewers\", PR]")));
        // The list is held in a local before it is printed, and a pull request without reviewers
        // gives an empty array, not null.
        const std::vector<PullRequestReviewer> reviewers =
            co_await self.Provider().GetReviewersAsync(std::move(pullRequest), self.Prompts(), stop);
        co_return ToJson(reviewers);
    });
    AddOp(QStringLiteral("policies"), [](ProviderScript& self, Json op, std::stop_token stop) -> QCoro::Task<Json> {
        PullRequestRef pullRequest = self.PullRequestArgument(Argument(op, 1, 2, QStringLiteral("[\"policies\", PR]")));
        const std::vector<PolicyEvaluation> policies =
            co_await self.Provider().GetPolicyEvaluationsAsync(std::move(pullRequest), self.Prompts(), stop);
        co_return ToJson(policies);
    });
    AddOp(QStringLiteral("auto-complete"), [](ProviderScript& self, Json op, std::stop_token stop) -> QCoro::Task<Json> {
        const QString usage = QStringLiteral("[\"auto-complete\", PR, IDENTITY|null]");
        PullRequestRef pullRequest = self.PullRequestArgument(Argument(op, 1, 3, usage));
        const Json& identity = Value(op, 2, 3, usage);
        std::optional<ReviewIdentity> setBy;
        // Null leaves `setBy` empty and is handed to the provider as such, so an absent identity
        // differs from one with empty members.
        if (!identity.is_null())
            setBy = ReviewIdentityFromJson(identity);
        co_await self.Provider().SetAutoCompleteAsync(std::move(pullRequest), std::move(setBy), self.Prompts(), stop);
        co_return Json(nullptr);
    });
    AddOp(QStringLiteral("list-mine"), [](ProviderScript& self, Json op, std::stop_token stop) -> QCoro::Task<Json> {
        // The provider's own id completes the account, so a script gives only the host, the
        // organization and the projects, and cannot name an account of another provider.
        ProviderAccount account = ProviderAccountFromJson(Value(op, 1, 2, QStringLiteral("[\"list-mine\", ACCOUNT]")), self.Provider().Id());
        const std::vector<PullRequestSummary> mine = co_await self.Provider().ListMineAsync(std::move(account), self.Prompts(), stop);
        // The list template prints each summary with its pull request and reviewers nested in it,
        // so no further call is needed to show them.
        co_return ToJson(mine);
    });
}

} // namespace velmor::probe
