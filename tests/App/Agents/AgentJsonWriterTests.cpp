/*
 * Checks how the writer turns text and nested values into JSON bytes. One test walks a table of
 * texts twice: first through the writer alone, to compare exact bytes, then through
 * AgentJsonContext as a whole document, so writing and reading are held to the same table. The
 * other test drives the writer call by call, each Key followed by its value and each Begin closed
 * by its End, and compares the full layout.
 */
#include "App/Agents/AgentJsonContext.h"
#include "App/Agents/AgentJsonWriter.h"

#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

struct EscapeCase
{
    const char* Name;
    QString Text;
    QByteArray Written; // without the quotation marks
    QString ReadBack;   // what a reader gets back
};

// Builds a string from bare UTF-16 units, which lets a row hold half a surrogate pair. The
// explicit length keeps the zero unit that would end a C string.
QString Units(std::initializer_list<char16_t> units)
{
    return QString(reinterpret_cast<const QChar*>(units.begin()), static_cast<qsizetype>(units.size()));
}

std::vector<EscapeCase> EscapeCases()
{
    // The raw literals below keep their backslashes as written. Surrogate example: U+1F600 less
    // 0x10000 is 0xF600; its upper ten bits, 0x3D, give D83D and its lower ten, 0x200, give DE00.
    const QString printable = QStringLiteral(" !#$%()*,-./0123456789:;=?@ABCXYZ[]^_abcxyz{|}~");
    return {
        {"printable ASCII other than the eight marks stays as it is", printable, printable.toLatin1(), printable},
        {"the eight marks are escaped", QStringLiteral("\"&'+<>\\`"),
         R"(\u0022\u0026\u0027\u002B\u003C\u003E\u005C\u0060)", QStringLiteral("\"&'+<>\\`")},
        {"control characters and DEL are escaped with four digits, line feed included", Units({0, 9, 10, 13, 0x1F, 0x7F}),
         R"(\u0000\u0009\u000A\u000D\u001F\u007F)", Units({0, 9, 10, 13, 0x1F, 0x7F})},
        {"characters above U+007E are escaped with upper-case digits", QStringLiteral("\u00E9\u4E2D\u2028\uFFFF"),
         R"(\u00E9\u4E2D\u2028\uFFFF)", QStringLiteral("\u00E9\u4E2D\u2028\uFFFF")},
        {"a character above U+FFFF is written as its two surrogate halves", QStringLiteral("a\U0001F600b"),
         R"(a\uD83D\uDE00b)", QStringLiteral("a\U0001F600b")},
        {"a lone high surrogate is written as the replacement character", Units({u'a', 0xD83D, u'b'}), R"(a\uFFFDb)",
         QStringLiteral("a\uFFFDb")},
        {"a lone low surrogate and a surrogate at the end too", Units({0xDE00, u'x', 0xD83D}), R"(\uFFFDx\uFFFD)",
         QStringLiteral("\uFFFDx\uFFFD")},
        {"halves in the wrong order are two lone surrogates", Units({0xDE00, 0xD83D}), R"(\uFFFD\uFFFD)",
         QStringLiteral("\uFFFD\uFFFD")},
        {"an empty text", QString(), "", QString()},
    };
}

TEST(AgentJsonWriterTest, EscapesEveryCharacterOutsidePrintableAsciiAndReadsItBack)
{
    for (const EscapeCase& row : EscapeCases()) {
        SCOPED_TRACE(row.Name);
        AgentJsonWriter writer;
        writer.String(row.Text);
        EXPECT_EQ(writer.Bytes(), '"' + row.Written + '"');

        // Through a whole document, so the reader's unescaping is checked too.
        const InstanceEntry entry{row.Text, row.Text};
        const QByteArray json = AgentJsonContext::Shared().SerializeToUtf8(entry);
        // The cast matters where char is signed: a byte such as 0xC3 would be negative there and
        // pass the comparison.
        EXPECT_TRUE(std::all_of(json.begin(), json.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
        const std::optional<InstanceEntry> read = AgentJsonContext::Shared().ParseUtf8<InstanceEntry>(json);
        ASSERT_TRUE(read.has_value());
        // Compared with ReadBack, not Text, because a lone surrogate comes back as U+FFFD.
        EXPECT_EQ(*read, (InstanceEntry{row.ReadBack, row.ReadBack}));
    }
}

TEST(AgentJsonWriterTest, LaysOutNestedObjectsAndArraysTwoSpacesDeeperWithEmptyOnesClosedOnTheirLine)
{
    AgentJsonWriter writer;
    writer.BeginObject();
    writer.Key("a");
    // The smallest int is spelled as a subtraction because 2147483648 does not fit an int, so
    // negating that literal would yield a wider type.
    writer.Int(-2147483647 - 1);
    writer.Key("empty");
    writer.BeginArray();
    writer.EndArray();
    writer.Key("none");
    writer.BeginObject();
    writer.EndObject();
    writer.Key("list");
    writer.BeginArray();
    writer.BeginObject();
    writer.Key("b");
    writer.Bool(true);
    writer.Key("c");
    writer.Bool(false);
    writer.EndObject();
    writer.Int(7);
    writer.EndArray();
    writer.EndObject();
    EXPECT_EQ(writer.Bytes(), "{\n"
                              "  \"a\": -2147483648,\n"
                              "  \"empty\": [],\n"
                              "  \"none\": {},\n"
                              "  \"list\": [\n"
                              "    {\n"
                              "      \"b\": true,\n"
                              "      \"c\": false\n"
                              "    },\n"
                              "    7\n"
                              "  ]\n"
                              "}");
}

} // namespace
} // namespace velmor
