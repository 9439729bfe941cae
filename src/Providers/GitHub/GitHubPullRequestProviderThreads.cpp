// The thread and comment operations of GitHubPullRequestProvider: review threads read
// through GraphQL and changed through the pull request's REST comments, and conversation
// comments (the issue's comments) shown as threads of their own.
#include "Providers/GitHub/GitHubPullRequestProvider.h"

#include "Foundation/OperationCanceledException.h"
#include "Providers/GitHub/Dto/GitHubGraphQlJsonContext.h"
#include "Providers/GitHub/Dto/GitHubJsonContext.h"
#include "Providers/GitHub/GitHubMapper.h"
#include "Providers/GitHub/GitHubQueries.h"
#include "Providers/GitHub/GitHubUrls.h"

#include <algorithm>

namespace velmor {

namespace {

using Kind = PullRequestProviderErrorKind;

// The range is spelled out because QChar::isDigit also accepts the digits of other scripts. Empty
// text is refused, as all_of alone would accept it.
bool IsAsciiDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Returns the exception for the caller to throw, so that SplitThreadId and ReplyAsync give the
// same message.
PullRequestProviderException NotAReviewThread(const QString& threadId)
{
    return PullRequestProviderException(Kind::Failed, QStringLiteral("'%1' is not a GitHub review thread.").arg(threadId));
}

// The iteration the caller compares, else the latest; and whether it is the latest.
std::pair<ReviewIteration, bool> Chosen(const std::vector<ReviewIteration>& iterations, int iteration)
{
    // With iterations 1, 2 and 3, asking for 2 gives iteration 2 and false, while an unknown 7
    // falls back to iteration 3 and true. The list must not be empty, since back() is read in
    // either case.
    const auto found = std::find_if(iterations.begin(), iterations.end(),
                                    [iteration](const ReviewIteration& candidate) { return candidate.Number == iteration; });
    const ReviewIteration& chosen = found != iterations.end() ? *found : iterations.back();
    return {chosen, chosen.Number == iterations.back().Number};
}

// The REST counterpart of ReviewVariables, with the same shift of lines but other spellings, such
// as "file" where GraphQL takes "FILE". Fields that do not apply stay unset.
GhNewCommentRequest NewComment(const QString& content, const QString& commit, const ThreadAnchor& anchor)
{
    GhNewCommentRequest request{content, commit, anchor.Path, std::nullopt, QString(), std::nullopt, QString(), QString()};
    if (anchor.IsFileLevel()) {
        request.SubjectType = QStringLiteral("file");
        return request;
    }
    request.Line = anchor.EndLine + 1;
    request.Side = GitHubMapper::ToSideText(anchor.Side);
    // A range of one line leaves the start unset. Both ends of a longer one lie on the same side,
    // as an anchor has a single Side.
    if (anchor.StartLine != anchor.EndLine) {
        request.StartLine = anchor.StartLine + 1;
        request.StartSide = request.Side;
    }
    return request;
}

} // namespace

// Gives the address EditCommentAsync and DeleteCommentAsync send to. The thread id serves only to
// tell the two kinds of comment apart; the comment is addressed by its own id.
QUrl GitHubPullRequestProvider::CommentUrl(const PullRequestRef& pullRequest, const QString& threadId, const QString& commentId)
{
    // Comment ids come back from reviews.json, which other processes write: only a
    // database id may go into the address, so that ".." cannot climb to another resource.
    if (!IsAsciiDigits(commentId))
        throw PullRequestProviderException(Kind::Failed, QStringLiteral("'%1' is not a GitHub comment.").arg(commentId));
    // To GitHub's REST API a conversation comment is a comment of the issue and a review comment
    // one of the pull request, each under its own path.
    const QString kind = GitHubMapper::IsConversationThread(threadId) ? QStringLiteral("issues") : QStringLiteral("pulls");
    const QString path = GitHubUrls::RepositoryPath(pullRequest.Repository) + QLatin1Char('/') + kind + QStringLiteral("/comments/")
                         + GitHubUrls::EscapeDataString(commentId);
    return GitHubUrls::ApiRootOf(pullRequest.Repository.WebUrl.host()).resolved(QUrl(path));
}

// Takes apart the id of a review thread, made of the thread's GraphQL node id, a colon and the
// database id of a comment: "abc:42" gives "abc" and "42". GraphQL calls use the first half and
// REST calls the second.
std::pair<QString, QString> GitHubPullRequestProvider::SplitThreadId(const QString& threadId)
{
    const qsizetype colon = threadId.indexOf(QLatin1Char(':'));
    // Both halves must hold something: ":42", "abc:" and a text without a colon, where indexOf
    // gives -1, are all refused.
    if (colon <= 0 || colon == threadId.size() - 1)
        throw NotAReviewThread(threadId);
    return {threadId.left(colon), threadId.mid(colon + 1)};
}

// Joins two sources in one list, review threads first and conversation comments after them. The
// iterations are read first because a review thread is mapped against the commit of the one being
// compared.
QCoro::Task<std::vector<ReviewThread>> GitHubPullRequestProvider::GetThreadsAsync(PullRequestRef pullRequest, int iteration,
                                                                                  std::optional<int> baseIteration,
                                                                                  SignInPrompts prompts, std::stop_token stop)
{
    const std::vector<ReviewIteration> iterations = co_await IterationsAsync(pullRequest, prompts, stop);
    const auto [chosen, latest] = Chosen(iterations, iteration);

    const QString document = GitHubQueries::PullRequestThreads;
    // Tells ReadConnectionAsync which connection of the pull request to read.
    const ConnectionOf<GqlReviewThread> selector = &GqlPullRequest::ReviewThreads;
    const auto [read, reviewThreads] = co_await ReadConnectionAsync<GqlReviewThread>(pullRequest, document, selector, prompts, stop);

    GitHubClient client = Client(pullRequest);
    const QString path = IssuePath(pullRequest) + QStringLiteral("/comments?per_page=100");
    const std::vector<GhReviewComment> conversation = co_await client.GetPagesAsync<GhReviewComment>(
        path, &GitHubJsonContext::Read<std::vector<GhReviewComment>>, prompts, stop);

    std::vector<ReviewThread> threads;
    threads.reserve(reviewThreads.size() + conversation.size());
    // Left-side lines can be placed only in the comparison with the target branch, which is the
    // one without a base iteration. CreateThreadAsync and FitsReview keep the same rule.
    const bool leftSideAllowed = !baseIteration.has_value();
    for (const GqlReviewThread& thread : reviewThreads) {
        // ToThread may return nothing for a thread, which is then left out of the list.
        if (std::optional<ReviewThread> mapped = GitHubMapper::ToThread(thread, chosen.SourceCommit, latest, leftSideAllowed))
            threads.push_back(std::move(*mapped));
    }
    // Each conversation comment becomes a thread by itself, whatever iteration is being compared.
    for (const GhReviewComment& comment : conversation)
        threads.push_back(GitHubMapper::ToConversationThread(comment));
    co_return threads;
}

// Posts the comment through REST, then reads the threads again, because that answer gives the
// comment's database id but not the node id that a full thread id begins with.
QCoro::Task<ReviewThread> GitHubPullRequestProvider::CreateThreadAsync(PullRequestRef pullRequest, std::optional<ThreadAnchor> anchor,
                                                                       int iteration, std::optional<int> baseIteration,
                                                                       QString content, SignInPrompts prompts, std::stop_token stop)
{
    // Without an anchor the text belongs to no file and goes to the conversation. The iterations
    // are not needed for that and are not read.
    if (!anchor) {
        ReviewThread thread = co_await CreateConversationCommentAsync(std::move(pullRequest), std::move(content), prompts, stop);
        co_return thread;
    }
    // GitHub places left-side lines against the target branch only.
    if (anchor->Side == ThreadSide::Left && baseIteration && !anchor->IsFileLevel())
        throw PullRequestProviderException(Kind::Failed,
                                           QStringLiteral("On GitHub, comments on the left side need the comparison with the target branch."));

    const std::vector<ReviewIteration> iterations = co_await IterationsAsync(pullRequest, prompts, stop);
    // The comment is placed on the commit of the iteration being compared, so that its line
    // numbers mean what the user saw. An unknown iteration falls back to the latest.
    const ReviewIteration chosen = Chosen(iterations, iteration).first;
    const GhNewCommentRequest request = NewComment(content, chosen.SourceCommit, *anchor);

    GitHubClient client = Client(pullRequest);
    const QString path = PullRequestPath(pullRequest) + QStringLiteral("/comments");
    const JsonWriter<GhNewCommentRequest> write = &GitHubJsonContext::Write;
    const JsonBinding<GhReviewComment> binding = &GitHubJsonContext::Read<GhReviewComment>;
    // This post has a refusal text of its own, as its position may not be accepted; replies and
    // conversation comments have no position and pass none.
    const std::optional<QString> refusal = QStringLiteral("GitHub only accepts comments on changed lines and the lines around them.");
    const std::optional<GhReviewComment> created =
        co_await client.PostAsync<GhNewCommentRequest, GhReviewComment>(path, request, write, binding, refusal, prompts, stop);
    // The colon is part of the suffix so that only whole ids match: ":42" does not match a thread
    // ending in ":142".
    const QString suffix = QLatin1Char(':') + QString::number(created->Id);

    // The comment is on GitHub now: a failed or cancelled re-read must not make the caller
    // post it again, so it gives the thread as far as we know it.
    std::optional<std::vector<ReviewThread>> threads;
    try {
        threads = co_await GetThreadsAsync(pullRequest, iteration, baseIteration, prompts, stop);
    } catch (const PullRequestProviderException&) {
    } catch (const OperationCanceledException&) {
    }
    // Still empty if the re-read failed or was cancelled. After a good read the thread can also be
    // absent from the list, and both cases end in the return below.
    if (threads) {
        const auto found = std::find_if(threads->begin(), threads->end(),
                                        [&suffix](const ReviewThread& thread) { return thread.Id.endsWith(suffix); });
        if (found != threads->end())
            co_return std::move(*found);
    }
    // Built from what is known without the re-read: the caller's anchor, the posted comment and an
    // id that lacks the node part before the colon.
    co_return ReviewThread{suffix, anchor, ThreadStatus::Active, {GitHubMapper::ToComment(*created)}};
}

// A reply to a review thread goes through REST, addressed by the comment id in the second half of
// the thread id.
QCoro::Task<ReviewComment> GitHubPullRequestProvider::ReplyAsync(PullRequestRef pullRequest, QString threadId, QString content,
                                                                 SignInPrompts prompts, std::stop_token stop)
{
    // The conversation has no nested replies, so the answer is posted as a further comment on it.
    // It forms a new thread there, and the id of the one replied to is not sent.
    if (GitHubMapper::IsConversationThread(threadId)) {
        const ReviewThread thread = co_await CreateConversationCommentAsync(std::move(pullRequest), std::move(content), prompts, stop);
        co_return thread.Comments.front();
    }
    // The comment id goes into the address: only a database id may, so that an id read back
    // from a file cannot point the request at another resource.
    const QString commentId = SplitThreadId(threadId).second;
    if (!IsAsciiDigits(commentId))
        throw NotAReviewThread(threadId);

    // The path is built in a statement of its own because pullRequest is moved from in the next
    // one.
    const QString path = PullRequestPath(pullRequest) + QStringLiteral("/comments/") + commentId + QStringLiteral("/replies");
    const GhReviewComment reply = co_await PostCommentAsync(std::move(pullRequest), path, std::move(content), prompts, stop);
    co_return GitHubMapper::ToComment(reply);
}

// GitHub treats a pull request as an issue too, and the comments of its conversation live under
// the issue's path. The comment is returned as a thread, just as GetThreadsAsync shows it.
QCoro::Task<ReviewThread> GitHubPullRequestProvider::CreateConversationCommentAsync(PullRequestRef pullRequest, QString content,
                                                                                    SignInPrompts prompts, std::stop_token stop)
{
    const QString path = IssuePath(pullRequest) + QStringLiteral("/comments");
    const GhReviewComment created = co_await PostCommentAsync(std::move(pullRequest), path, std::move(content), prompts, stop);
    co_return GitHubMapper::ToConversationThread(created);
}

// Shared by replies and conversation comments, which send the same body and differ only in path.
// Like the other coroutines here it takes its parameters by value: they then live in its own
// frame, where a reference could dangle once it suspends.
QCoro::Task<GhReviewComment> GitHubPullRequestProvider::PostCommentAsync(PullRequestRef pullRequest, QString path, QString content,
                                                                         SignInPrompts prompts, std::stop_token stop)
{
    GitHubClient client = Client(pullRequest);
    const GhReplyRequest request{content};
    const JsonWriter<GhReplyRequest> write = &GitHubJsonContext::Write;
    const JsonBinding<GhReviewComment> binding = &GitHubJsonContext::Read<GhReviewComment>;
    const std::optional<QString> noRefusal;
    std::optional<GhReviewComment> posted =
        co_await client.PostAsync<GhReplyRequest, GhReviewComment>(path, request, write, binding, noRefusal, prompts, stop);
    co_return std::move(*posted);
}

// Reads one pull request with the query the caller picks, and the query decides which parts are
// filled. Parts may be missing from the answer, so callers check them, or call NodeIdOf, before
// use.
QCoro::Task<GqlPullRequestData> GitHubPullRequestProvider::PullRequestDataAsync(PullRequestRef pullRequest, QString document,
                                                                                SignInPrompts prompts, std::stop_token stop)
{
    GitHubClient client = Client(pullRequest);
    const GraphQlVariables variables = Variables(pullRequest);
    const JsonBinding<GqlResponse<GqlPullRequestData>> binding = &GitHubGraphQlJsonContext::Read<GqlResponse<GqlPullRequestData>>;
    GqlPullRequestData data = co_await client.GraphQlAsync<GqlPullRequestData>(document, variables, binding, prompts, stop);
    co_return data;
}

QCoro::Task<ReviewComment> GitHubPullRequestProvider::EditCommentAsync(PullRequestRef pullRequest, QString threadId, QString commentId,
                                                                       QString content, SignInPrompts prompts, std::stop_token stop)
{
    GitHubClient client = Client(pullRequest);
    const QString method = QStringLiteral("PATCH");
    // CommentUrl throws on an id that is not all digits, so such an edit ends before a request is
    // sent.
    const QUrl url = CommentUrl(pullRequest, threadId, commentId);
    // An edit carries just the new text, so it uses the same request type as a reply.
    const HttpContentFactory body = GitHubClient::JsonContent(GitHubJsonContext::Write(GhReplyRequest{content}));
    const JsonBinding<GhReviewComment> binding = &GitHubJsonContext::Read<GhReviewComment>;
    const std::optional<QString> noRefusal;
    const GitHubAnswer<GhReviewComment> edited =
        co_await client.SendAsync<GhReviewComment>(method, url, body, binding, noRefusal, prompts, stop);
    co_return GitHubMapper::ToComment(*edited.Value);
}

QCoro::Task<void> GitHubPullRequestProvider::DeleteCommentAsync(PullRequestRef pullRequest, QString threadId, QString commentId,
                                                                SignInPrompts prompts, std::stop_token stop)
{
    GitHubClient client = Client(pullRequest);
    const QString method = QStringLiteral("DELETE");
    // The address depends on the kind of thread as it does for an edit, and a malformed comment id
    // throws here, before the request that deletes.
    const QUrl url = CommentUrl(pullRequest, threadId, commentId);
    const HttpContentFactory noContent;
    const JsonBinding<Json> noAnswer = nullptr;
    const std::optional<QString> noRefusal;
    co_await client.SendAsync<Json>(method, url, noContent, noAnswer, noRefusal, prompts, stop);
}

QCoro::Task<void> GitHubPullRequestProvider::SetThreadStatusAsync(PullRequestRef pullRequest, QString threadId, ThreadStatus status,
                                                                  SignInPrompts prompts, std::stop_token stop)
{
    // Only review threads can be resolved, so a conversation thread is refused before its id is
    // split.
    if (GitHubMapper::IsConversationThread(threadId))
        throw PullRequestProviderException(Kind::Failed, QStringLiteral("GitHub conversation comments cannot be resolved."));
    const QString nodeId = SplitThreadId(threadId).first;
    // GitHub knows two states, resolved and unresolved. Active and Pending reopen the thread and
    // every other status resolves it, so the finer distinction between those is not kept.
    const bool reopen = status == ThreadStatus::Active || status == ThreadStatus::Pending;
    const QString document = reopen ? GitHubQueries::UnresolveThread : GitHubQueries::ResolveThread;
    GraphQlVariables variables;
    variables.Set(QStringLiteral("threadId"), nodeId);
    co_await MutateAsync(std::move(pullRequest), document, std::move(variables), prompts, stop);
}

// Runs any of the mutations, for auto-merge, reviews and thread status alike. The pull request
// serves only to choose the client; what is changed is named by the ids in the variables. Callers
// that need something from the answer must check that it is there, as PostReviewAsync does.
QCoro::Task<GqlMutationData> GitHubPullRequestProvider::MutateAsync(PullRequestRef pullRequest, QString document,
                                                                    GraphQlVariables variables, SignInPrompts prompts,
                                                                    std::stop_token stop)
{
    GitHubClient client = Client(pullRequest);
    const JsonBinding<GqlResponse<GqlMutationData>> binding = &GitHubGraphQlJsonContext::Read<GqlResponse<GqlMutationData>>;
    GqlMutationData data = co_await client.GraphQlAsync<GqlMutationData>(document, variables, binding, prompts, stop);
    co_return data;
}

} // namespace velmor
