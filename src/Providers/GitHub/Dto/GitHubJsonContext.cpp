/*
 * Turns GitHub's REST answers into records and outgoing requests into JSON objects. Each record
 * binding wraps the value in a reader that ignores case and passes what it reads, by position,
 * into the record. Nested records are read by handing another binding to the reader as a function
 * pointer, and the list bindings apply a record binding to each element of a page. The Write
 * overloads build an object key by key through two helpers that decide whether a key appears at
 * all. No state is kept between calls.
 */
#include "Providers/GitHub/Dto/GitHubJsonContext.h"

#include "Foundation/JsonObjectReader.h"

namespace velmor {

namespace {

// The one place that chooses matching without regard to case, so the bindings below cannot differ
// in it; the second argument labels the kind of record being read.
JsonObjectReader Reader(const Json& json, const char* what)
{
    return JsonObjectReader::IgnoringCase(json, what);
}

// Absent texts and numbers are left out; false, 0 and empty texts are written.
void WriteText(Json& object, const char* key, const QString& text)
{
    // isNull and isEmpty differ here: a default QString() adds no key, while QStringLiteral("")
    // adds the key with an empty string.
    if (!text.isNull())
        object[key] = JsonText(text);
}

void WriteNumber(Json& object, const char* key, const std::optional<int>& number)
{
    if (number)
        object[key] = *number;
}

} // namespace

template <>
GhUser GitHubJsonContext::Read<GhUser>(const Json& json)
{
    const JsonObjectReader r = Reader(json, "user");
    // The values go in by position and all three are texts, so a changed order here or in GhUser
    // would still compile and mix them up.
    return {r.Text("login"), r.Text("name"), r.Text("type")};
}

template <>
GhOrganization GitHubJsonContext::Read<GhOrganization>(const Json& json)
{
    return {Reader(json, "organisation").Text("login")};
}

template <>
GhTeam GitHubJsonContext::Read<GhTeam>(const Json& json)
{
    const JsonObjectReader r = Reader(json, "team");
    return {r.Text("slug"), r.Text("name")};
}

template <>
GhRepository GitHubJsonContext::Read<GhRepository>(const Json& json)
{
    const JsonObjectReader r = Reader(json, "repository");
    GhRepository repository{r.Text("name"), r.OptionalRecord("owner", &Read<GhUser>), r.Text("html_url"), r.Bool("fork"), nullptr};
    // A parent is itself a repository, so this binding calls itself once for each level of nesting
    // and ends at a repository without a parent. The result moves into a shared object because a
    // record cannot hold its own type by value; without a parent the pointer stays null.
    if (std::optional<GhRepository> parent = r.OptionalRecord("parent", &Read<GhRepository>))
        repository.Parent = std::make_shared<const GhRepository>(std::move(*parent));
    return repository;
}

template <>
GhBranch GitHubJsonContext::Read<GhBranch>(const Json& json)
{
    const JsonObjectReader r = Reader(json, "branch");
    return {r.Text("ref"), r.Text("sha"), r.OptionalRecord("repo", &Read<GhRepository>)};
}

template <>
GhPullRequest GitHubJsonContext::Read<GhPullRequest>(const Json& json)
{
    const JsonObjectReader r = Reader(json, "pull request");
    // Order matters here too: head and base have the same type and would swap unnoticed. merged_at
    // is optional because a pull request that is not merged has no such date.
    return {r.Int32("number"),
            r.Text("title"),
            r.Text("body"),
            r.Text("state"),
            r.Bool("draft"),
            r.OptionalTime("merged_at"),
            r.OptionalRecord("user", &Read<GhUser>),
            r.Time("created_at"),
            r.OptionalRecord("head", &Read<GhBranch>),
            r.OptionalRecord("base", &Read<GhBranch>),
            r.Text("html_url")};
}

template <>
GhRequestedReviewers GitHubJsonContext::Read<GhRequestedReviewers>(const Json& json)
{
    const JsonObjectReader r = Reader(json, "list of requested reviewers");
    return {r.RecordList("users", &Read<GhUser>), r.RecordList("teams", &Read<GhTeam>)};
}

template <>
GhReview GitHubJsonContext::Read<GhReview>(const Json& json)
{
    const JsonObjectReader r = Reader(json, "review");
    // The id takes 64 bits because GitHub's ids can exceed 2,147,483,647. A pending review has not
    // been submitted, hence the optional time.
    return {r.Int64("id"), r.OptionalRecord("user", &Read<GhUser>), r.Text("state"), r.Text("commit_id"),
            r.OptionalTime("submitted_at")};
}

template <>
GhReviewComment GitHubJsonContext::Read<GhReviewComment>(const Json& json)
{
    const JsonObjectReader r = Reader(json, "comment");
    return {r.Int64("id"), r.Text("body"), r.OptionalRecord("user", &Read<GhUser>), r.Time("created_at")};
}

template <>
GhCommit GitHubJsonContext::Read<GhCommit>(const Json& json)
{
    return {Reader(json, "commit").Text("sha")};
}

template <>
GhCompare GitHubJsonContext::Read<GhCompare>(const Json& json)
{
    return {Reader(json, "comparison").OptionalRecord("merge_base_commit", &Read<GhCommit>)};
}

template <>
GhError GitHubJsonContext::Read<GhError>(const Json& json)
{
    // An error body without a message gives a null text, which GitHubClient::FailureAsync treats
    // as no explanation.
    return {Reader(json, "error").Text("message")};
}

template <>
std::vector<GhOrganization> GitHubJsonContext::Read<std::vector<GhOrganization>>(const Json& json)
{
    return ReadJsonList(json, &Read<GhOrganization>);
}

template <>
std::vector<GhPullRequest> GitHubJsonContext::Read<std::vector<GhPullRequest>>(const Json& json)
{
    return ReadJsonList(json, &Read<GhPullRequest>);
}

template <>
std::vector<GhReview> GitHubJsonContext::Read<std::vector<GhReview>>(const Json& json)
{
    return ReadJsonList(json, &Read<GhReview>);
}

template <>
std::vector<GhReviewComment> GitHubJsonContext::Read<std::vector<GhReviewComment>>(const Json& json)
{
    return ReadJsonList(json, &Read<GhReviewComment>);
}

Json GitHubJsonContext::Write(const GhNewCommentRequest& request)
{
    // Starts as an empty object because a default Json is null; a request with nothing set is then
    // still written as {}.
    Json object = Json::object();
    WriteText(object, "body", request.Body);
    WriteText(object, "commit_id", request.CommitId);
    WriteText(object, "path", request.Path);
    WriteNumber(object, "line", request.Line);
    WriteText(object, "side", request.Side);
    WriteNumber(object, "start_line", request.StartLine);
    WriteText(object, "start_side", request.StartSide);
    WriteText(object, "subject_type", request.SubjectType);
    return object;
}

Json GitHubJsonContext::Write(const GhReplyRequest& request)
{
    Json object = Json::object();
    WriteText(object, "body", request.Body);
    return object;
}

Json GitHubJsonContext::Write(const GhReviewRequest& request)
{
    Json object = Json::object();
    WriteText(object, "event", request.Event);
    // With Event "APPROVE" and a null Body the result is {"event":"APPROVE"}.
    WriteText(object, "body", request.Body);
    return object;
}

} // namespace velmor
