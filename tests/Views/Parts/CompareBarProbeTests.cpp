// The compare bar through `velmor-probe ui --window` over a real clone and the fake hosting
// service: a pull request chosen in its picker shows the iteration comparison and its
// pips; a commit chosen in the other picker; the bar's invokable methods.
#include "App/Commands/CommandCatalog.h"
#include "App/Platform/AppTheme.h"
#include "App/Platform/PlatformTheme.h"
#include "App/Themes/ResourceRegistry.h"
#include "Foundation/Json.h"
#include "common/Printers.h"
#include "common/ProbeRun.h"
#include "common/HostedFeatureClone.h"

#include <QColor>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace velmor {
namespace {

// What one script printed: the lines of `dump` by widget name, in order, the rows of
// `items`, and the other lines in order.
struct ScriptOutput
{
    // Keyed by the widget's own name, so a dump asked for by path, such as
    // CompareBarPart/RefreshButton, lands under RefreshButton. Each dump adds an entry, which lets
    // a test compare the first with a later one.
    std::map<std::string, std::vector<Json>> Widgets;
    std::vector<Json> Rows;
    QStringList Lines;

    // The last dump of the widget, or null.
    Json Last(const char* name) const { return Widgets.count(name) ? Widgets.at(name).back() : Json(); }
    // A widget that was never dumped reads as not visible, the same as one dumped while hidden.
    bool Visible(const char* name) const { return Last(name).is_object() && Last(name)["visible"].get<bool>(); }
    std::string Text(const char* name) const { return Last(name).is_object() ? Last(name)["text"].get<std::string>() : std::string(); }
};

ScriptOutput Parse(const test::ProbeResult& result)
{
    // Widgets gets a key only together with its first entry, so no vector in it is empty and Last
    // may call back() once the name is found.
    ScriptOutput output;
    for (const QByteArray& line : result.Output.split('\n')) {
        // A line that opens with a brace is JSON: with a "row" key it is a list row, otherwise a
        // widget dump, which must carry a "name". Anything else is plain text, such as "Chosen #7"
        // or a pixel's colour. The empty piece that split leaves after a final newline is dropped.
        if (line.startsWith('{')) {
            const Json json = Json::parse(line.toStdString());
            if (json.contains("row"))
                output.Rows.push_back(json);
            else
                output.Widgets[json["name"].get<std::string>()].push_back(json);
        } else if (!line.isEmpty()) {
            output.Lines << QString::fromUtf8(line);
        }
    }
    return output;
}

// The window's light Windows look, as the probe shows it.
QString ColourOf(const char16_t* key)
{
    // The theme lives only for this call; what comes back is a plain string, so nothing refers to
    // it afterwards.
    AppTheme theme(PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt));
    theme.SetPreference(ThemePreference::Light);
    // HexArgb writes #AARRGGBB with lower-case digits. The upper-casing makes it comparable as
    // text with the lines that the script's pixel commands print.
    return theme.Registry().Color(QStringView(key)).name(QColor::HexArgb).toUpper();
}

class CompareBarProbe : public testing::Test
{
protected:
    // Pull request 7 of the fake service: three iterations on main's first commit; the
    // clone has that commit only and shows its local changes.
    CompareBarProbe()
    {
        // One JSON object for each head, in the order of Heads. The base fills both the target and
        // the merge base, as %2 stands twice in the pattern.
        QStringList iterations;
        for (const QString& head : m_hosted.Heads)
            iterations << QStringLiteral(R"({"sourceCommit": "%1", "targetCommit": "%2", "mergeBaseCommit": "%2"})").arg(head, m_hosted.Base);
        QFile file(m_data.filePath(QStringLiteral("service.json")));
        // The ASSERT macros return from the function, which a constructor does not allow, so a
        // failed open is reported with EXPECT. The file closes when the constructor ends, before a
        // test starts the probe that reads it.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(R"({"me": {"id": "ann", "displayName": "Ann Lee"}, "pullRequests": [{"number": 7,
            "title": "Longer a", "sourceBranch": "feature", "iterations": [%1]}]})")
                       .arg(iterations.join(QStringLiteral(", ")))
                       .toUtf8());
    }

    ScriptOutput Run(const QByteArray& script)
    {
        // The service file and the probe's data share one temporary directory. The second "--"
        // parts the probe's own options from the arguments that open the clone.
        const test::ProbeResult result = test::RunProbe(
            {QStringLiteral("ui"), QStringLiteral("--window"), QStringLiteral("--fake-provider"), m_data.filePath(QStringLiteral("service.json")),
             QStringLiteral("--data"), m_data.path(), QStringLiteral("--"), QStringLiteral("-C"), m_clone},
            script);
        // EXPECT again, because this function returns a value. A failed run is therefore still
        // parsed, and the tests guard their indexing with their own ASSERT lines.
        EXPECT_EQ(result.Error, QString());
        EXPECT_EQ(result.ExitCode, 0);
        return Parse(result);
    }

    // The 3 matches the three iterations, since the constructor writes one for each head.
    const test::HostedFeatureClone m_hosted{3};
    // Refers into m_hosted, so it has to stay declared after it: members are initialised in the
    // order of declaration.
    const QString& m_clone = m_hosted.Clone;
    QTemporaryDir m_data;
};

TEST_F(CompareBarProbe, APullRequestChosenInThePickerShowsItsIterationsAndPips)
{
    // The order matters. The bar and the picker are dumped after Return has made the choice, the
    // vote comes before the first pixel, and index 2 is chosen before the last three. The script
    // leaves five plain lines: the choice, then Pip3, then Pip1, Pip2 and Pip3 again.
    const ScriptOutput output = Run("click PullRequestButton\n"
                                    "items PullRequestList\n"
                                    "type QueryBox \"7\"\n"
                                    "key Return QueryBox\n"
                                    "dump CompareBarPart\n"
                                    "dump PullRequestFlyout\n"
                                    "run ActiveDocument.PullRequest.VoteCommand \"Approved\"\n"
                                    "pixel Pip3 11 3\n"
                                    "invoke IterationPicker setCurrentIndex 2\n"
                                    "dump IterationPicker\n"
                                    "pixel Pip1 11 3\n"
                                    "pixel Pip2 11 3\n"
                                    "pixel Pip3 11 3\n");
    // The opening listed the service's one open pull request.
    ASSERT_EQ(output.Rows.size(), 1u);
    EXPECT_EQ(output.Rows[0]["text"], "Longer a");
    EXPECT_EQ(output.Rows[0]["parts"]["Number"]["text"], "#7");
    EXPECT_EQ(output.Rows[0]["parts"]["Title"]["text"], "Longer a");
    ASSERT_FALSE(output.Lines.isEmpty());
    EXPECT_EQ(output.Lines.first(), QStringLiteral("Chosen #7"));
    EXPECT_FALSE(output.Visible("PullRequestFlyout")) << "the choice closes the picker";

    // The comparison takes the place of the source choices; the options stay.
    for (const char* shown : {"PullRequestComparison", "BasePicker", "IterationPicker", "Pips", "BarLayoutSwitch", "WhitespaceButton",
                              "PreviousChangeButton", "NextChangeButton", "RefreshButton", "MoreOptionsButton"})
        EXPECT_TRUE(output.Visible(shown)) << shown;
    for (const char* hidden : {"UnstagedButton", "StagedButton", "HistoryButton", "PullRequestButton", "SourceLabel", "MoveFileButton",
                               "ResolveConflictsButton"})
        EXPECT_FALSE(output.Visible(hidden)) << hidden;
    EXPECT_EQ(output.Text("BasePicker"), "Merge base (all changes)");

    // The first entry comes from the dump of the whole bar, before the index changed; Text below
    // reads the last one.
    EXPECT_EQ(output.Widgets.at("IterationPicker").front()["text"], "Iteration 3 \u00B7 latest");

    // Iteration 3, reviewed by the vote and in range, in the accent; then with iteration 1
    // compared alone: 1 in range, 2 plain, 3 reviewed only.
    EXPECT_EQ(output.Text("IterationPicker"), "Iteration 1");
    // Index 2 being iteration 1 shows that the picker lists the newest first: 3, 2, 1.
    const QString accent = ColourOf(u"AccentBrush");
    ASSERT_EQ(output.Lines.size(), 5);
    EXPECT_EQ(output.Lines[1], accent);
    EXPECT_EQ(output.Lines[2], accent);
    // Pip2 is neither in range nor reviewed by now, so it must differ from both colours that have
    // a meaning.
    EXPECT_NE(output.Lines[3], accent);
    EXPECT_NE(output.Lines[3], ColourOf(u"TextTertiaryBrush"));
    EXPECT_EQ(output.Lines[4], ColourOf(u"TextTertiaryBrush"));
}

TEST_F(CompareBarProbe, ACommitChosenInThePickerPrintsAndTheInvokableMethodsRun)
{
    // Refresh is dumped once for each look, Mac first, and the history picker once before and once
    // after HideFlyouts. The typed revision is followed by an advance of 250 ms before the picker
    // is dumped. The last click confirms the revision, and only then is the toggle dumped.
    const ScriptOutput output = Run("invoke CompareBarPart ApplyShortcutTips \"Mac\"\n"
                                    "dump CompareBarPart/RefreshButton\n"
                                    "invoke CompareBarPart ApplyShortcutTips \"Windows\"\n"
                                    "dump CompareBarPart/RefreshButton\n"
                                    "dump CompareBarPart/PreviousHunkButton\n"
                                    "click HistoryButton\n"
                                    "items PickerCommitList\n"
                                    "type RevisionBox \"HEAD\"\n"
                                    "advance 250ms\n"
                                    "dump HistoryFlyout\n"
                                    "invoke CompareBarPart HideFlyouts\n"
                                    "dump HistoryFlyout\n"
                                    "click HistoryButton\n"
                                    "click ShowButton\n"
                                    "dump HistoryButton\n");
    // Builds the expected tip from the command's first gesture in the catalog, so a changed
    // shortcut needs no change here. For Refresh in the Windows look it gives "Refresh (F5)".
    const auto tip = [](PlatformStyle look, AppCommandId command, const char* text) {
        return QStringLiteral("%1 (%2)").arg(QLatin1String(text), CommandCatalog::Format(CommandCatalog::Get(look, command).Gestures.front(), look));
    };
    ASSERT_EQ(output.Widgets.at("RefreshButton").size(), 2u);
    EXPECT_EQ(output.Widgets.at("RefreshButton")[0]["toolTip"], tip(PlatformStyle::Mac, AppCommandId::Refresh, "Refresh").toStdString());
    // Spelled out rather than built with the helper, so one tip is checked independently of the
    // catalog's formatting.
    EXPECT_EQ(output.Widgets.at("RefreshButton")[1]["toolTip"], "Refresh (F5)");
    EXPECT_EQ(output.Last("PreviousHunkButton")["toolTip"], tip(PlatformStyle::Windows, AppCommandId::PreviousChange, "Previous hunk").toStdString());

    const std::vector<Json>& flyout = output.Widgets.at("HistoryFlyout");
    ASSERT_EQ(flyout.size(), 2u);
    EXPECT_TRUE(flyout[0]["visible"].get<bool>());
    EXPECT_FALSE(flyout[1]["visible"].get<bool>()) << "HideFlyouts closed it";
    // The clone's one commit, listed at the first opening.
    ASSERT_EQ(output.Rows.size(), 1u);
    EXPECT_EQ(output.Rows[0]["text"], "main");
    EXPECT_EQ(output.Rows[0]["parts"]["ShortId"]["text"], m_hosted.Base.left(8).toStdString());
    // Compares the whole list: the invoked methods and the other clicks must print no plain line
    // of their own.
    EXPECT_EQ(output.Lines, QStringList{QStringLiteral("SourceChosen HEAD")});
    EXPECT_EQ(output.Last("HistoryButton")["checked"], true) << "the tab shows the commit";
}

TEST_F(CompareBarProbe, InvokeNamesTheWidgetsThatLackAMethod)
{
    // Calls the probe directly, because Run expects an empty error and exit code 0. The method
    // itself exists, as the test above runs it with no argument; the extra 1 is what finds no
    // match. The message names the class, not the CompareBarPart name used in the script.
    const test::ProbeResult result = test::RunProbe(
        {QStringLiteral("ui"), QStringLiteral("--window"), QStringLiteral("--data"), m_data.path(), QStringLiteral("--"), QStringLiteral("-C"), m_clone},
        "invoke CompareBarPart HideFlyouts 1\n");
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Error, QStringLiteral("CompareBarView has no method HideFlyouts taking 1 arguments.\n"));
}

} // namespace
} // namespace velmor
