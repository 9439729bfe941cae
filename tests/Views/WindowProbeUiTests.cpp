// `velmor-probe ui --window`, `placement` and `restart-line`: the real window and its pure
// rules driven through the real executable.
#include "Foundation/Json.h"
#include "common/Printers.h"
#include "common/ProbeRun.h"
#include "common/TestRepository.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Drives the real window through the probe executable: a test sends a script, the probe prints a
// line for many of the commands, and the test compares those lines. This fixture prepares a
// repository with one long modified file and a data folder that can be read after the probe has
// ended. A second fixture adds a fake pull request service described by a JSON file, together with
// a clone to open it from. The last tests need no window, and check the placement and restart
// rules through their printed results.
class WindowUiProbe : public testing::Test
{
protected:
    WindowUiProbe()
    {
        QByteArray lines;
        for (int line = 0; line < 300; ++line)
            lines += "line " + QByteArray::number(line) + "\n";
        m_repository.CommitFile(QStringLiteral("a.txt"), lines, QStringLiteral("first"));
        m_repository.WriteFile(QStringLiteral("a.txt"), lines.replace("line 1", "line one"));
    }

    // What follows `--` goes to the window as its own command line, while `probeOptions` stay
    // before it and are read by the probe.
    test::ProbeResult Run(const QByteArray& script, QStringList velmorArguments, QStringList probeOptions = {})
    {
        const QStringList arguments = QStringList{QStringLiteral("ui"), QStringLiteral("--window"), QStringLiteral("--data"), m_data.path()}
                                      + probeOptions + QStringList{QStringLiteral("--")} + velmorArguments;
        return test::RunProbe(arguments, script);
    }

    test::TestRepository m_repository;
    // Outlives the probe run, so a test can read the settings the window left behind.
    QTemporaryDir m_data;
};

TEST_F(WindowUiProbe, OpensTheWindowInTheLookTheCommandLineAsksFor)
{
    struct Case
    {
        const char* Name;
        QStringList Arguments;
        QString Line;
    };
    const Case cases[] = {
        {"the Windows look draws its own title bar", {},
         QStringLiteral("w=1200 h=800 maximized=false look=Windows frameless=true title=\"repo — Velmor\"")},
        {"the KDE look takes the system's frame", {QStringLiteral("--ui-style"), QStringLiteral("kde")},
         QStringLiteral("w=1200 h=800 maximized=false look=Kde frameless=false title=\"repo — Velmor\"")},
    };
    for (const Case& c : cases) {
        const test::ProbeResult result = Run("window\nresource CodeFontSize\n",
                                             QStringList{QStringLiteral("-C"), m_repository.Path()} + c.Arguments,
                                             {QStringLiteral("--size"), QStringLiteral("1200x800")});
        EXPECT_EQ(result.Error, QString()) << c.Name;
        const QStringList lines = QString::fromUtf8(result.Output).split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 2) << c.Name;
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("window x="))) << c.Name;
        // Together with the prefix check this leaves the x and y values free, as the case does not
        // fix where the window lands.
        EXPECT_TRUE(lines[0].endsWith(c.Line)) << c.Name << ": " << lines[0].toStdString();
        // Compares pointers, not text. That works because `c` refers to the array's own element,
        // so the first case has the same `Name` pointer.
        EXPECT_EQ(lines[1], c.Name == cases[0].Name ? QStringLiteral("CodeFontSize 13") : QStringLiteral("CodeFontSize 12.5")) << c.Name;
    }
}

TEST_F(WindowUiProbe, TheScriptsLookAndThemeReachTheWindow)
{
    struct Case
    {
        const char* Name;
        QStringList Options;
        QStringList Arguments;
        QString Look;
        QString Shell;
    };
    // The look can be asked for on both sides of `--`. The last case sets them against each other:
    // `--look kde` for the probe, `--ui-style windows` for the window.
    const Case cases[] = {
        {"the settings' look and theme", {}, {}, QStringLiteral("look=Windows"), QStringLiteral("ShellBackground #FFF3F3F3")},
        {"the script's theme", {QStringLiteral("--theme"), QStringLiteral("dark")}, {}, QStringLiteral("look=Windows"),
         QStringLiteral("ShellBackground #FF202020")},
        {"the script's look", {QStringLiteral("--look"), QStringLiteral("kde")}, {}, QStringLiteral("look=Kde"), QString()},
        {"the window's own option wins", {QStringLiteral("--look"), QStringLiteral("kde")}, {QStringLiteral("--ui-style"), QStringLiteral("windows")},
         QStringLiteral("look=Windows"), QString()},
    };
    for (const Case& c : cases) {
        const test::ProbeResult result = Run("window\nresource ShellBackground\n", QStringList{QStringLiteral("-C"), m_repository.Path()} + c.Arguments,
                                             c.Options);
        EXPECT_EQ(result.Error, QString()) << c.Name;
        const QStringList lines = QString::fromUtf8(result.Output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2) << c.Name;
        EXPECT_TRUE(lines[0].contains(c.Look)) << c.Name << ": " << lines[0].toStdString();
        // An empty `Shell` marks a case that checks the look alone.
        if (!c.Shell.isEmpty()) {
            EXPECT_EQ(lines[1], c.Shell) << c.Name;
        }
    }
}

TEST_F(WindowUiProbe, RemembersWhereEachDocumentWasAndForgetsItWithTheTab)
{
    const QString other = m_repository.CreateRepository(QStringLiteral("other"));
    // The empty commit gives the repository a HEAD without any files, so the `a.txt` written next
    // is an untracked change the window can list.
    m_repository.GitIn(other, {QStringLiteral("commit"), QStringLiteral("--allow-empty"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("e")});
    QFile file(QDir(other).filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Long enough to scroll to the offset 0,60 that the script sets.
    file.write(QByteArray("other\n").repeated(300));
    file.close();
    // The first `places` lists only tab 0 at 0,240, because tab 1 is still active and its place is
    // not yet recorded. Activating tab 0 restores 0,240 and records tab 1 at 0,60, so the second
    // `places` lists both. After tab 1 closes, its place is gone from the third.
    const QByteArray script = "offset 0,240\nopen-folder " + other.toUtf8() + "\noffset 0,60\nplaces\nactivate 0\noffset\nplaces\n"
                              "close-tab 1\nplaces\nclose\n";
    const test::ProbeResult result = Run(script, {QStringLiteral("-C"), m_repository.Path()});
    EXPECT_EQ(result.Error, QString());
    EXPECT_EQ(QString::fromUtf8(result.Output),
              QStringLiteral("offset 0,240\noffset 0,60\nplace 0 a.txt 0,240\noffset 0,240\nplace 0 a.txt 0,240\nplace 1 a.txt 0,60\n"
                             "place 0 a.txt 0,240\nexit 0\n"));
    EXPECT_EQ(result.ExitCode, 0);
    QFile settings(QDir(m_data.path()).filePath(QStringLiteral("settings.json")));
    // Read after the probe has ended, because the script's `close` is what brings the placement to
    // disk.
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains("\"window\": {")) << "the placement is saved when the window closes";
}

// Four commands give two lines: `focus` with a name and `unfocus` print nothing, and a bare
// `focus` reports the current state.
TEST_F(WindowUiProbe, ReportsAndMovesTheFocus)
{
    const test::ProbeResult result = Run("focus TitleFilterBox\nfocus\nunfocus\nfocus\n", {QStringLiteral("-C"), m_repository.Path()});
    EXPECT_EQ(result.Error, QString());
    const QStringList lines = QString::fromUtf8(result.Output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("{\"name\":\"TitleFilterBox\",\"class\":\"QLineEdit\"")));
    EXPECT_EQ(lines[1], QStringLiteral("focus none"));
}

TEST_F(WindowUiProbe, GitsMergeToolSessionResolvesAndSavesFromTheKeyboard)
{
    // git's merge tool hands over BASE, LOCAL, REMOTE and MERGED; the window opens on the
    // merge page with the first pane focused.
    QTemporaryDir folder;
    // Returns the file's full path. The local QFile closes on return, so the content is on disk
    // before the probe starts.
    const auto write = [&folder](const char* name, const QByteArray& content) {
        QFile file(QDir(folder.path()).filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    };
    const QString base = write("base", "a\nb\nc\n");
    const QString local = write("local", "a\nours\nc\n");
    const QString remote = write("remote", "a\ntheirs\nc\n");
    // The file as git leaves it after a conflict, with both sides between markers.
    const QString merged = write("merged", "a\n<<<<<<< ours\nours\n=======\ntheirs\n>>>>>>> theirs\nc\n");
    // With the focus on the "Ours" pane, Alt+Right takes the right-hand side, "theirs", for the
    // one conflict, and Ctrl+S saves and asks to exit with code 0.
    const test::ProbeResult result = Run("focus\nkey Alt+Right\nkey Ctrl+S\n", {QStringLiteral("merge"), base, local, remote, merged});
    EXPECT_EQ(result.Error, QString());
    const QStringList lines = QString::fromUtf8(result.Output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << result.Output.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("{\"name\":\"Ours\",\"class\":\"RowTextArea\""))) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("ExitRequested 0"));
    QFile saved(merged);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The markers must be gone and the common lines a and c kept, with nothing of "ours" left.
    EXPECT_EQ(saved.readAll(), QByteArray("a\ntheirs\nc\n"));
}

// Pull request 7 of a fake service, one iteration that changes a.txt, and a clone of its
// target branch.
class WindowPullRequestProbe : public testing::Test
{
protected:
    // The base commit is made before the branch, so `m_base` and `m_head` become the two ends of
    // the iteration. Both ids are later written into the service's JSON.
    WindowPullRequestProbe()
    {
        m_server.WriteFile(QStringLiteral("a.txt"), "a\n");
        m_base = m_server.CommitFile(QStringLiteral("b.txt"), "b\n", QStringLiteral("main"));
        m_server.Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature")});
        m_head = m_server.CommitFile(QStringLiteral("a.txt"), "a 1\n", QStringLiteral("iteration 1"));
        m_clone = m_server.CreateHostedClone(QStringLiteral("clone"), QStringLiteral("https://fake.test/org/repo.git"), m_base);
        // Checking out a commit id detaches HEAD, so the clone stands on the target commit and on
        // no branch.
        m_server.GitIn(m_clone, {QStringLiteral("checkout"), QStringLiteral("-q"), m_base});
    }

    // The window on the clone with the service, whose signed-in user is `me` (JSON) and
    // whose provider id is `providerId`, with the probe's `options`.
    test::ProbeResult Run(const QByteArray& script, const char* me = R"({"id": "ann", "displayName": "Ann Lee"})", QStringList options = {},
                          const QString& providerId = QStringLiteral("fake"))
    {
        // Lives for this call alone: each run starts with fresh settings, and the folder is
        // removed once the result has been captured.
        QTemporaryDir data;
        const QString service = data.filePath(QStringLiteral("service.json"));
        QFile file(service);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The placeholders are filled in one pass, so a percent sign in a value is not expanded
        // again. `me` goes in without quotes, which lets it be an object or `null`. The target
        // commit and the merge base are both `m_base`.
        file.write(QStringLiteral(R"({"id": "%4", "me": %3, "pullRequests": [{"number": 7, "title": "Longer a", "sourceBranch": "feature",
            "iterations": [{"sourceCommit": "%2", "targetCommit": "%1", "mergeBaseCommit": "%1"}]}]})")
                       .arg(m_base, m_head, QString::fromUtf8(me), providerId)
                       .toUtf8());
        // Flushes the JSON to disk; the probe is another process and could otherwise read an
        // incomplete file.
        file.close();
        const test::ProbeResult result = test::RunProbe(
            QStringList{QStringLiteral("ui"), QStringLiteral("--window"), QStringLiteral("--fake-provider"), service, QStringLiteral("--data"), data.path()}
                + options + QStringList{QStringLiteral("--"), QStringLiteral("-C"), m_clone},
            script);
        // Checked here so that the tests built on `Run` and `Dumps` need not repeat it.
        EXPECT_EQ(result.Error, QString());
        return result;
    }

    // As `Run`; the lines that `dump` printed.
    std::vector<Json> Dumps(const QByteArray& script, const char* me = R"({"id": "ann", "displayName": "Ann Lee"})", QStringList options = {})
    {
        const test::ProbeResult result = Run(script, me, std::move(options));
        std::vector<Json> lines;
        for (const QByteArray& line : result.Output.split('\n')) {
            // A dumped line is a JSON object, so the opening brace tells it from the other output,
            // which is dropped.
            if (line.startsWith('{'))
                lines.push_back(Json::parse(line.toStdString()));
        }
        return lines;
    }

private:
    test::TestRepository m_server;
    QString m_base;
    QString m_head;
    QString m_clone;
};

// The Windows look's title bar shows the avatar; the macOS look's sidebar card shows the
// avatar and the name (as plain text).
TEST_F(WindowPullRequestProbe, TheLookShowsWhoIsSignedInToTheActivePullRequest)
{
    struct Case
    {
        const char* Name;
        QStringList Options;
        const char* Place;
        const char* Me;
        bool Shown;
        // The names of the place's children in dump order; the last one shows `Text`.
        std::vector<std::string> Children;
        // `nullptr` becomes JSON null and "" an empty string, and the two are not equal. For an
        // unknown user the avatar has a null text and the name label an empty one.
        Json Text;
    };
    const QStringList mac = {QStringLiteral("--look"), QStringLiteral("mac")};
    // The macOS name contains markup characters, which have to come back unchanged.
    const Case cases[] = {
        {"a known user in the Windows look", {}, "AvatarSlot", R"({"id": "ann", "displayName": "Ann Lee"})", true, {"Avatar"}, "Ann Lee"},
        {"an unknown user in the Windows look", {}, "AvatarSlot", "null", false, {"Avatar"}, nullptr},
        {"a known user in the macOS look", mac, "IdentityBar", R"({"id": "ann", "displayName": "Ann <b>Lee</b> & co"})", true,
         {"Avatar", "IdentityName"}, "Ann <b>Lee</b> & co"},
        {"an unknown user in the macOS look", mac, "IdentityBar", "null", false, {"Avatar", "IdentityName"}, ""},
    };
    for (const Case& c : cases) {
        const QByteArray place(c.Place);
        // The same place is dumped before and after the pull request opens, so a single run shows
        // both states.
        const std::vector<Json> lines = Dumps("dump " + place + "\nopen-pr 7\ndump " + place + "\n", c.Me, c.Options);
        // A dump prints the place itself and then its children. With two children `half` is 3, so
        // six lines are expected and the second dump starts at index 3.
        const size_t half = c.Children.size() + 1;
        ASSERT_EQ(lines.size(), 2 * half) << c.Name;
        // Holds for the known users too: the identity appears with the pull request and not at
        // start-up.
        EXPECT_EQ(lines[0]["visible"], false) << c.Name << ": no pull request, no user";
        EXPECT_EQ(lines[half]["visible"], c.Shown) << c.Name;
        for (size_t child = 0; child < c.Children.size(); ++child)
            EXPECT_EQ(lines[half + 1 + child]["name"], c.Children[child]) << c.Name;
        // The last line of the second dump is the last child, the one that carries the text.
        EXPECT_EQ(lines.back()["text"], c.Text) << c.Name;
    }
}

// A pull request's tab names its service in the badge before the number: "GH" on dark grey
// for GitHub, "AZ" on blue for Azure DevOps.
TEST_F(WindowPullRequestProbe, ThePullRequestsTabShowsItsServicesBadge)
{
    const struct
    {
        QString ProviderId;
        // Holds the JSON form with its quotes, because the check compares it with `dump()`, which
        // writes a string quoted.
        QByteArray Badge;
        QByteArray Fill;
    } cases[] = {
        {QStringLiteral("github"), "\"GH\"", "#FF3A3A40"},
        {QStringLiteral("azure-devops"), "\"AZ\"", "#FF1F6FD1"},
    };
    for (const auto& c : cases) {
        // The user is spelled out, although it equals the default, because the provider id is the
        // last parameter.
        const test::ProbeResult result = Run("open-pr 7\ndump KindBadge\npixel KindBadge 8 2\n", R"({"id": "ann", "displayName": "Ann Lee"})", {},
                                             c.ProviderId);
        // Trimming removes the final newline, which would otherwise add an empty third entry.
        const QList<QByteArray> lines = result.Output.trimmed().split('\n');
        ASSERT_EQ(lines.size(), 2) << result.Output.toStdString();
        const Json badge = Json::parse(lines[0].toStdString());
        EXPECT_EQ(badge["visible"], true) << c.ProviderId.toStdString();
        EXPECT_EQ(QByteArray::fromStdString(badge["text"].dump()), c.Badge) << c.ProviderId.toStdString();
        EXPECT_EQ(lines[1], c.Fill) << c.ProviderId.toStdString();
    }
}

TEST_F(WindowPullRequestProbe, AReviewSectionTakesThePlaceOfTheFilesAndTheDiff)
{
    // The part that holds the files (the file list and the diff, or the diff alone).
    const struct
    {
        // Options for the probe; the empty list leaves the default look.
        QStringList Options;
        std::string Files;
    } looks[] = {{{}, "FilesSplitter"}, {{QStringLiteral("--look"), QStringLiteral("mac")}, "DiffAreaPart"}};
    for (const auto& look : looks) {
        const QByteArray files = QByteArray::fromStdString(look.Files);
        // Shows the "Threads" section and dumps four parts, then goes back to "Files" and dumps
        // the two that should have swapped. One run covers both directions, so a part that fails
        // to come back is noticed.
        const std::vector<Json> lines =
            Dumps("open-pr 7\nrun ActiveDocument.ShowSectionCommand \"Threads\"\n"
                  "dump " + files + "\ndump ReviewSectionsSlot\ndump CompareBarPart\ndump StatusBarPart\n"
                  "run ActiveDocument.ShowSectionCommand \"Files\"\ndump " + files + "\ndump ReviewSectionsSlot\n",
                  R"({"id": "ann", "displayName": "Ann Lee"})", look.Options);
        std::vector<std::pair<std::string, bool>> shown;
        for (const Json& line : lines) {
            const std::string name = line["name"].get<std::string>();
            // A dump also prints the children of a part, so only the lines of the four named parts
            // are kept, in the order of the script.
            if (name == look.Files || name == "ReviewSectionsSlot" || name == "CompareBarPart" || name == "StatusBarPart")
                shown.emplace_back(name, line["visible"].get<bool>());
        }
        // The files and the review sections trade places, while the compare bar and the status bar
        // stay visible beside the section. Comparing the whole list also catches a missing or
        // doubled line.
        EXPECT_EQ(shown, (std::vector<std::pair<std::string, bool>>{{look.Files, false}, {"ReviewSectionsSlot", true},
                                                                   {"CompareBarPart", true}, {"StatusBarPart", true},
                                                                   {look.Files, true}, {"ReviewSectionsSlot", false}}))
            << look.Files;
    }
}

TEST(WindowRulesProbe, PrintsThePlacementARecordRestores)
{
    struct Case
    {
        const char* Saved;
        const char* Output;
    };
    // Without a record the window keeps its default. The second record starts at x=1920, the left
    // edge of the second screen, and its 800x500 is raised to 900x560. The third starts at x=3200,
    // just past that screen's right edge (1920 + 1280), and is refused. The last has a width of
    // 1e9 and is refused although its corner is on a screen.
    const Case cases[] = {
        {nullptr, "keep\n"},
        {R"({"x":1920,"y":5,"width":800,"height":500,"maximized":true})", "restore x=1920 y=5 w=900 h=560 maximized=true\n"},
        {R"({"x":3200,"y":5,"width":1000,"height":700,"maximized":false})", "keep\n"},
        {R"({"x":10,"y":5,"width":1e9,"height":700,"maximized":false})", "keep\n"},
    };
    for (const Case& c : cases) {
        // Two screens side by side, written as x,y,width,height and separated by a semicolon.
        QStringList arguments{QStringLiteral("placement"), QStringLiteral("--screens"), QStringLiteral("0,0,1920,1040;1920,0,1280,1024")};
        // A null record leaves out `--saved` altogether, which differs from passing an empty one.
        if (c.Saved)
            arguments << QStringLiteral("--saved") << QString::fromUtf8(c.Saved);
        const test::ProbeResult result = test::RunProbe(arguments);
        EXPECT_EQ(result.Output, QByteArray(c.Output)) << (c.Saved ? c.Saved : "none");
        EXPECT_EQ(result.ExitCode, 0);
    }
}

TEST(WindowRulesProbe, PrintsTheRestartLine)
{
    QTemporaryDir folder;
    const test::ProbeResult line = test::RunProbe(
        {QStringLiteral("restart-line"), QStringLiteral("--cwd"), folder.path(), QStringLiteral("--"), QStringLiteral("-C"),
         QStringLiteral("sub dir"), QStringLiteral("pr"), QStringLiteral("12")});
    // The relative "sub dir" is resolved against `--cwd`, since a restarted process may begin in
    // another folder. The blank in the path makes quotes necessary, and the probe prints the line
    // as an escaped string, hence the backslashes.
    EXPECT_EQ(QString::fromUtf8(line.Output), QStringLiteral("line \"-C \\\"%1/sub dir\\\" pr 12\"\n").arg(folder.path()));
    const test::ProbeResult merge = test::RunProbe({QStringLiteral("restart-line"), QStringLiteral("--merge"), QStringLiteral("--"), QStringLiteral("merge")});
    // A merge session yields no restart line.
    EXPECT_EQ(merge.Output, QByteArray("none\n"));
}

} // namespace
} // namespace velmor
