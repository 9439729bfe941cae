/*
 * Turns the review records into JSON and reads some of them back. A printer builds its object in
 * one expression and calls the other ToJson overloads for nested records; lists and optional
 * records go through the two templates in the header. Each reader hands a lambda to
 * ReadProviderRecord, which wraps the value in a JsonObjectReader and gives all the readers one
 * wording for a misfit. Readers of nested records are passed on as function pointers, so a
 * submission reads its drafts and a draft its anchor with the same code that reads them alone. No
 * state is kept between calls.
 */
#include "ProviderRecordsJson.h"

#include "Foundation/JsonObjectReader.h"
#include "Foundation/VelmorException.h"

namespace velmor::probe {

namespace {

// An empty address prints as null rather than as an empty text. Full encoding keeps the output
// plain ASCII: a path "/a b" prints as "/a%20b".
Json Address(const QUrl& url)
{
    return url.isEmpty() ? Json(nullptr) : JsonText(url.toString(QUrl::FullyEncoded));
}

// A record read by `read`; JSON that does not fit fails with a sentence naming `what`.
template <typename Read>
auto ReadProviderRecord(const Json& value, const char* what, Read read)
{
    // The reader is constructed inside the try, so a value its constructor refuses with a
    // JsonException is reported in the same way as a bad member.
    try {
        const JsonObjectReader r(value, what);
        return read(r);
    } catch (const JsonException& failure) {
        // The two-text form of arg fills both places in one pass, so a "%1" or "%2" inside the
        // reader's own message is left as it stands. With `what` as "anchor" the sentence begins
        // "The anchor does not fit: ".
        throw VelmorException(QStringLiteral("The %1 does not fit: %2").arg(QString::fromLatin1(what), QString::fromUtf8(failure.what())));
    }
}

} // namespace

Json ToJson(const RepositoryRef& repository)
{
    // Each inner brace starts with a text key, which is what makes the outer list an object
    // instead of an array; a new member must keep that pair form.
    return Json{{"ProviderId", JsonText(repository.ProviderId)},
                {"WebUrl", Address(repository.WebUrl)},
                {"Organization", JsonText(repository.Organization)},
                {"Project", JsonOptionalText(repository.Project)},
                {"Name", JsonText(repository.Name)}};
}

Json ToJson(const PullRequestRef& pullRequest)
{
    return Json{{"Repository", ToJson(pullRequest.Repository)}, {"Number", pullRequest.Number}};
}

Json ToJson(const ReviewIdentity& identity)
{
    return Json{{"Id", JsonText(identity.Id)}, {"DisplayName", JsonText(identity.DisplayName)}};
}

Json ToJson(const PullRequest& pullRequest)
{
    return Json{{"Ref", ToJson(pullRequest.Ref)},
                {"Title", JsonText(pullRequest.Title)},
                {"Description", JsonText(pullRequest.Description)},
                {"Author", ToJson(pullRequest.Author)},
                {"Status", JsonEnum(pullRequest.Status)},
                {"IsDraft", pullRequest.IsDraft},
                {"SourceBranch", JsonText(pullRequest.SourceBranch)},
                {"TargetBranch", JsonText(pullRequest.TargetBranch)},
                {"CreatedAt", JsonTime(pullRequest.CreatedAt)},
                {"WebUrl", Address(pullRequest.WebUrl)}};
}

Json ToJson(const ReviewIteration& iteration)
{
    return Json{{"Number", iteration.Number},
                {"SourceCommit", JsonText(iteration.SourceCommit)},
                {"TargetCommit", JsonText(iteration.TargetCommit)},
                {"MergeBaseCommit", JsonText(iteration.MergeBaseCommit)},
                {"CreatedAt", JsonTime(iteration.CreatedAt)},
                {"Author", ToJson(iteration.Author)},
                {"Reason", JsonEnum(iteration.Reason)}};
}

Json ToJson(const ProviderAccount& account)
{
    // Starting from an explicit empty array makes an account without projects print [] and not
    // null.
    Json projects = Json::array();
    for (const QString& project : account.Projects)
        projects.push_back(JsonText(project));
    return Json{{"ProviderId", JsonText(account.ProviderId)},
                {"Host", JsonText(account.Host)},
                {"Organization", JsonText(account.Organization)},
                {"Projects", std::move(projects)}};
}

Json ToJson(const AccountDiscovery& discovery)
{
    return Json{{"SignedInAs", JsonText(discovery.SignedInAs)}, {"Accounts", ToJson(discovery.Accounts)}};
}

Json ToJson(const ProviderCapabilities& capabilities)
{
    // The votes go out by name, in the order the provider lists them; a provider that offers none
    // prints [].
    Json choices = Json::array();
    for (const ReviewVote vote : capabilities.VoteChoices)
        choices.push_back(JsonEnum(vote));
    return Json{{"Votes", capabilities.Votes},
                {"AutoComplete", capabilities.AutoComplete},
                {"Policies", capabilities.Policies},
                {"Comments", capabilities.Comments},
                {"VoteChoices", std::move(choices)},
                {"Mentions", capabilities.Mentions},
                {"Suggestions", capabilities.Suggestions},
                {"EditComments", capabilities.EditComments}};
}

Json ToJson(const ThreadAnchor& anchor)
{
    return Json{{"Path", JsonText(anchor.Path)},
                {"Side", JsonEnum(anchor.Side)},
                {"StartLine", anchor.StartLine},
                {"EndLine", anchor.EndLine}};
}

Json ToJson(const ReviewComment& comment)
{
    return Json{{"Id", JsonText(comment.Id)},
                {"Author", ToJson(comment.Author)},
                {"Content", JsonText(comment.Content)},
                {"PublishedAt", JsonTime(comment.PublishedAt)},
                {"IsSystem", comment.IsSystem}};
}

Json ToJson(const ReviewThread& thread)
{
    // The anchor is optional here, so the header's optional template applies and a thread without
    // one prints "Anchor": null.
    return Json{{"Id", JsonText(thread.Id)},
                {"Anchor", ToJson(thread.Anchor)},
                {"Status", JsonEnum(thread.Status)},
                {"Comments", ToJson(thread.Comments)}};
}

Json ToJson(const PullRequestReviewer& reviewer)
{
    return Json{{"Identity", ToJson(reviewer.Identity)}, {"Vote", JsonEnum(reviewer.Vote)}, {"IsRequired", reviewer.IsRequired}};
}

Json ToJson(const PolicyEvaluation& evaluation)
{
    // NeedsAttention is worked out by the evaluation when it is printed, so this value follows
    // from the record's state and is not a member to set.
    return Json{{"Name", JsonText(evaluation.Name)},
                {"Status", JsonEnum(evaluation.Status)},
                {"IsBlocking", evaluation.IsBlocking},
                {"NeedsAttention", evaluation.NeedsAttention()}};
}

Json ToJson(const PullRequestSummary& summary)
{
    return Json{{"PullRequest", ToJson(summary.PullRequest)},
                {"Reviewers", ToJson(summary.Reviewers)},
                {"IsAuthor", summary.IsAuthor},
                {"MyVote", JsonEnum(summary.MyVote)},
                {"IsReviewer", summary.IsReviewer},
                {"MentionsMe", summary.MentionsMe}};
}

Json ToJson(const ReviewSubmissionResult& result)
{
    // Begun as an object so that a submission that posted nothing prints {} rather than null.
    Json posted = Json::object();
    for (const auto& [draftId, comment] : result.Posted)
        posted[draftId.toStdString()] = ToJson(comment);
    // Stays null unless the result carries a failure. Posted, Voted and Failure are filled
    // independently, so one result can show posted comments next to a failure. The kind goes out
    // as its number, in the shape that ProviderScript::AddOp gives a failure that was thrown.
    Json failure = nullptr;
    if (result.Failure)
        failure = Json{{"kind", static_cast<int>(result.Failure->Kind())}, {"message", JsonText(result.Failure->Message())}};
    return Json{{"Posted", std::move(posted)}, {"Voted", result.Voted}, {"Failure", std::move(failure)}};
}

ThreadAnchor ThreadAnchorFromJson(const Json& value)
{
    return ReadProviderRecord(value, "anchor", [](const JsonObjectReader& r) {
        // The members are filled by position. StartLine and EndLine are both whole numbers, so the
        // compiler would not notice if they were swapped.
        return ThreadAnchor{r.Text("Path"), r.Enum<ThreadSide>("Side"), r.Int32("StartLine"), r.Int32("EndLine")};
    });
}

ReviewIdentity ReviewIdentityFromJson(const Json& value)
{
    return ReadProviderRecord(value, "identity", [](const JsonObjectReader& r) { return ReviewIdentity{r.Text("Id"), r.Text("DisplayName")}; });
}

CommentDraft CommentDraftFromJson(const Json& value)
{
    return ReadProviderRecord(value, "draft", [](const JsonObjectReader& r) {
        CommentDraft draft;
        draft.Id = r.Text("Id");
        draft.Content = r.Text("Content");
        // A draft without a time gets the earliest one, not the current one, so reading the same
        // script twice gives the same draft.
        draft.CreatedAt = r.OptionalTime("CreatedAt").value_or(TimePoint::MinValue());
        draft.ThreadId = r.OptionalText("ThreadId");
        draft.Anchor = r.OptionalRecord("Anchor", &ThreadAnchorFromJson);
        // A missing iteration becomes 0, whereas a missing base iteration stays absent, so the two
        // cases below remain distinct from a base of 0.
        draft.Iteration = r.OptionalInt32("Iteration").value_or(0);
        draft.BaseIteration = r.OptionalInt32("BaseIteration");
        return draft;
    });
}

ReviewComment ReviewCommentFromJson(const Json& value)
{
    return ReadProviderRecord(value, "comment", [](const JsonObjectReader& r) {
        ReviewComment comment;
        comment.Id = r.Text("Id");
        // A comment may leave out its author; it then gets a default identity, because the value
        // is unwrapped here and not kept optional.
        comment.Author = r.OptionalRecord("Author", &ReviewIdentityFromJson).value_or(ReviewIdentity());
        comment.Content = r.Text("Content");
        comment.PublishedAt = r.OptionalTime("PublishedAt").value_or(TimePoint::MinValue());
        // Bool is asked only once Member has found the flag, so a comment without "IsSystem" reads
        // as false.
        comment.IsSystem = r.Member("IsSystem") && r.Bool("IsSystem");
        return comment;
    });
}

ReviewThread ReviewThreadFromJson(const Json& value)
{
    return ReadProviderRecord(value, "thread", [](const JsonObjectReader& r) {
        ReviewThread thread;
        thread.Id = r.Text("Id");
        thread.Anchor = r.OptionalRecord("Anchor", &ThreadAnchorFromJson);
        thread.Status = r.Enum<ThreadStatus>("Status");
        thread.Comments = r.RecordList("Comments", &ReviewCommentFromJson);
        return thread;
    });
}

ReviewSubmission ReviewSubmissionFromJson(const Json& value)
{
    return ReadProviderRecord(value, "submission", [](const JsonObjectReader& r) {
        // Filled by position in the order drafts, vote, reviewer. The vote and the reviewer may be
        // absent independently of each other; nothing here demands a reviewer when a vote is
        // given.
        return ReviewSubmission{r.RecordList("Drafts", &CommentDraftFromJson), r.OptionalEnum<ReviewVote>("Vote"),
                                r.OptionalRecord("Reviewer", &ReviewIdentityFromJson)};
    });
}

ProviderAccount ProviderAccountFromJson(const Json& value, const QString& providerId)
{
    // The provider's id comes from the caller, and a "ProviderId" in the JSON is not consulted, so
    // a printed account read back belongs to the provider named here. Capturing by reference is
    // enough because the lambda runs before this function returns.
    return ReadProviderRecord(value, "account", [&providerId](const JsonObjectReader& r) {
        QStringList projects;
        const Json* listed = r.OptionalArray("Projects");
        // The two branches of the choice differ in value category, so the loop runs over a
        // temporary copy, which the range-for keeps alive until it ends. Without a "Projects"
        // member that copy is an empty array and the account has no projects.
        for (const Json& project : listed ? *listed : Json::array()) {
            // One wrong item fails the whole account instead of being skipped: ["a", 3] does not
            // read as the single project "a".
            if (!project.is_string())
                FailJson(QStringLiteral("The account's projects must be texts."));
            projects.append(QString::fromStdString(project.get<std::string>()));
        }
        return ProviderAccount{providerId, r.Text("Host"), r.Text("Organization"), projects};
    });
}

} // namespace velmor::probe
