// The real `velmor` executable from a terminal: refusals, the parser's own errors, help,
// version, and the output file. The desktop commands open the window (tests/e2e).

#include "VelmorRun.h"

#include "App/BuildStamp.h"
#include "common/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// One command for ExpectFailuresWithOneLine. Line is written without its final newline, which the
// check adds.
struct FailureRow
{
    QStringList Arguments;
    QString Line; // all that standard error holds
};

// Each command fails with exit code 1, writes its one line on standard error and nothing
// else, and leaves the data folder and the working folder as they were.
void ExpectFailuresWithOneLine(const std::vector<FailureRow>& rows)
{
    for (const FailureRow& row : rows) {
        SCOPED_TRACE(row.Arguments.join(QLatin1Char(' ')).toStdString());
        // Each row gets a new sandbox, so the checks for empty folders see only what this one
        // command left behind.
        const test::VelmorSandbox sandbox;
        const test::VelmorResult result = sandbox.Run(row.Arguments);
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Output, QByteArray());
        // Compared whole and not searched, so a usage text or a second message after the sentence
        // fails the row.
        EXPECT_EQ(result.Error, row.Line + QLatin1Char('\n'));
        EXPECT_TRUE(QDir(sandbox.ConfigHome()).isEmpty());
        EXPECT_TRUE(QDir(sandbox.WorkingFolder()).isEmpty());
    }
}

TEST(VelmorCommandLineTest, ARefusalPrintsItsSentenceAloneAndTouchesNothing)
{
    // Some rows cover more than their sentence. "--cached" is answered in terms of "--staged", so
    // the two mean the same. "2...4" has one dot too many for an iteration range, although three
    // dots are valid between revisions. The last row names an output file, and since the working
    // folder must stay empty, the refusal has to come before that file is created.
    ExpectFailuresWithOneLine({
        {{"merge", "a", "b"},
         "merge takes no files (every conflict of the repository), or BASE LOCAL REMOTE MERGED as git mergetool passes "
         "them."},
        {{"pr", "abc"}, "'abc' is not a pull request URL or number."},
        {{"-x"}, "Unknown option '-x'. Put paths that start with '-' after '--'."},
        {{"HEAD", "--cached"}, "--staged cannot be combined with a revision."},
        {{"review-context", "--local", "--pr", "3"}, "--local cannot be combined with --pr."},
        {{"review-context", "--iterations", "2...4"}, "'2...4' is not an iteration range such as 2..4."},
        {{"suggest", "--staged", "-o", "r.json"}, "--staged reviews local changes: add --local."},
    });
}

TEST(VelmorCommandLineTest, AParserErrorPrintsTheErrorAndTheUsageOfItsCommand)
{
    // Several rows mark the edges of what is accepted. Five files for merge make the error name
    // its limit, 4. "Suggestions" and "Claude" fail on their capital letter alone. "generic" is
    // refused by skill install, though skill print takes it. After review-context, "-x" gets the
    // parser's error with usage, while on its own it gets the sentence in the test above.
    const struct
    {
        QStringList Arguments;
        const char* Named; // what the error line names
        // Searched for as a piece of the output, so most rows give only the beginning. The bare
        // skill row spells out the rest because "Usage: velmor skill" would also match the usage
        // of skill install.
        const char* Usage;
    } rows[] = {
        {{"skill"}, "subcommand", "Usage: velmor skill [OPTIONS] SUBCOMMAND"},
        {{"merge", "b", "l", "r", "m", "x"}, "4", "Usage: velmor merge"},
        {{"schema", "settings"}, "settings", "Usage: velmor schema"},
        {{"schema", "Suggestions"}, "Suggestions", "Usage: velmor schema"},
        {{"skill", "install", "--agent", "Claude"}, "Claude", "Usage: velmor skill install"},
        {{"skill", "install", "--agent", "generic"}, "generic", "Usage: velmor skill install"},
        {{"skill", "print"}, "--agent", "Usage: velmor skill print"},
        {{"review-context", "--context", "x"}, "--context", "Usage: velmor review-context"},
        {{"--ui-style", "1"}, "--ui-style", "Usage: velmor [OPTIONS]"},
        {{"inbox", "--staged"}, "--staged", "Usage: velmor inbox"},
        {{"pr", "1", "2"}, "2", "Usage: velmor pr"},
        {{"review-context", "-x"}, "-x", "Usage: velmor review-context"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Arguments.join(QLatin1Char(' ')).toStdString());
        const test::VelmorSandbox sandbox;
        const test::VelmorResult result = sandbox.Run(row.Arguments);
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Output, QByteArray());
        // Only the first line is searched. The usage below it may mention the same option or
        // argument and would hide an error line that fails to name it.
        EXPECT_TRUE(result.Error.section(QLatin1Char('\n'), 0, 0).contains(QLatin1String(row.Named))) << result.Error.toStdString();
        EXPECT_TRUE(result.Error.contains(QLatin1String(row.Usage))) << result.Error.toStdString();
        EXPECT_TRUE(QDir(sandbox.ConfigHome()).isEmpty());
    }
}

TEST(VelmorCommandLineTest, HelpShowsEveryDescriptionButNotTheLookOption)
{
    const struct
    {
        QStringList Arguments;
        // Each text has to appear in one piece, so help that wraps a long description over two
        // lines fails here.
        QStringList Texts;
    } rows[] = {
        {{"--help"},
         {"Velmor: diffs for git, GitHub and Azure DevOps.",
          "A commit to show, or a range: A..B compares two revisions, A...B compares B with the merge base of A and B.",
          "Show staged changes (the index against HEAD).", "Run as if started in this directory.",
          "Review a pull request: by URL, by number, or the checked-out branch's.",
          "Show the pull requests that need your review, across your accounts.",
          "Resolve merge conflicts three ways. As a git mergetool: merge \"$BASE\" \"$LOCAL\" \"$REMOTE\" \"$MERGED\".",
          "For review agents: print a pull request's comparison, or the local changes, as JSON, in the lines Velmor "
          "shows.",
          "For review agents: print the JSON Schema of a document exchanged with velmor.",
          "For review agents: deliver review suggestions for a pull request, or private notes on the local changes, to "
          "Velmor.",
          "For review agents: the skill that reviews a pull request into Velmor."}},
        {{"pr", "--help"}, {"The pull request's web URL or number. Without it, the pull request of the checked-out branch."}},
        {{"merge", "-h"},
         {"BASE LOCAL REMOTE MERGED, as git mergetool passes them; none to resolve every conflicted file."}},
        {{"review-context", "--help"},
         {"url|number",
          "Review the local changes instead of a pull request: the unstaged ones, or with --staged the staged ones. "
          "Notes stay on this machine.",
          "With --local: the staged changes (the index against HEAD).",
          "Cover only the changes since the iteration you last voted on.",
          "Cover the changes between two iterations, such as 2..4.", "Unchanged lines to keep around each change.",
          "Write to this file instead of standard output."}},
        {{"schema", "--help"}, {"The document: review-context, suggestions."}},
        {{"suggest", "--help"},
         {"The suggestions document (see velmor schema suggestions). Without it, or with -, standard input.",
          "Open the pull request, or the local changes, in Velmor afterwards.",
          "The source's stable id, such as claude-code, instead of the document's.",
          "The name shown on the suggestions, such as Claude, instead of the document's."}},
        {{"skill", "--help"},
         {"Install the velmor-review skill where Claude Code or Codex finds it.",
          "Print the velmor-review skill, such as for an agent without a skills directory."}},
        {{"skill", "install", "--help"},
         {"The agent: claude or codex.",
          "Install into this repository (or -C's) for everyone who clones it, running velmor from the PATH."}},
        {{"skill", "print", "--help"}, {"The agent: claude, codex, generic (any agent that can run commands)."}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Arguments.join(QLatin1Char(' ')).toStdString());
        const test::VelmorSandbox sandbox;
        const test::VelmorResult result = sandbox.Run(row.Arguments);
        EXPECT_EQ(result.ExitCode, 0);
        // Help that was asked for is a result and not an error: it goes to standard output with
        // exit code 0, while the usage after a parser error goes to standard error.
        EXPECT_EQ(result.Error, QString());
        const QString help = QString::fromUtf8(result.Output);
        for (const QString& text : row.Texts)
            EXPECT_TRUE(help.contains(text)) << text.toStdString();
        // Checked for each command's help, not only the top one. The option is still read from the
        // command line, as the "--ui-style" row of the parser test shows; it is just not
        // advertised.
        EXPECT_FALSE(help.contains(QLatin1String("ui-style")));
    }
}

TEST(VelmorCommandLineTest, VersionPrintsTheStampedVersionWithTheCommit)
{
    const test::VelmorSandbox sandbox;
    const test::VelmorResult result = sandbox.Run({QStringLiteral("--version")});
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Error, QString());
    // The test and the executable have to be built with the same stamp, or this comparison fails.
    EXPECT_EQ(QString::fromUtf8(result.Output), BuildStamp::InformationalVersion() + QLatin1Char('\n'));
    // Equality alone would accept any stamp the two share, even one without a commit. The pattern
    // asks for three numbers, a plus sign and exactly 40 lower-case hex digits, such as 1.2.3+
    // followed by a full commit id, and leaves no room for a suffix.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\+[0-9a-f]{40}\n$"))
                    .match(QString::fromUtf8(result.Output))
                    .hasMatch());
}

TEST(VelmorCommandLineTest, SchemaPrintsTheStoredSchemaExactly)
{
    for (const char* name : {"suggestions", "review-context"}) {
        SCOPED_TRACE(name);
        const test::VelmorSandbox sandbox;
        const test::VelmorResult result = sandbox.Run({QStringLiteral("schema"), QLatin1String(name)});
        EXPECT_EQ(result.ExitCode, 0);
        EXPECT_EQ(result.Error, QString());
        // For "suggestions" the fixture is Agents/suggestions.schema.json. Bytes are compared, so
        // a changed line ending or final newline also fails.
        EXPECT_EQ(result.Output, test::ReadFixture(QStringLiteral("Agents/%1.schema.json").arg(QLatin1String(name))));
    }
}

TEST(VelmorCommandLineTest, ARelativeOutputFileLandsInTheWorkingFolder)
{
    const test::VelmorSandbox sandbox;
    // The file name has no folder, so it is resolved against the directory the command runs in.
    const test::VelmorResult result =
        sandbox.Run({QStringLiteral("schema"), QStringLiteral("suggestions"), QStringLiteral("-o"), QStringLiteral("s.json")});
    EXPECT_EQ(result.ExitCode, 0);
    // The file takes the place of standard output; the document is not written to both.
    EXPECT_EQ(result.Output, QByteArray());
    EXPECT_EQ(result.Error, QString());
    // The same fixture as for standard output above: writing to a file must not change a byte.
    EXPECT_EQ(test::ReadFileBytes(QDir(sandbox.WorkingFolder()).filePath(QStringLiteral("s.json"))),
              test::ReadFixture(QStringLiteral("Agents/suggestions.schema.json")));
}

TEST(VelmorCommandLineTest, TheOutputFileIsWrittenAlsoWhenTheCommandFails)
{
    const test::VelmorSandbox sandbox;
    // The absolute path is for the checks below; the command itself gets only the relative name.
    const QString output = QDir(sandbox.WorkingFolder()).filePath(QStringLiteral("ctx.json"));
    // Neither a pull request nor --local is given and the working folder is empty, so the command
    // has nothing to compare and fails.
    const test::VelmorResult result =
        sandbox.Run({QStringLiteral("review-context"), QStringLiteral("--output"), QStringLiteral("ctx.json")});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Output, QByteArray());
    // An assertion, because QFileInfo reports size 0 for a missing file too, and the next check
    // would then pass without any file.
    ASSERT_TRUE(QFileInfo(output).isFile());
    // The file is created before the command's work fails and stays behind empty. A caller
    // therefore has to go by the exit code, not by whether the file exists.
    EXPECT_EQ(QFileInfo(output).size(), 0);
}

TEST(VelmorCommandLineTest, AnOutputFileInAMissingFolderFailsNamingItAndWritesNothing)
{
    const test::VelmorSandbox sandbox;
    // Given as an absolute path so that the error can be searched for exactly the same text.
    const QString output = QDir(sandbox.WorkingFolder()).filePath(QStringLiteral("missing/s.json"));
    const test::VelmorResult result =
        sandbox.Run({QStringLiteral("schema"), QStringLiteral("suggestions"), QStringLiteral("-o"), output});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Output, QByteArray());
    EXPECT_TRUE(result.Error.startsWith(QLatin1String("Unhandled exception: "))) << result.Error.toStdString();
    EXPECT_TRUE(result.Error.contains(output)) << result.Error.toStdString();
    // The missing folder is not created on the way to the failure either.
    EXPECT_TRUE(QDir(sandbox.WorkingFolder()).isEmpty());
}

TEST(VelmorCommandLineTest, AConfigurationFileThatIsNotJsonFailsTheCommandsThatNeedServices)
{
    const test::VelmorSandbox sandbox;
    // The configuration is read from the folder of the executable, so the test runs a copy in a
    // folder of its own. A broken file beside the built executable would disturb the other tests
    // that run it.
    const QTemporaryDir installed;
    const QString executable = QDir(installed.path()).filePath(QStringLiteral("velmor"));
    // QFile::copy also copies the permissions, so the copy can be run.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMOR_EXECUTABLE_PATH), executable));
    const QString configuration = QDir(installed.path()).filePath(QStringLiteral("appsettings.Development.json"));
    QFile file(configuration);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text stops inside the inner object, so the file exists and can be read but does not
    // parse.
    file.write("{ \"Authentication\": { \"EntraClientId\": ");
    // QFile buffers what it writes. Closing it puts the text on disk before the command starts;
    // otherwise the command might find an empty file.
    file.close();

    // The second argument runs the copy in place of the built executable.
    const test::VelmorResult failed = sandbox.Run({QStringLiteral("review-context")}, executable);
    EXPECT_EQ(failed.ExitCode, 1);
    EXPECT_EQ(failed.Output, QByteArray());
    EXPECT_TRUE(failed.Error.startsWith(QLatin1String("Unhandled exception: "))) << failed.Error.toStdString();
    EXPECT_TRUE(failed.Error.contains(configuration)) << failed.Error.toStdString();
    // Exactly one newline means that the whole failure, path included, fits on one line.
    EXPECT_EQ(failed.Error.count(QLatin1Char('\n')), 1);

    // The same broken file is still in place. The schema command must work without reading the
    // configuration, so loading it before the command is chosen would break this half of the test.
    const test::VelmorResult schema = sandbox.Run({QStringLiteral("schema"), QStringLiteral("suggestions")}, executable);
    EXPECT_EQ(schema.ExitCode, 0);
    EXPECT_EQ(schema.Output, test::ReadFixture(QStringLiteral("Agents/suggestions.schema.json")));
}

} // namespace
} // namespace velmor
