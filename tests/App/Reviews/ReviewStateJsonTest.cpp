/*
 * Pins how review states are read from JSON and written back: the current layout, the older one
 * without a version, defaults, enumerations and refused content. Two outcomes of a failed parse
 * are kept apart, since a JSON null gives no value while malformed content throws. Short fragments
 * are wrapped as one review under the key "k", parsed, and then compared as records. Where the
 * written form matters, the result is serialized and parsed again as plain JSON, so the store's
 * own reader cannot hide a difference.
 */
#include "App/Reviews/JsonReviewStateStore.h"

#include "common/Fixtures.h"
#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

ReviewStateFile ParseFile(const QByteArray& bytes)
{
    // An empty result is recorded as a failure and replaced by a default file, so the calling test
    // goes on without dereferencing an empty optional.
    std::optional<ReviewStateFile> file = JsonReviewStateStore::Parse(bytes);
    EXPECT_TRUE(file.has_value()) << bytes.toStdString();
    return file.value_or(ReviewStateFile{});
}

// One review under the key "k", written in the current layout.
QByteArray WithState(const QByteArray& stateJson)
{
    // The fragment goes in as it is and must be a complete JSON value; the two closing braces end
    // "reviews" and the root.
    return R"({"version": 1, "reviews": {"k": )" + stateJson + "}}";
}

ReviewState ParseState(const QByteArray& stateJson)
{
    const ReviewStateFile file = ParseFile(WithState(stateJson));
    // Find gives a pointer into the local file, so the state has to be copied out before the
    // function returns.
    const ReviewState* state = file.Reviews.Find(QStringLiteral("k"));
    EXPECT_NE(state, nullptr);
    return state ? *state : ReviewState{};
}

TEST(ReviewStateJsonTest, TheGoldenFileWithEveryRecordKindReadsAndWritesBackIdentically)
{
    const QByteArray golden = test::ReadFixture(QStringLiteral("reviews/reviews.json"));
    const ReviewStateFile file = ParseFile(golden);

    // The comparison is byte for byte, so member order, spacing and escaping all count. A change
    // to the written format needs a matching change to the fixture.
    EXPECT_EQ(JsonReviewStateStore::Serialize(file), golden);
    ASSERT_EQ(file.Reviews.Count(), 2);
    const ReviewState& pullRequest = *file.Reviews.Find(QStringLiteral("github|https://github.com/orbesk/velmor|42"));
    EXPECT_EQ(pullRequest.Title, QStringLiteral("Größere Puffer für den Leser"));
    EXPECT_EQ(pullRequest.LastOpened, TimePoint::TryParse(QStringLiteral("2026-03-01T09:15:30.1234567Z")));
    EXPECT_TRUE(pullRequest.Drafts.at(1).IsReply());
    EXPECT_EQ(pullRequest.Suggestions.at(0).Reaction, SuggestionReaction::Liked);
    EXPECT_EQ(pullRequest.Suggestions.at(1).Suggestion.Anchor.Side, ThreadSide::Left);
    const ReviewState& local = *file.Reviews.Find(QStringLiteral("local|/home/user/Projekte/Übung"));
    EXPECT_EQ(local.LocalSnapshots.at(0).Files.Find(QStringLiteral("bin/tool"))->Left, QStringLiteral("binary:1024"));
}

TEST(ReviewStateJsonTest, TheComputedFlagsAreWrittenFromTheRecordsAndIgnoredWhenRead)
{
    // Each flag contradicts its record: isReply without a thread id, hasChange without suggested
    // code, and isFileLevel with a start line of 3. If reading kept the flags, they would come out
    // as true below.
    const ReviewState state = ParseState(R"({
        "drafts": [{"id": "d", "content": "c", "createdAt": "2026-01-01T00:00:00+00:00", "threadId": null, "isReply": true}],
        "suggestions": [{"suggestion": {"id": "s", "anchor": {"path": "a", "side": "Right", "startLine": 3, "endLine": 3, "isFileLevel": true},
                                        "suggestedCode": null, "hasChange": true},
                         "receivedAt": "2026-01-01T00:00:00+00:00"}]})");

    const Json written = ParseJson(JsonReviewStateStore::Serialize({1, {{QStringLiteral("k"), state}}}))["reviews"]["k"];
    EXPECT_EQ(written["drafts"][0]["isReply"], false);
    EXPECT_EQ(written["suggestions"][0]["suggestion"]["hasChange"], false);
    EXPECT_EQ(written["suggestions"][0]["suggestion"]["anchor"]["isFileLevel"], false);
}

TEST(ReviewStateJsonTest, EnumerationsAreReadFromNumbersOrNamesAndWrittenAsNames)
{
    // The numbers in stored files depend on the enumerators' values: side 0 is Left, category 4 is
    // Nit and status 1 is Dismissed. Reordering an enumeration would change what such files mean.
    // Names match regardless of case, as "disliked" shows.
    const ReviewState state = ParseState(R"({"suggestions": [{
        "suggestion": {"anchor": {"side": 0}, "category": 4}, "receivedAt": "2026-01-01T00:00:00Z", "status": 1, "reaction": "disliked"}]})");

    const StoredSuggestion& stored = state.Suggestions.at(0);
    EXPECT_EQ(stored.Status, SuggestionStatus::Dismissed);
    EXPECT_EQ(stored.Reaction, SuggestionReaction::Disliked);
    EXPECT_EQ(stored.Suggestion.Category, SuggestionCategory::Nit);
    EXPECT_EQ(stored.Suggestion.Anchor.Side, ThreadSide::Left);
    // Whatever form was read, the written form is the name with its own capitals, so 1 becomes
    // "Dismissed" and "disliked" becomes "Disliked".
    const Json written = ParseJson(JsonReviewStateStore::Serialize({1, {{QStringLiteral("k"), state}}}))["reviews"]["k"]["suggestions"][0];
    EXPECT_EQ(written["status"], "Dismissed");
    EXPECT_EQ(written["reaction"], "Disliked");
    EXPECT_EQ(written["suggestion"]["category"], "Nit");
}

TEST(ReviewStateJsonTest, MissingAndNullMembersTakeTheirDefaultsAndUnknownMembersAreSkipped)
{
    EXPECT_EQ(ParseState("{}"), ReviewState::Empty());
    // An explicit null counts the same as an absent member, and the unknown "addedLater" leaves no
    // trace in the state.
    EXPECT_EQ(ParseState(R"({"viewed": null, "drafts": null, "composing": null, "commentOrigins": null,
                             "suggestions": null, "localSnapshots": null, "title": null, "addedLater": [1, 2]})"),
              ReviewState::Empty());

    const ReviewStateFile onlyVersion = ParseFile(R"({"version": 1})");
    EXPECT_EQ(onlyVersion.Version, 1);
    EXPECT_TRUE(onlyVersion.Reviews.IsEmpty());
    // A null root is valid JSON without a file in it, so it gives an empty optional, whereas the
    // wrong kinds of content further down throw.
    EXPECT_FALSE(JsonReviewStateStore::Parse("null").has_value());
}

TEST(ReviewStateJsonTest, TheOlderLayoutWithoutAVersionIsReadAndWrittenInTheCurrentOne)
{
    const ReviewStateFile file = ParseFile(R"({"local|/src/älter": {"viewed": {"a.txt": "b1"}}})");

    // Version 0 is how a parsed file says that it came from the layout without a version.
    EXPECT_EQ(file.Version, 0);
    ASSERT_EQ(file.Reviews.Count(), 1);
    EXPECT_EQ(*file.Reviews.Find(QStringLiteral("local|/src/älter"))->Viewed.Find(QStringLiteral("a.txt")), QStringLiteral("b1"));
    const Json written = ParseJson(JsonReviewStateStore::Serialize(file));
    // Serializing ignores the 0 held in the file and writes the current version.
    EXPECT_EQ(written["version"], 1);
    EXPECT_EQ(written["reviews"]["local|/src/älter"]["viewed"]["a.txt"], "b1");
}

TEST(ReviewStateJsonTest, ContentOfTheWrongKindMakesTheFileUnreadable)
{
    // Nothing is converted or guessed: "3" is not taken for 3, and 1.5 is not rounded. One bad
    // value refuses the whole file and not just its review. A written version of 0 is refused as
    // well, although 0 is what parsing reports for the older layout.
    const struct
    {
        const char* Name;
        QByteArray Content;
    } cases[] = {
        {"a number written as a string", WithState(R"({"reviewedIteration": "3"})")},
        {"a fraction where a whole number belongs", WithState(R"({"reviewedIteration": 1.5})")},
        {"an array where an object belongs", WithState(R"({"viewed": []})")},
        {"a blob id that is not a string", WithState(R"({"viewed": {"a": 1}})")},
        {"a time that is not ISO 8601", WithState(R"({"lastOpened": "yesterday"})")},
        {"an enumeration name that no member has", WithState(R"({"suggestions": [{"status": "Closed"}]})")},
        {"an enumeration number that no member has", WithState(R"({"suggestions": [{"status": 9}]})")},
        {"a version of 0 with a reviews member", R"({"version": 0, "reviews": {}})"},
        {"a version written as a string", R"({"version": "1", "reviews": {}})"},
        {"a root that is an array", "[]"},
        {"a comment", "{\"version\": 1 // one\n}"},
        {"a trailing comma", R"({"version": 1,})"},
    };
    for (const auto& row : cases)
        EXPECT_THROW(JsonReviewStateStore::Parse(row.Content), JsonException) << row.Name;
}

} // namespace
} // namespace velmor
