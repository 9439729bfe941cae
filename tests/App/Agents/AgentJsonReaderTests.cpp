/*
 * Checks which JSON texts the agent reader accepts and how it reports the ones it refuses. Two
 * tables drive most of it: accepted texts are paired with the document they must produce, and
 * faulty texts with the byte offset their exception must carry. The remaining tests cover the
 * nesting limit, the wording of type errors, enumerations sent as numbers, the acceptance flag of
 * a reply and input given as QString. Three outcomes are kept apart throughout: a document, no
 * document for the literal null, and an AgentJsonException.
 */
#include "App/Agents/AgentJsonContext.h"
#include "App/Agents/AgentJsonException.h"

#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

const AgentJsonContext& ReaderContext()
{
    return AgentJsonContext::Shared();
}

// The document of an agent with one suggestion, as most reading cases start from.
SuggestionsDocument OneSuggestion()
{
    // Side and the other members not set here stay absent, so expected values can be derived by
    // resetting or changing single members.
    SuggestionEntry entry;
    entry.Path = QStringLiteral("src/a.cpp");
    entry.StartLine = 3;
    entry.Body = QStringLiteral("Check the size.");
    return SuggestionsDocument{QStringLiteral("velmor.suggestions/1"), SuggestionsSource{QStringLiteral("agent"), std::nullopt}, 4,
                               std::nullopt, std::nullopt, std::vector<SuggestionEntry>{entry}, std::nullopt};
}

// One accepted text with its result. Expected is empty just for a text that holds no document,
// which differs from a document whose members are all absent.
struct ReadCase
{
    const char* Name;
    QByteArray Text;
    std::optional<SuggestionsDocument> Expected;
};

std::vector<ReadCase> AcceptedCases()
{
    // Serves two rows: startLine given as null, and startLine spelled with a capital S, which is
    // skipped as an unknown key.
    SuggestionsDocument withoutStartLine = OneSuggestion();
    withoutStartLine.Suggestions->front().StartLine.reset();
    SuggestionsDocument withoutSchemaAndSource = OneSuggestion();
    withoutSchemaAndSource.Schema.reset();
    withoutSchemaAndSource.Source.reset();
    SuggestionsDocument extremes = OneSuggestion();
    extremes.Iteration = 2147483647;
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, and the
    // minus sign is not part of the literal.
    extremes.BaseIteration = -2147483647 - 1;
    SuggestionsDocument escapes = OneSuggestion();
    // The letter U+00E9 appears twice because the input gives it once as an escape and once as the
    // raw bytes C3 A9. U+1F600 comes from the escaped pair D83D DE00, and U+4E2D from the raw
    // bytes E4 B8 AD.
    escapes.Suggestions->front().Body = QStringLiteral("\"\\/\b\f\n\r\t\u00E9\U0001F600\u00E9\u4E2D");
    SuggestionsDocument empty;

    // Unknown members must still be well-formed, but their types do not matter. In that row
    // "Iteration": "four" sits beside "iteration": 4, so a reader that ignored letter case would
    // fail on the text value. The byte-order mark is a separate ordinary literal because escapes
    // are not processed inside a raw string.
    return {
        {"the plain document", R"({"schema": "velmor.suggestions/1", "source": {"id": "agent"}, "iteration": 4,
            "suggestions": [{"path": "src/a.cpp", "startLine": 3, "body": "Check the size."}]})",
         OneSuggestion()},
        {"line and block comments and trailing commas", R"(// an agent's findings
            {"schema": "velmor.suggestions/1", /* who */ "source": {"id": "agent",}, "iteration": 4, // reviewed
            "suggestions": [{"path": "src/a.cpp", "startLine": 3, "body": "Check the size.",},],}
            /* end */)",
         OneSuggestion()},
        {"a byte-order mark before the document", "\xEF\xBB\xBF" R"({"schema": "velmor.suggestions/1", "source": {"id": "agent"},
            "iteration": 4, "suggestions": [{"path": "src/a.cpp", "startLine": 3, "body": "Check the size."}]})",
         OneSuggestion()},
        {"a key in another letter case is an unknown key", R"({"schema": "velmor.suggestions/1", "source": {"id": "agent"},
            "iteration": 4, "suggestions": [{"path": "src/a.cpp", "StartLine": 3, "body": "Check the size."}]})",
         withoutStartLine},
        {"null is the same as leaving a member out", R"({"schema": null, "source": null, "iteration": 4, "summary": null,
            "suggestions": [{"path": "src/a.cpp", "startLine": 3, "body": "Check the size.", "side": null}]})",
         withoutSchemaAndSource},
        {"a start line of null", R"({"schema": "velmor.suggestions/1", "source": {"id": "agent"}, "iteration": 4,
            "suggestions": [{"path": "src/a.cpp", "startLine": null, "body": "Check the size."}]})",
         withoutStartLine},
        {"unknown members are skipped whatever their value", R"({"schema": "velmor.suggestions/1", "x": {"a": [1, {"b": null}],
            "c": -0.5e+3}, "source": {"id": "agent", "more": [true, false, "t"]}, "iteration": 4, "Iteration": "four",
            "suggestions": [{"path": "src/a.cpp", "startLine": 3, "body": "Check the size.", "extra": 1E9}], "y": []})",
         OneSuggestion()},
        {"the limits of 32-bit integers", R"({"schema": "velmor.suggestions/1", "source": {"id": "agent"},
            "iteration": 2147483647, "baseIteration": -2147483648,
            "suggestions": [{"path": "src/a.cpp", "startLine": 3, "body": "Check the size."}]})",
         extremes},
        {"every JSON escape, surrogate pairs and raw UTF-8", "{\"schema\": \"velmor.suggestions/1\", \"source\": {\"id\": \"agent\"},"
            "\"iteration\": 4, \"suggestions\": [{\"path\": \"src/a.cpp\", \"startLine\": 3,"
            "\"body\": \"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\uD83D\\uDE00\xC3\xA9\xE4\xB8\xAD\"}]}",
         escapes},
        {"an empty object", "{}", empty},
        {"the literal null is no document", " /* nothing */ null\n", std::nullopt},
    };
}

TEST(AgentJsonReaderTest, ReadsTheDialect)
{
    for (const ReadCase& row : AcceptedCases()) {
        SCOPED_TRACE(row.Name);
        // Catching inside the loop turns an unexpected exception into a failure of this row, and
        // the rows after it still run.
        try {
            EXPECT_EQ(ReaderContext().ParseUtf8<SuggestionsDocument>(row.Text), row.Expected);
        } catch (const AgentJsonException& failure) {
            ADD_FAILURE() << failure.Message().toStdString();
        }
    }
}

// One refused text with the zero-based offset of its fault, counted in UTF-8 bytes rather than
// characters.
struct FaultCase
{
    const char* Name;
    QByteArray Text;
    qsizetype Offset;
};

// Puts the given number of nested arrays inside one object, so the depth is arrays + 1. The member
// "x" is unknown to the document, which means the depth limit has to hold while a value is merely
// being skipped.
QByteArray Nested(int arrays)
{
    return "{\"x\": " + QByteArray(arrays, '[') + QByteArray(arrays, ']') + "}";
}

std::vector<FaultCase> FaultCases()
{
    // Offsets follow the kind of fault. A value of the wrong type is reported at its first byte:
    // in {"iteration": "3"} that is 14. A leading zero is reported one byte later, at 15, because
    // 0 is already a complete number and the 3 after it is the surprise. An unclosed string or
    // block comment points to its opening, an unclosed object to the end of the text, and a bad
    // escape to its backslash. In the last row the prefix takes 6 bytes, so the 64th bracket
    // stands at 6 + 63 = 69.
    return {
        {"an empty text", "", 0},
        {"only a comment", "// nothing\n", 11},
        {"an array at the top level", "[]", 0},
        {"a string at the top level", R"("velmor")", 0},
        {"a number given as a string", R"({"iteration": "3"})", 14},
        {"a start line given as a string", R"({"suggestions": [{"startLine": "3"}]})", 31},
        {"a fraction", R"({"iteration": 3.5})", 14},
        {"a whole number written as a fraction", R"({"iteration": 3.0})", 14},
        {"a whole number written with an exponent", R"({"iteration": 3e0})", 14},
        {"a number above the 32-bit range", R"({"iteration": 2147483648})", 14},
        {"a number below the 32-bit range", R"({"iteration": -2147483649})", 14},
        {"a huge number", R"({"iteration": 99999999999999999999999})", 14},
        {"a leading zero", R"({"iteration": 03})", 15},
        {"a text for an object", R"({"source": "agent"})", 11},
        {"an object for a list", R"({"suggestions": {}})", 16},
        {"a number for a text", R"({"summary": 1})", 12},
        {"a list element of the wrong type", R"({"suggestions": [{}, 7]})", 21},
        {"a text given as true", R"({"suggestions": [{"body": true}]})", 26},
        {"text after the document", R"({} {})", 3},
        {"a missing comma", R"({"summary": "a" "schema": "b"})", 16},
        {"a lone comma", R"({,})", 1},
        {"two commas", R"({"suggestions": [{},,{}]})", 20},
        {"a comma before the first element", R"({"suggestions": [,{}]})", 17},
        {"a missing colon", R"({"summary" "a"})", 11},
        {"a key without quotes", R"({summary: "a"})", 1},
        {"a string in single quotes", R"({"summary": 'a'})", 12},
        {"an unclosed object", R"({"summary": "a")", 15},
        {"an unclosed string", R"({"summary": "a})", 12},
        {"an unclosed block comment", R"({} /* end)", 3},
        {"a single slash", R"({} /)", 3},
        {"a misspelt literal", R"({"summary": nul})", 12},
        {"a raw line feed in a string", "{\"summary\": \"a\nb\"}", 14},
        {"an unknown escape", R"({"summary": "\x41"})", 13},
        {"a short \\u escape", R"({"summary": "\u12"})", 13},
        {"a stray continuation byte", "{\"summary\": \"a\x80\"}", 14},
        {"an overlong encoding", "{\"summary\": \"\xC0\xAF\"}", 13},
        {"an encoded surrogate", "{\"summary\": \"\xED\xA0\x80\"}", 13},
        {"a value above U+10FFFF", "{\"summary\": \"\xF4\x90\x80\x80\"}", 13},
        {"a sequence cut short", "{\"summary\": \"\xE4\xB8\"}", 13},
        {"invalid UTF-8 in a comment", "{} // \xFF\n", 6},
        {"invalid UTF-8 outside strings", "{\xC3\xA9}", 1},
        {"an unknown member's malformed value", R"({"extra": [1 2]})", 13},
        {"65 levels of nesting", Nested(64), 69},
    };
}

TEST(AgentJsonReaderTest, RejectsEveryFaultWithItsByteOffset)
{
    for (const FaultCase& row : FaultCases()) {
        SCOPED_TRACE(row.Name);
        try {
            // The call is expected to throw. If it returns, what it read is printed, so that the
            // failure shows how the faulty text was understood.
            const std::optional<SuggestionsDocument> read = ReaderContext().ParseUtf8<SuggestionsDocument>(row.Text);
            ADD_FAILURE() << "read " << (read ? read->ToString().toStdString() : "no document");
        } catch (const AgentJsonException& failure) {
            EXPECT_EQ(failure.Offset(), row.Offset) << failure.Message().toStdString();
            // The offset is also part of the message, and this keeps the text and Offset() from
            // drifting apart.
            EXPECT_TRUE(failure.Message().endsWith(QStringLiteral(" at byte %1.").arg(row.Offset))) << failure.Message().toStdString();
        }
    }
}

TEST(AgentJsonReaderTest, AllowsSixtyFourLevelsOfNesting)
{
    // 63 arrays plus the outer object make exactly 64 levels. Since the arrays belong to an
    // unknown member, the result is a document with nothing set.
    EXPECT_EQ(ReaderContext().ParseUtf8<SuggestionsDocument>(Nested(63)), SuggestionsDocument{});
}

TEST(AgentJsonReaderTest, NamesTheMemberAndWhatWasFoundWhenAValueHasTheWrongType)
{
    // Returns an empty text when nothing is thrown, which matches none of the expected messages
    // and so fails the comparison.
    const auto messageOf = [](const QByteArray& text) {
        try {
            ReaderContext().ParseUtf8<SuggestionsDocument>(text);
        } catch (const AgentJsonException& failure) {
            return failure.Message();
        }
        return QString();
    };
    // A string is named by its kind, whereas the cases below quote the number that was found.
    EXPECT_EQ(messageOf(R"({"iteration": "3"})"), QStringLiteral("\"iteration\" must be a whole number, not a string, at byte 14."));
    // 4294967296 is 2 to the power of 32. Cut down to 32 bits it would become 0 and pass as a
    // valid iteration, so the range has to be checked before narrowing.
    EXPECT_EQ(messageOf(R"({"iteration": 4294967296})"),
              QStringLiteral("\"iteration\" must be a whole number within the 32-bit range, not 4294967296, at byte 14."));
    // The wording depends on where the value stands: a member is named by its key, an element by
    // the list that holds it, and the top level is called the document.
    EXPECT_EQ(messageOf(R"({"suggestions": [3]})"), QStringLiteral("Each element of \"suggestions\" must be an object, not 3, at byte 17."));
    EXPECT_EQ(messageOf("[1]"), QStringLiteral("The document must be an object, not an array, at byte 0."));
}

// The pipe's messages carry enumerations as numbers only, and a reply that does not say
// "accepted" exactly is no acceptance.
TEST(AgentJsonReaderTest, ReadsEnumerationsByNumberOnly)
{
    const QByteArray template_ = R"({"suggestions": [{"suggestion": {"category": 1, "anchor": {"side": 1}}, "status": %1, "reaction": %2}]})";
    // Works on a copy of the template, so each call starts with both placeholders in place. The
    // arguments are raw JSON, so a caller can pass a number, null or a quoted name. The result is
    // dereferenced without a check, which holds because the template is always an object with one
    // suggestion.
    const auto read = [&](const char* status, const char* reaction) {
        QByteArray text = template_;
        text.replace("%1", status).replace("%2", reaction);
        return ReaderContext().ParseUtf8<SuggestionDelivery>(text)->Suggestions.front();
    };

    const StoredSuggestion posted = read("2", "1");
    EXPECT_EQ(posted.Status, SuggestionStatus::Posted);
    EXPECT_EQ(posted.Reaction, SuggestionReaction::Disliked);
    EXPECT_EQ(posted.Suggestion.Category, SuggestionCategory::BugRisk);
    EXPECT_EQ(posted.Suggestion.Anchor.Side, ThreadSide::Right);

    // Null falls back differently for the two members: Status is not optional and becomes its
    // member 0, Open, while Reaction is optional and becomes absent.
    const StoredSuggestion nulls = read("null", "null");
    EXPECT_EQ(nulls.Status, SuggestionStatus::Open);
    EXPECT_EQ(nulls.Reaction, std::nullopt);

    // Each pair has one bad value beside a valid 0, so the exception can come from that value
    // alone. The numbers 4 and -1 lie just outside the statuses, 2 lies just above the reactions,
    // and the quoted names must not be read as enumerators.
    for (const auto& [status, reaction] : {std::pair{"4", "0"}, {"-1", "0"}, {"\"Open\"", "0"}, {"0", "2"}, {"0", "\"Liked\""}}) {
        SCOPED_TRACE(std::string(status) + " " + reaction);
        EXPECT_THROW(read(status, reaction), AgentJsonException);
    }

    // Splices the anchor object into a delivery that has no other members, so the side is the one
    // thing that varies.
    const auto side = [](const QByteArray& anchor) {
        return ReaderContext().ParseUtf8<SuggestionDelivery>(R"({"suggestions": [{"suggestion": {"anchor": )" + anchor + "}}]}")
            ->Suggestions.front().Suggestion.Anchor.Side;
    };
    EXPECT_EQ(side("{}"), ThreadSide::Left) << "an absent enumeration is its member 0";
    EXPECT_EQ(side(R"({"side": null})"), ThreadSide::Left);
}

TEST(AgentJsonReaderTest, AReplyIsAcceptedOnlyByItsExactKey)
{
    // Reads the member straight through the optional, so the text must hold a document. That is
    // why the null case at the end calls ParseUtf8 itself.
    const auto accepted = [](const QByteArray& text) { return ReaderContext().ParseUtf8<SuggestionDeliveryReply>(text)->Accepted; };
    // The text ends inside a line comment with no line feed, so the end of the input must close
    // the comment too.
    EXPECT_TRUE(accepted(R"({"accepted": true, "ignored": [], "extra": {"a": 1}} // from a newer window)"));
    // The capitalised key is skipped as unknown, which leaves the flag at its default of false
    // instead of raising an error.
    EXPECT_FALSE(accepted(R"({"Accepted": true})"));
    EXPECT_FALSE(accepted(R"({"ignored": [{"index": 0, "reason": "Dismissed."}]})"));
    // With the right key, a value that is not a JSON boolean is an error, not a refusal: neither 1
    // nor "true" is converted.
    EXPECT_THROW(accepted(R"({"accepted": 1})"), AgentJsonException);
    EXPECT_THROW(accepted(R"({"accepted": "true"})"), AgentJsonException);
    EXPECT_EQ(ReaderContext().ParseUtf8<SuggestionDeliveryReply>(QByteArray("null")), std::nullopt);
}

TEST(AgentJsonReaderTest, ReadsTextsAsWellAsBytes)
{
    // Parse takes UTF-16 text. The two characters beyond ASCII need one unit and a surrogate pair
    // here, so both lengths are covered.
    const QString text = QStringLiteral("{\"pipeName\": \"velmor-1-\u00E9\", \"pullRequestKey\": \"k\U0001F600\"}");
    EXPECT_EQ(ReaderContext().Parse<InstanceEntry>(text), (InstanceEntry{QStringLiteral("velmor-1-\u00E9"), QStringLiteral("k\U0001F600")}));
}

} // namespace
} // namespace velmor
