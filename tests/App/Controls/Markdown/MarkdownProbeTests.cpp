// The probe's `markdown` and `ui --markdown`, run as the real executable.
#include "common/Fixtures.h"
#include "common/ProbeRun.h"

#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace velmor {
namespace {

struct MarkdownOutput
{
    QString Height;
    std::vector<nlohmann::json> Blocks;
};

// Reads a height line followed by one JSON object per line. Trimming drops the final line end,
// which would otherwise leave an empty line to parse. Empty output gives an empty Height and no
// blocks; a line that is not JSON throws and so fails the test.
MarkdownOutput Parse(const QByteArray& output)
{
    MarkdownOutput parsed;
    const QList<QByteArray> lines = output.trimmed().split('\n');
    parsed.Height = QString::fromUtf8(lines.value(0));
    for (qsizetype i = 1; i < lines.size(); ++i)
        parsed.Blocks.push_back(nlohmann::json::parse(lines[i].toStdString()));
    return parsed;
}

TEST(MarkdownProbeTest, PrintsTheHeightAndEveryBlockOfAFile)
{
    QTemporaryDir folder;
    // The Windows line ends are deliberate input: none of the expected texts below holds a
    // carriage return.
    const QString file = test::WriteTemporaryFile(folder, QStringLiteral("comment.md"),
                                                  "## Title\r\n\r\nHi @<u1>, see [docs](https://d.test/).\r\n\r\n```suggestion\r\nnew\r\n```\r\n");
    const QString base = test::WriteTemporaryFile(folder, QStringLiteral("base.txt"), "old\r\n");
    const test::ProbeResult result =
        test::RunProbe({"markdown", "--resolver", "u1=Mona", "--base-file", base, "--width", "400", "--theme", "dark", file});
    // Without a clean exit the output need not have the expected form, so nothing after this is
    // worth checking.
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    const MarkdownOutput output = Parse(result.Output);
    EXPECT_TRUE(output.Height.startsWith(QStringLiteral("height "))) << output.Height.toStdString();
    // The prefix "height " is 7 characters long, so the number starts at index 7.
    EXPECT_GT(output.Height.mid(7).toInt(), 60);
    std::vector<std::string> roles;
    for (const nlohmann::json& block : output.Blocks)
        roles.push_back(block["role"]);
    // Each suggestion row gives two blocks, a sign and a line. The three rows are the removed
    // "old", the removed empty line and the added "new", so the line texts are at indexes 4, 6 and
    // 8.
    EXPECT_EQ(roles, (std::vector<std::string>{"Heading", "Paragraph", "SuggestionCaption", "SuggestionSign", "SuggestionLine",
                                               "SuggestionSign", "SuggestionLine", "SuggestionSign", "SuggestionLine"}));
    EXPECT_EQ(output.Blocks[0]["level"], 2);
    EXPECT_EQ(output.Blocks[0]["runs"][0]["size"], 17.0);
    const nlohmann::json& paragraph = output.Blocks[1];
    EXPECT_EQ(paragraph["text"], "Hi @Mona, see docs.");
    // The runs are "Hi ", the mention, ", see " and the link, which is why the link's colour is
    // read from run 3.
    EXPECT_EQ(paragraph["runs"][1]["text"], "@Mona");
    EXPECT_EQ(paragraph["runs"][1]["weight"], 600);
    EXPECT_EQ(paragraph["runs"][3]["foreground"], "#FF4EA1FF");
    // Positions count in the resolved text: "Hi @Mona, see " is 14 characters, so "docs" starts at
    // 14.
    EXPECT_EQ(paragraph["links"], nlohmann::json::parse(R"([{"start":14,"length":4,"target":"https://d.test/"}])"));
    // The sign is the real minus character U+2212, not a hyphen.
    EXPECT_EQ(output.Blocks[3]["text"], "\u2212");
    EXPECT_EQ(output.Blocks[4]["text"], "old");
    EXPECT_EQ(output.Blocks[4]["fill"], "#21F85149");
    // The base ends with a line end, so its last line is empty.
    EXPECT_EQ(output.Blocks[6]["text"], "");
    EXPECT_EQ(output.Blocks[8]["text"], "new");
    EXPECT_EQ(output.Blocks[8]["fill"], "#213FB950");
    // The lookup is on a const object, which needs the key to exist: a block outside a table has a
    // cell that is null, not a missing one.
    EXPECT_EQ(output.Blocks[8]["cell"], nullptr);
}

TEST(MarkdownProbeTest, ReadsStandardInputByteForByte)
{
    // The literal is split after \xff because the b would otherwise be read as another hex digit.
    // The zero byte is added as its own array, as a plain C string would end there.
    const test::ProbeResult result = test::RunProbe({"markdown"}, QByteArray("a\xff" "b ", 4) + QByteArray(1, '\0') + "\n\n| h |\n|---|\n| c |\n");
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    const MarkdownOutput output = Parse(result.Output);
    ASSERT_EQ(output.Blocks.size(), 3u);
    // The invalid byte and the zero byte each become one replacement character, and the text after
    // them is kept.
    EXPECT_EQ(output.Blocks[0]["text"], "a\uFFFDb \uFFFD");
    // Rows are counted with the header as row 0, so the first body row is 1.
    EXPECT_EQ(output.Blocks[1]["cell"], nlohmann::json::parse(R"({"table":0,"row":0,"column":0,"header":true})"));
    EXPECT_EQ(output.Blocks[1]["fill"], "#06000000");
    EXPECT_EQ(output.Blocks[2]["cell"]["row"], 1);
}

TEST(MarkdownProbeTest, RefusesAResolverWithoutAName)
{
    // There is valid text on standard input, so the failure can come only from the resolver
    // without an equals sign.
    const test::ProbeResult result = test::RunProbe({"markdown", "--resolver", "nobody"}, "x");
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Error.trimmed(), QStringLiteral("The resolver \"nobody\" is not VALUE=NAME."));
}

TEST(MarkdownProbeTest, AScriptClicksDragsHoversAndReplacesTheText)
{
    QTemporaryDir folder;
    const QString file = test::WriteTemporaryFile(folder, QStringLiteral("comment.md"),
                                                  "plain words then [the link](https://x.test/) and [rel](docs/a.md)\n");
    // The second argument is the script, given on standard input with one command per line.
    const test::ProbeResult result = test::RunProbe({"ui", "--markdown", file, "--size", "700x200"},
                                                    "click-text \"the link\"\n"
                                                    "click-text \"rel\"\n"
                                                    "drag-text \"words then the\"\n"
                                                    "selected\n"
                                                    "hover-text \"the link\"\n"
                                                    "hover-text \"plain\"\n"
                                                    "markdown \"see [other](mailto:o@p.test)\"\n"
                                                    "click-text \"other\"\n");
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    // Five lines for eight commands: the click on the relative link opens nothing, the drag shows
    // up only through "selected", and replacing the text prints nothing. The last line proves that
    // the click found the new text.
    EXPECT_EQ(QString::fromUtf8(result.Output), QStringLiteral("open https://x.test/\n"
                                                               "selected \"words then the\"\n"
                                                               "cursor pointing\n"
                                                               "cursor arrow\n"
                                                               "open mailto:o@p.test\n"));
}

} // namespace
} // namespace velmor
