/*
 * Runs the probe on its demo view with short scripts and checks the printed text, the exit code,
 * the error and the saved images. The parameterised cases hand a script and what is expected of it
 * to ExpectProbeScript. The tests that must look inside a dump or an image call RunUi themselves,
 * and DumpLines then turns the printed JSON objects into values that keep the order of the output.
 * Those tests assert the exit code first, because a script that failed part way would leave fewer
 * lines or files than the later checks index.
 */
#include "Foundation/Json.h"
#include "common/ProbeRun.h"
#include "common/ProbeScript.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// The options follow the fixed words, so a size gives "ui --demo --size 400x300".
test::ProbeResult RunUi(const QByteArray& script, QStringList options = {})
{
    return test::RunProbe(QStringList{QStringLiteral("ui"), QStringLiteral("--demo")} + options, script);
}

std::vector<Json> DumpLines(const QByteArray& output)
{
    std::vector<Json> lines;
    for (const QByteArray& line : output.split('\n')) {
        // Dumped widgets are printed one JSON object to a line. Lines that start otherwise are
        // skipped, as is the empty piece that split leaves after the last line break.
        if (line.startsWith('{'))
            lines.push_back(Json::parse(line.toStdString()));
    }
    return lines;
}

using test::ProbeScriptCase;

class ProbeUiScript : public testing::TestWithParam<ProbeScriptCase>
{
};

TEST_P(ProbeUiScript, DrivesTheDemoView)
{
    test::ExpectProbeScript({QStringLiteral("ui"), QStringLiteral("--demo")}, GetParam());
}

// A case holds its name, script, expected output, exit code and error. A failing command ends the
// script: after "click Nothing" the "get Text" prints nothing. Indexes count from 0, so
// DemoItem[2] asks for a third widget and the error says "not 3"; likewise an 80 pixel wide button
// has columns 0 to 79, and 80 lies outside. The double click counts as two toggles, and in the
// edit it selects "world", which the typed X replaces.
INSTANTIATE_TEST_SUITE_P(
    Words, ProbeUiScript,
    testing::Values(
        ProbeScriptCase{"type_and_keys", "type DemoEdit \"hello world\"\nget Text\nkey Ctrl+A DemoEdit\nkey Backspace\nget Text\n",
               "Text = \"hello world\"\nText = \"\"\n", 0, ""},
        ProbeScriptCase{"click_a_command_button_and_a_one_way_toggle",
               "click DemoButton\nget SlowCommand.IsRunning\nadvance 1s\nget RunCount\nclick DemoToggle\nget ToggleCount\nget IsSelected\n",
               "SlowCommand.IsRunning = true\nRunCount = 1\nToggleCount = 1\nIsSelected = false\n", 0, ""},
        ProbeScriptCase{"dblclick_is_two_clicks_and_selects_a_word",
               "dblclick DemoToggle\nget ToggleCount\ntype DemoEdit \"hello world\"\ndblclick DemoEdit\ntype DemoEdit \"X\"\nget Text\n",
               "ToggleCount = 2\nText = \"hello X\"\n", 0, ""},
        ProbeScriptCase{"pixels_of_the_window", "pixel DemoEdit 100 18\npixel KitDemoView 0 0\n", "#FFFFFFFF\n#FFEFEFEF\n", 0, ""},
        ProbeScriptCase{"close_ends_the_script", "close\nget Text\n", "exit 0\n", 0, ""},
        ProbeScriptCase{"an_unknown_widget", "click Nothing\nget Text\n", "", 1, "There is no widget named Nothing.\n"},
        ProbeScriptCase{"an_ambiguous_name", "call AddItem \"a\"\ncall AddItem \"b\"\nclick DemoItems/DemoItem\n", "", 1, "DemoItem names 2 widgets.\n"},
        ProbeScriptCase{"an_index_past_the_last_of_a_name", "call AddItem \"a\"\ncall AddItem \"b\"\nclick DemoItem[2]\n", "", 1,
               "DemoItem names 2 widgets, not 3.\n"},
        ProbeScriptCase{"a_pixel_outside_the_widget", "pixel DemoButton 80 0\n", "", 1, "80, 0 lies outside DemoButton, which is 80 by 22.\n"},
        ProbeScriptCase{"not_a_key_sequence", "key Hyper+Q\n", "", 1, "'Hyper+Q' is not a key sequence.\n"},
        ProbeScriptCase{"type_takes_a_json_string", "type DemoEdit 5\n", "", 1, "type takes a JSON string, not number.\n"}),
    [](const testing::TestParamInfo<ProbeScriptCase>& info) { return info.param.Name; });

TEST(ProbeUiScriptDump, ListsTheNamedWidgetsInTreeOrderWithStableIds)
{
    // The whole tree is dumped first and the DemoItems branch second, so the list and its item
    // appear twice: at positions 8 and 9, then again at 10 and 11. The positions used below depend
    // on this order.
    const test::ProbeResult result = RunUi("call AddItem \"one\"\nset Text \"a text far too long for eighty pixels\"\ndump\ndump DemoItems\n",
                                           {QStringLiteral("--size"), QStringLiteral("400x300")});
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    const std::vector<Json> lines = DumpLines(result.Output);
    std::vector<std::string> names;
    for (const Json& line : lines)
        names.push_back(line["name"].get<std::string>());
    EXPECT_EQ(names, (std::vector<std::string>{"KitDemoView", "DemoLabel", "DemoEdit", "DemoButton", "DemoChildName", "DemoChoices",
                                               "DemoToggle", "DemoElided", "DemoItems", "DemoItem", "DemoItems", "DemoItem"}));
    const Json& root = lines[0];
    EXPECT_EQ(root["class"], "KitDemoView");
    EXPECT_EQ(root["geometry"], Json::array({0, 0, 400, 300}));
    // A widget without text or a checked state reports null for it, while the unchecked toggle
    // below reports false.
    EXPECT_EQ(root["text"], nullptr);
    EXPECT_EQ(root["checked"], nullptr);
    EXPECT_EQ(lines[6]["checked"], false);
    EXPECT_EQ(lines[6]["class"], "OneWayToggle");
    // The dump gives the text as it is shown, cut to 80 pixels and closed with an ellipsis, not
    // the full text that was set.
    const std::string elided = lines[7]["text"].get<std::string>();
    EXPECT_TRUE(elided.starts_with("a text") && elided.ends_with("\u2026")) << elided;
    EXPECT_EQ(lines[7]["geometry"][2], 80);
    EXPECT_EQ(lines[5]["text"], "Alpha");
    EXPECT_EQ(lines[9]["text"], "one");
    EXPECT_EQ(lines[10]["id"], lines[8]["id"]) << "ids are stable per widget";
    EXPECT_EQ(lines[11]["id"], lines[9]["id"]);
    // These values are left open; the members only have to be there.
    for (const char* member : {"visible", "enabled", "toolTip", "accessibleName"})
        EXPECT_TRUE(root.contains(member)) << member;
}

TEST(ProbeUiScriptDump, AnIndexReachesTheIthWidgetOfItsNameInTreeOrder)
{
    // Indexes count from 0 and may stand on any step of a path. The three dumps ask for the last,
    // first and middle item, so an index that was ignored or off by one would show in the texts.
    const test::ProbeResult result = RunUi(
        "call AddItem \"one\"\ncall AddItem \"two\"\ncall AddItem \"three\"\n"
        "dump DemoItem[2]\ndump DemoItems/DemoItem[0]\ndump KitDemoView[0]/DemoItems[0]/DemoItem[1]\n");
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    std::vector<std::string> texts;
    for (const Json& line : DumpLines(result.Output))
        texts.push_back(line["text"].get<std::string>());
    EXPECT_EQ(texts, (std::vector<std::string>{"three", "one", "two"}));
}

TEST(ProbeUiScriptShot, GrabsTheWindowOrOneWidget)
{
    // The folder and both images are deleted when the test ends.
    QTemporaryDir folder;
    const QString window = folder.filePath(QStringLiteral("window.png"));
    const QString button = folder.filePath(QStringLiteral("button.png"));
    const test::ProbeResult result = RunUi(QStringLiteral("shot %1\nshot %2 DemoButton\n").arg(window, button).toUtf8(),
                                           {QStringLiteral("--size"), QStringLiteral("320x240")});
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    // Without a widget name the shot covers the whole window at the size asked for; with one it
    // covers that widget's own 80 by 22 pixels.
    EXPECT_EQ(QImage(window).size(), QSize(320, 240));
    EXPECT_EQ(QImage(button).size(), QSize(80, 22));
}

TEST(ProbeUiScriptShot, RefusesABadSize)
{
    // The script is empty, so the failure can come only from the size option.
    const test::ProbeResult result = RunUi("", {QStringLiteral("--size"), QStringLiteral("wide")});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Error, QStringLiteral("'wide' is not a size such as 800x600.\n"));
}

} // namespace
} // namespace velmor
