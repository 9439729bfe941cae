#include "App/Reviews/ReviewStateJson.h"

#include "Foundation/JsonObjectReader.h"

namespace velmor {

namespace {

// Object members of null are skipped: a map entry without a value holds nothing to keep.
template <typename V, typename ReadValue>
OrderedMap<V> ReadMap(const Json* object, ReadValue readValue)
{
    OrderedMap<V> map;
    if (!object)
        return map;
    for (const auto& [key, value] : object->items()) {
        if (!value.is_null())
            map.Set(QString::fromStdString(key), readValue(value));
    }
    return map;
}

template <typename V, typename WriteValue>
Json WriteMap(const OrderedMap<V>& map, WriteValue writeValue)
{
    Json object = Json::object();
    for (const auto& [key, value] : map)
        object[key.toStdString()] = writeValue(value);
    return object;
}

template <typename V, typename ReadValue>
std::vector<V> ReadList(const Json* array, ReadValue readValue)
{
    std::vector<V> list;
    if (!array)
        return list;
    list.reserve(array->size());
    for (const Json& item : *array)
        list.push_back(readValue(item));
    return list;
}

template <typename V, typename WriteValue>
Json WriteList(const std::vector<V>& list, WriteValue writeValue)
{
    Json array = Json::array();
    for (const V& item : list)
        array.push_back(writeValue(item));
    return array;
}

QString ReadText(const Json& value)
{
    if (!value.is_string())
        FailJson(QStringLiteral("A map value must be a string."));
    return QString::fromStdString(value.get<std::string>());
}

Json WriteAnchor(const ThreadAnchor& anchor)
{
    return Json{{"path", JsonText(anchor.Path)}, {"side", JsonEnum(anchor.Side)},
                {"startLine", anchor.StartLine}, {"endLine", anchor.EndLine},
                {"isFileLevel", anchor.IsFileLevel()}};
}

ThreadAnchor ReadAnchor(const Json& value)
{
    const JsonObjectReader reader(value, "comment anchor");
    return {reader.Text("path"), reader.Enum<ThreadSide>("side"), reader.Int32("startLine"), reader.Int32("endLine")};
}

Json WriteOrigin(const CommentOrigin& origin)
{
    return Json{{"sourceId", JsonText(origin.SourceId)}, {"sourceName", JsonText(origin.SourceName)},
                {"suggestionId", JsonText(origin.SuggestionId)}, {"edited", origin.Edited}};
}

CommentOrigin ReadOrigin(const Json& value)
{
    const JsonObjectReader reader(value, "comment origin");
    return {reader.Text("sourceId"), reader.Text("sourceName"), reader.Text("suggestionId"), reader.Bool("edited")};
}

Json WriteDraft(const CommentDraft& draft)
{
    return Json{{"id", JsonText(draft.Id)},
                {"content", JsonText(draft.Content)},
                {"createdAt", JsonTime(draft.CreatedAt)},
                {"threadId", JsonOptionalText(draft.ThreadId)},
                {"anchor", draft.Anchor ? WriteAnchor(*draft.Anchor) : Json(nullptr)},
                {"iteration", draft.Iteration},
                {"baseIteration", JsonOptionalInt32(draft.BaseIteration)},
                {"origin", draft.Origin ? WriteOrigin(*draft.Origin) : Json(nullptr)},
                {"isReply", draft.IsReply()}};
}

CommentDraft ReadDraft(const Json& value)
{
    const JsonObjectReader reader(value, "comment draft");
    CommentDraft draft;
    draft.Id = reader.Text("id");
    draft.Content = reader.Text("content");
    draft.CreatedAt = reader.Time("createdAt");
    draft.ThreadId = reader.OptionalText("threadId");
    if (const Json* anchor = reader.OptionalObject("anchor"))
        draft.Anchor = ReadAnchor(*anchor);
    draft.Iteration = reader.Int32("iteration");
    draft.BaseIteration = reader.OptionalInt32("baseIteration");
    if (const Json* origin = reader.OptionalObject("origin"))
        draft.Origin = ReadOrigin(*origin);
    return draft;
}

Json WriteSuggestion(const ReviewSuggestion& suggestion)
{
    return Json{{"id", JsonText(suggestion.Id)},
                {"anchor", WriteAnchor(suggestion.Anchor)},
                {"category", JsonEnum(suggestion.Category)},
                {"body", JsonText(suggestion.Body)},
                {"rationale", JsonText(suggestion.Rationale)},
                {"suggestedCode", JsonOptionalText(suggestion.SuggestedCode)},
                {"hasChange", suggestion.HasChange()}};
}

ReviewSuggestion ReadSuggestion(const Json& value)
{
    const JsonObjectReader reader(value, "review suggestion");
    ReviewSuggestion suggestion;
    suggestion.Id = reader.Text("id");
    if (const Json* anchor = reader.OptionalObject("anchor"))
        suggestion.Anchor = ReadAnchor(*anchor);
    suggestion.Category = reader.Enum<SuggestionCategory>("category");
    suggestion.Body = reader.Text("body");
    suggestion.Rationale = reader.Text("rationale");
    suggestion.SuggestedCode = reader.OptionalText("suggestedCode");
    return suggestion;
}

Json WriteLocalAnchor(const LocalAnchor& anchor)
{
    return Json{{"left", JsonOptionalText(anchor.Left)}, {"right", JsonOptionalText(anchor.Right)}};
}

LocalAnchor ReadLocalAnchor(const Json& value)
{
    const JsonObjectReader reader(value, "local anchor");
    return {reader.OptionalText("left"), reader.OptionalText("right")};
}

Json WriteStoredSuggestion(const StoredSuggestion& stored)
{
    return Json{{"suggestion", WriteSuggestion(stored.Suggestion)},
                {"sourceId", JsonText(stored.SourceId)},
                {"sourceName", JsonText(stored.SourceName)},
                {"iteration", stored.Iteration},
                {"baseIteration", JsonOptionalInt32(stored.BaseIteration)},
                {"receivedAt", JsonTime(stored.ReceivedAt)},
                {"status", JsonEnum(stored.Status)},
                {"reaction", JsonOptionalEnum(stored.Reaction)},
                {"local", stored.Local ? WriteLocalAnchor(*stored.Local) : Json(nullptr)}};
}

StoredSuggestion ReadStoredSuggestion(const Json& value)
{
    const JsonObjectReader reader(value, "stored suggestion");
    StoredSuggestion stored;
    if (const Json* suggestion = reader.OptionalObject("suggestion"))
        stored.Suggestion = ReadSuggestion(*suggestion);
    stored.SourceId = reader.Text("sourceId");
    stored.SourceName = reader.Text("sourceName");
    stored.Iteration = reader.Int32("iteration");
    stored.BaseIteration = reader.OptionalInt32("baseIteration");
    stored.ReceivedAt = reader.Time("receivedAt");
    stored.Status = reader.Enum<SuggestionStatus>("status");
    stored.Reaction = reader.OptionalEnum<SuggestionReaction>("reaction");
    if (const Json* local = reader.OptionalObject("local"))
        stored.Local = ReadLocalAnchor(*local);
    return stored;
}

Json WriteSnapshot(const LocalSnapshot& snapshot)
{
    return Json{{"id", JsonText(snapshot.Id)}, {"files", WriteMap(snapshot.Files, WriteLocalAnchor)}};
}

LocalSnapshot ReadSnapshot(const Json& value)
{
    const JsonObjectReader reader(value, "local snapshot");
    return {reader.Text("id"), ReadMap<LocalAnchor>(reader.OptionalObject("files"), ReadLocalAnchor)};
}

OrderedMap<ReviewState> ReadReviews(const Json* object)
{
    return ReadMap<ReviewState>(object, ReviewStateJson::ReadState);
}

} // namespace

Json ReviewStateJson::WriteState(const ReviewState& state)
{
    return Json{{"reviewedIteration", JsonOptionalInt32(state.ReviewedIteration)},
                {"viewed", WriteMap(state.Viewed, JsonText)},
                {"lastOpened", JsonOptionalTime(state.LastOpened)},
                {"title", JsonOptionalText(state.Title)},
                {"webUrl", JsonOptionalText(state.WebUrl)},
                {"repositoryName", JsonOptionalText(state.RepositoryName)},
                {"providerId", JsonOptionalText(state.ProviderId)},
                {"repositoryUrl", JsonOptionalText(state.RepositoryUrl)},
                {"drafts", WriteList(state.Drafts, WriteDraft)},
                {"composing", WriteMap(state.Composing, JsonText)},
                {"commentOrigins", WriteMap(state.CommentOrigins, WriteOrigin)},
                {"suggestions", WriteList(state.Suggestions, WriteStoredSuggestion)},
                {"localSnapshots", WriteList(state.LocalSnapshots, WriteSnapshot)}};
}

ReviewState ReviewStateJson::ReadState(const Json& value)
{
    const JsonObjectReader reader(value, "review state");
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
    state.LocalSnapshots = ReadList<LocalSnapshot>(reader.OptionalArray("localSnapshots"), ReadSnapshot);
    return state;
}

Json ReviewStateJson::Write(const ReviewStateFile& file)
{
    return Json{{"version", file.Version}, {"reviews", WriteMap(file.Reviews, WriteState)}};
}

std::optional<ReviewStateFile> ReviewStateJson::Read(const Json& root)
{
    if (root.is_null())
        return std::nullopt;
    const JsonObjectReader reader(root, "review-state file");
    if (const int version = reader.Int32("version"); version > 0)
        return ReviewStateFile{version, ReadReviews(reader.OptionalObject("reviews"))};
    // The older layout: the review keys are the root's own members.
    return ReviewStateFile{0, ReadReviews(&root)};
}

} // namespace velmor
