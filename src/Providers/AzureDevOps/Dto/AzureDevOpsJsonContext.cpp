/*
 * Turns the JSON of Azure DevOps into wire records and records into JSON. An answer goes through
 * Parse, then through the Read of the wanted type, which takes its values by key from a Members
 * helper; that helper calls Read again for nested records and list items. The way out mirrors
 * this: a Write chains calls on a Writer, which calls Write again for whatever is nested. Both
 * halves share one convention, a null text or an empty optional for "absent", so a text, record or
 * list missing on reading is left out again on writing. Records are filled by position, so reader
 * and struct must agree in order.
 */
#include "Providers/AzureDevOps/Dto/AzureDevOpsJsonContext.h"

#include "Foundation/JsonDepth.h"
#include "Foundation/JsonObjectReader.h"

namespace velmor {

namespace {

// Reads one record's members: names in any case, absent texts null, and a text that is
// present keeps being present even when empty ("" is not absent).
class Members
{
public:
    Members(const Json& json, const char* what)
        : m_reader(JsonObjectReader::IgnoringCase(json, what))
    {
    }

    // Gives a null text for an absent member and a non-null one otherwise, which is the difference
    // Writer::Text goes by. QString's == treats null and empty as equal, so only isNull() tells
    // the two apart.
    QString Text(const char* name) const
    {
        const std::optional<QString> text = m_reader.OptionalText(name);
        if (!text)
            return QString();
        // A filled optional can still hold a null QString; without this swap the member would look
        // absent and its key would be dropped on writing.
        return text->isNull() ? QStringLiteral("") : *text;
    }

    // Unlike Text, these three have no value for "absent": a missing "vote" and a "vote" of 0 both
    // end up as 0.
    int Int32(const char* name) const { return m_reader.Int32(name); }
    bool Bool(const char* name) const { return m_reader.Bool(name); }
    TimePoint Time(const char* name) const { return m_reader.Time(name); }

    // Hands the reader the Read specialisation of T, so a nested record takes the same path as one
    // at the top: a pull request reads its repository, which reads its project. The general Read
    // template has no body, so a T without its own specialisation fails to link.
    template <typename T>
    std::optional<T> Record(const char* name) const
    {
        return m_reader.OptionalRecord(name, &AzureDevOpsJsonContext::Read<T>);
    }

    // Keeps "no list" apart from "empty list": a missing key gives none, while [] gives a vector
    // without items.
    template <typename T>
    std::optional<std::vector<T>> List(const char* name) const
    {
        const Json* array = m_reader.OptionalArray(name);
        if (!array)
            return std::nullopt;
        return ReadJsonList(*array, &AzureDevOpsJsonContext::Read<T>);
    }

private:
    JsonObjectReader m_reader;
};

// Writes one record's members in order; absent texts, records and lists are left out.
class Writer
{
public:
    // Tests isNull() and not isEmpty(), so an empty text still reaches the body: a comment update
    // with content "" gives {"content":""}, one with a null content gives {}.
    Writer& Text(const char* key, const QString& text)
    {
        if (!text.isNull())
            m_object[key] = JsonText(text);
        return *this;
    }

    // Has no case that skips the key, so 0 is written like any other number.
    Writer& Number(const char* key, int number)
    {
        m_object[key] = number;
        return *this;
    }

    Writer& Bool(const char* key, bool value)
    {
        m_object[key] = value;
        return *this;
    }

    // The default time is written too: a record whose date was missing when read goes out with the
    // earliest point in time as its date.
    Writer& Time(const char* key, const TimePoint& time)
    {
        m_object[key] = JsonTime(time);
        return *this;
    }

    // Only none drops the key. A record that is there but has nothing to write, such as a project
    // with two null texts, still gives "project":{}.
    template <typename T>
    Writer& Record(const char* key, const std::optional<T>& record)
    {
        if (record)
            m_object[key] = AzureDevOpsJsonContext::Write(*record);
        return *this;
    }

    // Write(*list) picks the vector overload of the header, which writes the items in their order;
    // an empty vector gives [] and none drops the key.
    template <typename T>
    Writer& List(const char* key, const std::optional<std::vector<T>>& list)
    {
        if (list)
            m_object[key] = AzureDevOpsJsonContext::Write(*list);
        return *this;
    }

    // Moves the object out, so Done must be the last call and a Writer serves for one body only.
    // The chains below run on a temporary Writer, which lives until the whole return expression is
    // done.
    Json Done() { return std::move(m_object); }

private:
    // Starts out as an object, so a record whose members are all absent is written as {}.
    Json m_object = Json::object();
};

// Unwraps the envelope: {"count":2,"value":[a,b]} gives the two items, and {} gives none, which
// AdoList::Items() then presents as an empty list.
template <typename T>
AdoList<T> ReadList(const Json& json)
{
    return {Members(json, "list").List<T>("value")};
}

} // namespace

Json AzureDevOpsJsonContext::Parse(const QByteArray& utf8)
{
    // Works on the raw bytes and must come first: an answer nested 65 deep is turned away before
    // ParseJson builds a tree from it.
    CheckJsonDepth(utf8, MaxDepth);
    return ParseJson(utf8);
}

// All three values are texts, so the compiler won't notice a swapped pair; compare the order with
// the struct whenever either one changes.
template <>
AdoIdentity AzureDevOpsJsonContext::Read<AdoIdentity>(const Json& json)
{
    const Members m(json, "identity");
    return {m.Text("id"), m.Text("displayName"), m.Text("uniqueName")};
}

template <>
AdoIdentityRef AzureDevOpsJsonContext::Read<AdoIdentityRef>(const Json& json)
{
    return {Members(json, "identity reference").Text("id")};
}

template <>
AdoProject AzureDevOpsJsonContext::Read<AdoProject>(const Json& json)
{
    const Members m(json, "project");
    return {m.Text("id"), m.Text("name")};
}

template <>
AdoRepository AzureDevOpsJsonContext::Read<AdoRepository>(const Json& json)
{
    const Members m(json, "repository");
    return {m.Text("name"), m.Text("webUrl"), m.Record<AdoProject>("project")};
}

// The vote is taken as the number sent and is not compared with the known values, so a 7 would
// stay a 7.
template <>
AdoReviewer AzureDevOpsJsonContext::Read<AdoReviewer>(const Json& json)
{
    const Members m(json, "reviewer");
    return {m.Text("id"), m.Text("displayName"), m.Text("uniqueName"), m.Int32("vote"), m.Bool("isRequired")};
}

template <>
AdoPullRequest AzureDevOpsJsonContext::Read<AdoPullRequest>(const Json& json)
{
    const Members m(json, "pull request");
    // An answer of {"pullRequestId":7} gives number 7, null texts, IsDraft false, the earliest
    // point in time as the date, and none for author, repository and reviewers.
    return {m.Int32("pullRequestId"),
            m.Text("title"),
            m.Text("description"),
            m.Text("status"),
            m.Bool("isDraft"),
            m.Record<AdoIdentity>("createdBy"),
            m.Time("creationDate"),
            m.Text("sourceRefName"),
            m.Text("targetRefName"),
            m.Record<AdoRepository>("repository"),
            m.List<AdoReviewer>("reviewers")};
}

template <>
AdoPosition AzureDevOpsJsonContext::Read<AdoPosition>(const Json& json)
{
    const Members m(json, "position");
    return {m.Int32("line"), m.Int32("offset")};
}

template <>
AdoThreadContext AzureDevOpsJsonContext::Read<AdoThreadContext>(const Json& json)
{
    const Members m(json, "thread context");
    // The four positions are read independently and not checked as pairs. With only a "filePath"
    // all four are none, the form of a thread on the file as a whole.
    return {m.Text("filePath"), m.Record<AdoPosition>("leftFileStart"), m.Record<AdoPosition>("leftFileEnd"),
            m.Record<AdoPosition>("rightFileStart"), m.Record<AdoPosition>("rightFileEnd")};
}

// The comment type is a text here, while AdoCommentRequest writes the same key as a number, so the
// two records can't stand in for each other.
template <>
AdoComment AzureDevOpsJsonContext::Read<AdoComment>(const Json& json)
{
    const Members m(json, "comment");
    return {m.Int32("id"),          m.Record<AdoIdentity>("author"), m.Text("content"),
            m.Time("publishedDate"), m.Text("commentType"),          m.Bool("isDeleted")};
}

// Deleted threads and comments are not filtered out; their flag comes along, and leaving them out
// is up to the caller.
template <>
AdoThread AzureDevOpsJsonContext::Read<AdoThread>(const Json& json)
{
    const Members m(json, "thread");
    return {m.Int32("id"), m.Text("status"), m.Bool("isDeleted"), m.Record<AdoThreadContext>("threadContext"),
            m.List<AdoComment>("comments")};
}

template <>
AdoCommitRef AzureDevOpsJsonContext::Read<AdoCommitRef>(const Json& json)
{
    return {Members(json, "commit").Text("commitId")};
}

template <>
AdoIteration AzureDevOpsJsonContext::Read<AdoIteration>(const Json& json)
{
    const Members m(json, "iteration");
    // A commit can be absent at two levels: without "commonRefCommit" the record is none, while
    // "commonRefCommit":{} gives a record whose CommitId is null. Check both before using an id.
    return {m.Int32("id"),
            m.Record<AdoIdentity>("author"),
            m.Time("createdDate"),
            m.Record<AdoCommitRef>("sourceRefCommit"),
            m.Record<AdoCommitRef>("targetRefCommit"),
            m.Record<AdoCommitRef>("commonRefCommit"),
            m.Text("reason")};
}

template <>
AdoIterationContext AzureDevOpsJsonContext::Read<AdoIterationContext>(const Json& json)
{
    const Members m(json, "iteration context");
    return {m.Int32("firstComparingIteration"), m.Int32("secondComparingIteration")};
}

// Binds a bare JSON array, without the "value" envelope. C++ has no partial specialisation of
// function templates, so each element type needs its own full specialisation for vectors, here and
// declared in the header.
template <>
std::vector<AdoComment> AzureDevOpsJsonContext::Read<std::vector<AdoComment>>(const Json& json)
{
    return ReadJsonList(json, &Read<AdoComment>);
}

template <>
std::vector<AdoIteration> AzureDevOpsJsonContext::Read<std::vector<AdoIteration>>(const Json& json)
{
    return ReadJsonList(json, &Read<AdoIteration>);
}

template <>
std::vector<AdoPullRequest> AzureDevOpsJsonContext::Read<std::vector<AdoPullRequest>>(const Json& json)
{
    return ReadJsonList(json, &Read<AdoPullRequest>);
}

template <>
std::vector<AdoReviewer> AzureDevOpsJsonContext::Read<std::vector<AdoReviewer>>(const Json& json)
{
    return ReadJsonList(json, &Read<AdoReviewer>);
}

template <>
std::vector<AdoThread> AzureDevOpsJsonContext::Read<std::vector<AdoThread>>(const Json& json)
{
    return ReadJsonList(json, &Read<AdoThread>);
}

// Binds the envelope form of a list. Each item type again needs its own specialisation, with
// ReadList holding the shared work.
template <>
AdoList<AdoIteration> AzureDevOpsJsonContext::Read<AdoList<AdoIteration>>(const Json& json)
{
    return ReadList<AdoIteration>(json);
}

template <>
AdoList<AdoPullRequest> AzureDevOpsJsonContext::Read<AdoList<AdoPullRequest>>(const Json& json)
{
    return ReadList<AdoPullRequest>(json);
}

template <>
AdoList<AdoReviewer> AzureDevOpsJsonContext::Read<AdoList<AdoReviewer>>(const Json& json)
{
    return ReadList<AdoReviewer>(json);
}

template <>
AdoList<AdoThread> AzureDevOpsJsonContext::Read<AdoList<AdoThread>>(const Json& json)
{
    return ReadList<AdoThread>(json);
}

template <>
AdoPolicySettings AzureDevOpsJsonContext::Read<AdoPolicySettings>(const Json& json)
{
    return {Members(json, "policy settings").Text("displayName")};
}

template <>
AdoPolicyType AzureDevOpsJsonContext::Read<AdoPolicyType>(const Json& json)
{
    return {Members(json, "policy type").Text("displayName")};
}

// Missing flags read as false, so a configuration without "isBlocking" counts as not blocking.
template <>
AdoPolicyConfiguration AzureDevOpsJsonContext::Read<AdoPolicyConfiguration>(const Json& json)
{
    const Members m(json, "policy configuration");
    return {m.Bool("isEnabled"), m.Bool("isBlocking"), m.Record<AdoPolicyType>("type"), m.Record<AdoPolicySettings>("settings")};
}

template <>
AdoPolicyEvaluation AzureDevOpsJsonContext::Read<AdoPolicyEvaluation>(const Json& json)
{
    const Members m(json, "policy evaluation");
    return {m.Text("status"), m.Record<AdoPolicyConfiguration>("configuration")};
}

template <>
AdoConnectionIdentity AzureDevOpsJsonContext::Read<AdoConnectionIdentity>(const Json& json)
{
    const Members m(json, "connection identity");
    return {m.Text("id"), m.Text("providerDisplayName")};
}

// An answer without "authenticatedUser" is no failure here; the user is then none, and the caller
// has to test for it.
template <>
AdoConnectionData AzureDevOpsJsonContext::Read<AdoConnectionData>(const Json& json)
{
    return {Members(json, "connection data").Record<AdoConnectionIdentity>("authenticatedUser")};
}

template <>
AdoProfile AzureDevOpsJsonContext::Read<AdoProfile>(const Json& json)
{
    const Members m(json, "profile");
    return {m.Text("id"), m.Text("displayName"), m.Text("emailAddress")};
}

template <>
AdoAccount AzureDevOpsJsonContext::Read<AdoAccount>(const Json& json)
{
    return {Members(json, "account").Text("accountName")};
}

template <>
std::vector<AdoAccount> AzureDevOpsJsonContext::Read<std::vector<AdoAccount>>(const Json& json)
{
    return ReadJsonList(json, &Read<AdoAccount>);
}

template <>
std::vector<AdoPolicyEvaluation> AzureDevOpsJsonContext::Read<std::vector<AdoPolicyEvaluation>>(const Json& json)
{
    return ReadJsonList(json, &Read<AdoPolicyEvaluation>);
}

template <>
AdoList<AdoAccount> AzureDevOpsJsonContext::Read<AdoList<AdoAccount>>(const Json& json)
{
    return ReadList<AdoAccount>(json);
}

template <>
AdoList<AdoPolicyEvaluation> AzureDevOpsJsonContext::Read<AdoList<AdoPolicyEvaluation>>(const Json& json)
{
    return ReadList<AdoPolicyEvaluation>(json);
}

// One overload of Write per record lets Writer::Record and the vector template find the right one
// from the type alone; a new record needs its overload declared in the header as well.
Json AzureDevOpsJsonContext::Write(const AdoIdentity& value)
{
    return Writer().Text("id", value.Id).Text("displayName", value.DisplayName).Text("uniqueName", value.UniqueName).Done();
}

Json AzureDevOpsJsonContext::Write(const AdoIdentityRef& value)
{
    return Writer().Text("id", value.Id).Done();
}

Json AzureDevOpsJsonContext::Write(const AdoProject& value)
{
    return Writer().Text("id", value.Id).Text("name", value.Name).Done();
}

Json AzureDevOpsJsonContext::Write(const AdoRepository& value)
{
    return Writer().Text("name", value.Name).Text("webUrl", value.WebUrl).Record("project", value.Project).Done();
}

Json AzureDevOpsJsonContext::Write(const AdoReviewer& value)
{
    return Writer()
        .Text("id", value.Id)
        .Text("displayName", value.DisplayName)
        .Text("uniqueName", value.UniqueName)
        .Number("vote", value.Vote)
        .Bool("isRequired", value.IsRequired)
        .Done();
}

// Writes the keys the matching Read asks for; a key renamed on one side only would silently read
// back as its default.
Json AzureDevOpsJsonContext::Write(const AdoPullRequest& value)
{
    return Writer()
        .Number("pullRequestId", value.PullRequestId)
        .Text("title", value.Title)
        .Text("description", value.Description)
        .Text("status", value.Status)
        .Bool("isDraft", value.IsDraft)
        .Record("createdBy", value.CreatedBy)
        .Time("creationDate", value.CreationDate)
        .Text("sourceRefName", value.SourceRefName)
        .Text("targetRefName", value.TargetRefName)
        .Record("repository", value.Repository)
        .List("reviewers", value.Reviewers)
        .Done();
}

Json AzureDevOpsJsonContext::Write(const AdoPosition& value)
{
    return Writer().Number("line", value.Line).Number("offset", value.Offset).Done();
}

Json AzureDevOpsJsonContext::Write(const AdoThreadContext& value)
{
    return Writer()
        .Text("filePath", value.FilePath)
        .Record("leftFileStart", value.LeftFileStart)
        .Record("leftFileEnd", value.LeftFileEnd)
        .Record("rightFileStart", value.RightFileStart)
        .Record("rightFileEnd", value.RightFileEnd)
        .Done();
}

Json AzureDevOpsJsonContext::Write(const AdoComment& value)
{
    return Writer()
        .Number("id", value.Id)
        .Record("author", value.Author)
        .Text("content", value.Content)
        .Time("publishedDate", value.PublishedDate)
        .Text("commentType", value.CommentType)
        .Bool("isDeleted", value.IsDeleted)
        .Done();
}

Json AzureDevOpsJsonContext::Write(const AdoThread& value)
{
    return Writer()
        .Number("id", value.Id)
        .Text("status", value.Status)
        .Bool("isDeleted", value.IsDeleted)
        .Record("threadContext", value.ThreadContext)
        .List("comments", value.Comments)
        .Done();
}

Json AzureDevOpsJsonContext::Write(const AdoCommitRef& value)
{
    return Writer().Text("commitId", value.CommitId).Done();
}

Json AzureDevOpsJsonContext::Write(const AdoIteration& value)
{
    return Writer()
        .Number("id", value.Id)
        .Record("author", value.Author)
        .Time("createdDate", value.CreatedDate)
        .Record("sourceRefCommit", value.SourceRefCommit)
        .Record("targetRefCommit", value.TargetRefCommit)
        .Record("commonRefCommit", value.CommonRefCommit)
        .Text("reason", value.Reason)
        .Done();
}

Json AzureDevOpsJsonContext::Write(const AdoIterationContext& value)
{
    return Writer()
        .Number("firstComparingIteration", value.FirstComparingIteration)
        .Number("secondComparingIteration", value.SecondComparingIteration)
        .Done();
}

// The parent id is written even when it is 0, and the comment type goes out as a number.
Json AzureDevOpsJsonContext::Write(const AdoCommentRequest& value)
{
    return Writer()
        .Text("content", value.Content)
        .Number("parentCommentId", value.ParentCommentId)
        .Number("commentType", value.CommentType)
        .Done();
}

Json AzureDevOpsJsonContext::Write(const AdoCommentUpdateRequest& value)
{
    return Writer().Text("content", value.Content).Done();
}

// Status goes out as a name here, but as a number in AdoThreadRequest below, under the same key.
Json AzureDevOpsJsonContext::Write(const AdoThreadStatusRequest& value)
{
    return Writer().Text("status", value.Status).Done();
}

Json AzureDevOpsJsonContext::Write(const AdoPullRequestThreadContext& value)
{
    // Record takes an optional, so the plain field is wrapped in a filled one; the key is
    // therefore written even when both iteration numbers are 0.
    return Writer().Record("iterationContext", std::optional(value.IterationContext)).Done();
}

Json AzureDevOpsJsonContext::Write(const AdoThreadRequest& value)
{
    // A thread about the whole pull request has neither context, so its body holds just "comments"
    // and "status":1. The comments are wrapped in a filled optional to suit List, so an empty
    // vector would be written as [] and not dropped.
    return Writer()
        .List("comments", std::optional(value.Comments))
        .Number("status", value.Status)
        .Record("threadContext", value.ThreadContext)
        .Record("pullRequestThreadContext", value.PullRequestThreadContext)
        .Done();
}

Json AzureDevOpsJsonContext::Write(const AdoVoteRequest& value)
{
    // A vote of 0 must reach the service as {"vote":0}, which works because Number does not treat
    // 0 as absent.
    return Writer().Number("vote", value.Vote).Done();
}

Json AzureDevOpsJsonContext::Write(const AdoAutoCompleteRequest& value)
{
    return Writer().Record("autoCompleteSetBy", std::optional(value.AutoCompleteSetBy)).Done();
}

Json AzureDevOpsJsonContext::Write(const AdoPolicySettings& value)
{
    return Writer().Text("displayName", value.DisplayName).Done();
}

Json AzureDevOpsJsonContext::Write(const AdoPolicyType& value)
{
    return Writer().Text("displayName", value.DisplayName).Done();
}

// Both flags are written even when false, while type and settings appear only when present.
Json AzureDevOpsJsonContext::Write(const AdoPolicyConfiguration& value)
{
    return Writer()
        .Bool("isEnabled", value.IsEnabled)
        .Bool("isBlocking", value.IsBlocking)
        .Record("type", value.Type)
        .Record("settings", value.Settings)
        .Done();
}

Json AzureDevOpsJsonContext::Write(const AdoPolicyEvaluation& value)
{
    return Writer().Text("status", value.Status).Record("configuration", value.Configuration).Done();
}

Json AzureDevOpsJsonContext::Write(const AdoConnectionIdentity& value)
{
    return Writer().Text("id", value.Id).Text("providerDisplayName", value.ProviderDisplayName).Done();
}

// Without a user the result is {}, which Read turns back into none.
Json AzureDevOpsJsonContext::Write(const AdoConnectionData& value)
{
    return Writer().Record("authenticatedUser", value.AuthenticatedUser).Done();
}

Json AzureDevOpsJsonContext::Write(const AdoProfile& value)
{
    return Writer().Text("id", value.Id).Text("displayName", value.DisplayName).Text("emailAddress", value.EmailAddress).Done();
}

Json AzureDevOpsJsonContext::Write(const AdoAccount& value)
{
    return Writer().Text("accountName", value.AccountName).Done();
}

} // namespace velmor
