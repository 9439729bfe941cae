/*
 * Converts the stored review states to JSON and back. Write and Read are the entry points; each
 * works down through one function per record type, which the map and list templates take as the
 * handler for a single element. The member names are the contract between the two directions, so a
 * name that is changed in a writer has to change in its reader as well. A few members are derived
 * values that are written but not read back.
 */
#include "App/Reviews/ReviewStateJson.h"

#include "Foundation/JsonTextWriter.h"
#include "Foundation/JsonTree.h"

namespace velmor {

namespace {

using Reader = JsonTreeObjectReader;

// Object members of null are skipped: a map entry without a value holds nothing to keep.
template <typename V, typename ReadValue>
OrderedMap<V> ReadMap(const JsonTreeValue* object, ReadValue readValue)
{
    // A null pointer gives an empty map, so callers can pass on the result of OptionalObject
    // without a test of their own.
    OrderedMap<V> map;
    if (!object)
        return map;
    for (const auto& member : object->GetObject()) {
        if (!member.value.IsNull())
            map.Set(Reader::ToText(member.name), readValue(member.value));
    }
    return map;
}

// Writes the entries in the map's own order. Each key becomes a member name, so `writeValue` must
// write exactly one value after it.
template <typename V, typename WriteValue>
void WriteMap(JsonTextWriter& out, const OrderedMap<V>& map, WriteValue writeValue)
{
    out.BeginObject();
    for (const auto& [key, value] : map) {
        out.Name(key);
        writeValue(out, value);
    }
    out.EndObject();
}

// Unlike ReadMap, this drops no null items: each one goes to `readValue`, which has to cope with
// it. A null pointer gives an empty list.
template <typename V, typename ReadValue>
std::vector<V> ReadList(const JsonTreeValue* array, ReadValue readValue)
{
    std::vector<V> list;
    if (!array)
        return list;
    list.reserve(array->Size());
    for (const JsonTreeValue& item : array->GetArray())
        list.push_back(readValue(item));
    return list;
}

// Keeps the list's order, which carries meaning for the drafts and for the snapshots, which are
// stored oldest first.
template <typename V, typename WriteValue>
void WriteList(JsonTextWriter& out, const std::vector<V>& list, WriteValue writeValue)
{
    out.BeginArray();
    for (const V& item : list)
        writeValue(out, item);
    out.EndArray();
}

// Handles one value of a text map. Null does not get here from ReadMap, which drops it first:
// {"a": null, "b": "x"} gives a map with only "b", while {"a": 5} ends in FailJson.
QString ReadText(const JsonTreeValue& value)
{
    if (!value.IsString())
        FailJson(QStringLiteral("A map value must be a string."));
    return Reader::ToText(value);
}

// Gives the writer's Text call the signature that WriteMap expects of its handler.
void WriteText(JsonTextWriter& out, const QString& text)
{
    out.Text(text);
}

void WriteAnchor(JsonTextWriter& out, const ThreadAnchor& anchor)
{
    out.BeginObject();
    out.Name("path").Text(anchor.Path);
    out.Name("side").Enum(anchor.Side);
    out.Name("startLine").Int(anchor.StartLine);
    out.Name("endLine").Int(anchor.EndLine);
    // Derived from the anchor for whoever reads the file. ReadAnchor does not read it, so editing
    // it there changes nothing.
    out.Name("isFileLevel").Bool(anchor.IsFileLevel());
    out.EndObject();
}

ThreadAnchor ReadAnchor(const JsonTreeValue& value)
{
    const Reader reader(value, "comment anchor");
    // The values are matched by position, not by name: swapping the two line numbers would still
    // compile and would turn each range round.
    return {reader.Text("path"), reader.Enum<ThreadSide>("side"), reader.Int32("startLine"), reader.Int32("endLine")};
}

void WriteOrigin(JsonTextWriter& out, const CommentOrigin& origin)
{
    out.BeginObject();
    out.Name("sourceId").Text(origin.SourceId);
    out.Name("sourceName").Text(origin.SourceName);
    out.Name("suggestionId").Text(origin.SuggestionId);
    out.Name("edited").Bool(origin.Edited);
    out.EndObject();
}

CommentOrigin ReadOrigin(const JsonTreeValue& value)
{
    const Reader reader(value, "comment origin");
    // Three texts in a row are matched by position, so the compiler would not notice if two of
    // them changed places.
    return {reader.Text("sourceId"), reader.Text("sourceName"), reader.Text("suggestionId"), reader.Bool("edited")};
}

void WriteDraft(JsonTextWriter& out, const CommentDraft& draft)
{
    out.BeginObject();
    out.Name("id").Text(draft.Id);
    out.Name("content").Text(draft.Content);
    out.Name("createdAt").Time(draft.CreatedAt);
    out.Name("threadId").OptionalText(draft.ThreadId);
    // The name is already out at this point, so both branches must write a value; a name without
    // one would be malformed JSON.
    out.Name("anchor");
    if (draft.Anchor)
        WriteAnchor(out, *draft.Anchor);
    else
        out.Null();
    out.Name("iteration").Int(draft.Iteration);
    out.Name("baseIteration").OptionalInt32(draft.BaseIteration);
    out.Name("origin");
    if (draft.Origin)
        WriteOrigin(out, *draft.Origin);
    else
        out.Null();
    // Derived like the anchor's "isFileLevel", and likewise not read back by ReadDraft.
    out.Name("isReply").Bool(draft.IsReply());
    out.EndObject();
}

CommentDraft ReadDraft(const JsonTreeValue& value)
{
    const Reader reader(value, "comment draft");
    CommentDraft draft;
    draft.Id = reader.Text("id");
    draft.Content = reader.Text("content");
    draft.CreatedAt = reader.Time("createdAt");
    draft.ThreadId = reader.OptionalText("threadId");
    // Without an anchor object the draft's Anchor stays none, which mirrors the null that
    // WriteDraft puts there. The origin below works the same way.
    if (const JsonTreeValue* anchor = reader.OptionalObject("anchor"))
        draft.Anchor = ReadAnchor(*anchor);
    draft.Iteration = reader.Int32("iteration");
    draft.BaseIteration = reader.OptionalInt32("baseIteration");
    if (const JsonTreeValue* origin = reader.OptionalObject("origin"))
        draft.Origin = ReadOrigin(*origin);
    return draft;
}

void WriteSuggestion(JsonTextWriter& out, const ReviewSuggestion& suggestion)
{
    out.BeginObject();
    out.Name("id").Text(suggestion.Id);
    out.Name("anchor");
    WriteAnchor(out, suggestion.Anchor);
    out.Name("category").Enum(suggestion.Category);
    out.Name("body").Text(suggestion.Body);
    out.Name("rationale").Text(suggestion.Rationale);
    out.Name("suggestedCode").OptionalText(suggestion.SuggestedCode);
    // Computed from the suggestion; ReadSuggestion leaves it out and restores only the stored
    // fields.
    out.Name("hasChange").Bool(suggestion.HasChange());
    out.EndObject();
}

ReviewSuggestion ReadSuggestion(const JsonTreeValue& value)
{
    const Reader reader(value, "review suggestion");
    ReviewSuggestion suggestion;
    suggestion.Id = reader.Text("id");
    // The anchor is no optional here, as it is in a draft: if the object is not there, the
    // suggestion keeps its default-constructed anchor.
    if (const JsonTreeValue* anchor = reader.OptionalObject("anchor"))
        suggestion.Anchor = ReadAnchor(*anchor);
    suggestion.Category = reader.Enum<SuggestionCategory>("category");
    suggestion.Body = reader.Text("body");
    suggestion.Rationale = reader.Text("rationale");
    suggestion.SuggestedCode = reader.OptionalText("suggestedCode");
    return suggestion;
}

// Each side is written on its own, because an added file has no left fingerprint and a deleted one
// no right.
void WriteLocalAnchor(JsonTextWriter& out, const LocalAnchor& anchor)
{
    out.BeginObject();
    out.Name("left").OptionalText(anchor.Left);
    out.Name("right").OptionalText(anchor.Right);
    out.EndObject();
}

LocalAnchor ReadLocalAnchor(const JsonTreeValue& value)
{
    const Reader reader(value, "local anchor");
    // Left comes first, in the member order of LocalAnchor; both have the same type, so a swap
    // would go unnoticed.
    return {reader.OptionalText("left"), reader.OptionalText("right")};
}

void WriteStoredSuggestion(JsonTextWriter& out, const StoredSuggestion& stored)
{
    out.BeginObject();
    out.Name("suggestion");
    WriteSuggestion(out, stored.Suggestion);
    out.Name("sourceId").Text(stored.SourceId);
    out.Name("sourceName").Text(stored.SourceName);
    out.Name("iteration").Int(stored.Iteration);
    out.Name("baseIteration").OptionalInt32(stored.BaseIteration);
    out.Name("receivedAt").Time(stored.ReceivedAt);
    out.Name("status").Enum(stored.Status);
    out.Name("reaction").OptionalEnum(stored.Reaction);
    out.Name("local");
    // A suggestion without fingerprints gets null here, and ReadStoredSuggestion turns that back
    // into none rather than into an anchor with two empty sides.
    if (stored.Local)
        WriteLocalAnchor(out, *stored.Local);
    else
        out.Null();
    out.EndObject();
}

StoredSuggestion ReadStoredSuggestion(const JsonTreeValue& value)
{
    const Reader reader(value, "stored suggestion");
    StoredSuggestion stored;
    // If the nested object is not there, the record is still kept, with a default-constructed
    // suggestion inside.
    if (const JsonTreeValue* suggestion = reader.OptionalObject("suggestion"))
        stored.Suggestion = ReadSuggestion(*suggestion);
    stored.SourceId = reader.Text("sourceId");
    stored.SourceName = reader.Text("sourceName");
    stored.Iteration = reader.Int32("iteration");
    stored.BaseIteration = reader.OptionalInt32("baseIteration");
    stored.ReceivedAt = reader.Time("receivedAt");
    stored.Status = reader.Enum<SuggestionStatus>("status");
    stored.Reaction = reader.OptionalEnum<SuggestionReaction>("reaction");
    if (const JsonTreeValue* local = reader.OptionalObject("local"))
        stored.Local = ReadLocalAnchor(*local);
    return stored;
}

void WriteSnapshot(JsonTextWriter& out, const LocalSnapshot& snapshot)
{
    out.BeginObject();
    out.Name("id").Text(snapshot.Id);
    out.Name("files");
    // A map nested inside a list element: changed path to its pair of fingerprints.
    WriteMap(out, snapshot.Files, WriteLocalAnchor);
    out.EndObject();
}

LocalSnapshot ReadSnapshot(const JsonTreeValue& value)
{
    const Reader reader(value, "local snapshot");
    return {reader.Text("id"), ReadMap<LocalAnchor>(reader.OptionalObject("files"), ReadLocalAnchor)};
}

// Writes one entry of the "reviews" map. A new field of ReviewState has to be added both here and
// in ReadState, or it is lost the next time the file is rewritten.
void WriteState(JsonTextWriter& out, const ReviewState& state)
{
    out.BeginObject();
    out.Name("reviewedIteration").OptionalInt32(state.ReviewedIteration);
    out.Name("viewed");
    WriteMap(out, state.Viewed, WriteText);
    out.Name("lastOpened").OptionalTime(state.LastOpened);
    out.Name("title").OptionalText(state.Title);
    out.Name("webUrl").OptionalText(state.WebUrl);
    out.Name("repositoryName").OptionalText(state.RepositoryName);
    out.Name("providerId").OptionalText(state.ProviderId);
    out.Name("repositoryUrl").OptionalText(state.RepositoryUrl);
    out.Name("drafts");
    WriteList(out, state.Drafts, WriteDraft);
    out.Name("composing");
    WriteMap(out, state.Composing, WriteText);
    out.Name("commentOrigins");
    WriteMap(out, state.CommentOrigins, WriteOrigin);
    out.Name("suggestions");
    WriteList(out, state.Suggestions, WriteStoredSuggestion);
    out.Name("localSnapshots");
    WriteList(out, state.LocalSnapshots, WriteSnapshot);
    out.EndObject();
}

// Serves both file layouts, which differ only in where the entries sit. Maps and lists that are
// not there come back empty.
ReviewState ReadState(const JsonTreeValue& value)
{
    const Reader reader(value, "review state");
    ReviewState state;
    state.ReviewedIteration = reader.OptionalInt32("reviewedIteration");
    state.Viewed = ReadMap<QString>(reader.OptionalObject("viewed"), ReadText);
    state.LastOpened = reader.OptionalTime("lastOpened");
    state.Title = reader.OptionalText("title");
    state.WebUrl = reader.OptionalText("webUrl");
    state.RepositoryName = reader.OptionalText("repositoryName");
    state.ProviderId = reader.OptionalText("providerId");
    state.RepositoryUrl = reader.OptionalText("repositoryUrl");
    state.Drafts = ReadList<CommentDraft>(reader.OptionalArray("drafts"), ReadDraft);
    state.Composing = ReadMap<QString>(reader.OptionalObject("composing"), ReadText);
    state.CommentOrigins = ReadMap<CommentOrigin>(reader.OptionalObject("commentOrigins"), ReadOrigin);
    state.Suggestions = ReadList<StoredSuggestion>(reader.OptionalArray("suggestions"), ReadStoredSuggestion);
    // Takes the list as it stands: the limit of five snapshots is applied in
    // IReviewStateStore::WithSnapshot, not while reading.
    state.LocalSnapshots = ReadList<LocalSnapshot>(reader.OptionalArray("localSnapshots"), ReadSnapshot);
    return state;
}

} // namespace

// The `version` argument decides what is written and `file.Version` is ignored. A file read in the
// older layout as version 0 and written with 1 thus comes out with its entries moved under
// "reviews".
QByteArray ReviewStateJson::Write(const ReviewStateFile& file, int version)
{
    JsonTextWriter out;
    out.BeginObject();
    out.Name("version").Int(version);
    out.Name("reviews");
    WriteMap(out, file.Reviews, WriteState);
    out.EndObject();
    return out.Take();
}

std::optional<ReviewStateFile> ReviewStateJson::Read(const QByteArray& bytes)
{
    // `root` refers into the tree, so the tree has to stay alive until the states have been built.
    const JsonTree tree(bytes);
    const JsonTreeValue& root = tree.Root();
    // A JSON null means that there is no file content at all, which differs from an empty object:
    // that gives a file of version 0 without reviews.
    if (root.IsNull())
        return std::nullopt;
    const Reader reader(root, "review-state file");
    // Any positive version is read in the current layout and its number handed back unchanged, so
    // a file with version 2 yields Version 2; this function does not compare it with the supported
    // one.
    if (const int version = reader.Int32("version"); version > 0)
        return ReviewStateFile{version, ReadMap<ReviewState>(reader.OptionalObject("reviews"), ReadState)};
    // The older layout: the review keys are the root's own members.
    return ReviewStateFile{0, ReadMap<ReviewState>(&root, ReadState)};
}

} // namespace velmor
