/*
 * Checks the git settings that make git mergetool start this program. Everything rests on the
 * command line built from the program's path: the config snippet escapes it once more, the status
 * compares the stored command with it, and registering writes it to the global configuration. Real
 * git reads and writes a temporary configuration, so its own parser judges the quoting. One test
 * lets git mergetool settle an actual conflict, which also puts the shell's reading of the command
 * to the test.
 */
#include "App/Services/System/GitToolRegistration.h"
#include "Foundation/InvalidOperationException.h"
#include "Git/GlobalGitConfig.h"

#include "common/Await.h"
#include "common/Printers.h"
#include "common/ProbeRun.h"
#include "common/TestRepository.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;
using test::TestRepository;

// A file that cannot be opened gives empty bytes, so contents can be compared before and after
// even if the file does not exist.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteText(const QString& path, const QByteArray& content)
{
    // Truncating matters because the same file is written again for each path: the end of a longer
    // snippet would otherwise remain behind a shorter one.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// The user's global git configuration in a temporary HOME (see TestRepository).
class GitToolRegistrationTest : public testing::Test
{
protected:
    // When this variable is set, git reads the file it names instead of the one in HOME, and the
    // tests would miss the temporary configuration.
    void SetUp() override { m_environment.Unset("GIT_CONFIG_GLOBAL"); }

    GitToolRegistration Registration(std::optional<QString> executable) const
    {
        // Each registration gets a new configuration object, so two of them share nothing but the
        // file on disk.
        return GitToolRegistration(std::make_shared<GlobalGitConfig>(), std::move(executable));
    }
    void SetGlobal(const char* key, const QString& value) const
    {
        // Written by git itself, so the status tests do not depend on the registering code.
        m_fixture.GitIn(m_fixture.Root(), {QStringLiteral("config"), QStringLiteral("--global"), QLatin1String(key), value});
    }
    QString GetFromFile(const QString& file, const char* key) const
    {
        // With --file git reads nothing but that file, so a value from the global configuration
        // cannot stand in for a missing one.
        return m_fixture.GitIn(m_fixture.Root(), {QStringLiteral("config"), QStringLiteral("--file"), file, QLatin1String(key)});
    }

    test::ScopedEnvironment m_environment;
    TestRepository m_fixture;
};

TEST_F(GitToolRegistrationTest, TheCommandQuotesTheProgramAndTheFourFiles)
{
    // The program's path is quoted because of its blank. The four variables keep their plain $ so
    // that the shell fills them in when git runs the command; the quotes around them hold file
    // names with blanks together.
    EXPECT_EQ(Registration(QStringLiteral("/opt/my tools/velmor")).MergetoolCommand(),
              QStringLiteral(R"("/opt/my tools/velmor" merge "$BASE" "$LOCAL" "$REMOTE" "$MERGED")"));
    // A POSIX shell still reads \ " $ and ` inside double quotes.
    EXPECT_EQ(Registration(QStringLiteral("/opt/a\\b \"c\" $HOME `id`/velmor")).MergetoolCommand(),
              QStringLiteral(R"("/opt/a\\b \"c\" \$HOME \`id\`/velmor" merge "$BASE" "$LOCAL" "$REMOTE" "$MERGED")"));
}

TEST_F(GitToolRegistrationTest, TheSnippetReadsBackAsTheCommandWhenGitParsesIt)
{
    // The command passes through two readers, so it is escaped twice: a quote in the path becomes
    // \" for the shell and then \\\" for the config file. In such a file an unquoted # or ; starts
    // a comment, and an escaped quote does not protect it, so the third path needs quoting of its
    // own.
    const QString paths[] = {
        QStringLiteral("/opt/my tools/velmor"),
        QStringLiteral("/opt/a\\b \"c\" $HOME `id`/velmor"),
        QStringLiteral("/opt/c#;tools/velmor"),
        QStringLiteral("/opt/trailing /velmor"),
    };
    const QString file = m_fixture.Root() + QStringLiteral("/snippet.gitconfig");
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const GitToolRegistration registration = Registration(path);
        const std::optional<QString> snippet = registration.MergetoolConfig();
        ASSERT_TRUE(snippet);
        EXPECT_TRUE(snippet->startsWith(QStringLiteral("[merge]\n    tool = velmor\n[mergetool \"velmor\"]\n    cmd = ")));
        EXPECT_TRUE(snippet->endsWith(QStringLiteral("\n    trustExitCode = true")));
        WriteText(file, snippet->toUtf8());
        // The strongest check here: after git has undone the config escaping, exactly the shell
        // command must be left.
        EXPECT_EQ(GetFromFile(file, "mergetool.velmor.cmd"), registration.MergetoolCommand());
        EXPECT_EQ(GetFromFile(file, "merge.tool"), QStringLiteral("velmor"));
        EXPECT_EQ(GetFromFile(file, "mergetool.velmor.trustExitCode"), QStringLiteral("true"));
    }
    // A path without special characters gets no outer quotes, only a backslash before each inner
    // quote. The snippet ends without a line break.
    EXPECT_EQ(Registration(QStringLiteral("/opt/my tools/velmor")).MergetoolConfig(),
              QStringLiteral("[merge]\n    tool = velmor\n[mergetool \"velmor\"]\n"
                             R"(    cmd = \"/opt/my tools/velmor\" merge \"$BASE\" \"$LOCAL\" \"$REMOTE\" \"$MERGED\")"
                             "\n    trustExitCode = true"));
}

TEST_F(GitToolRegistrationTest, TheStatusTellsWhatGitMergetoolStarts)
{
    const QString program = QStringLiteral("/opt/my tools/velmor");
    // Taken from the registration itself, so the rows compare with precisely what registering
    // would store.
    const QString command = *Registration(program).MergetoolCommand();
    struct Row
    {
        const char* name;
        // For the tool and the command alike, no value means that the key is not set.
        std::optional<QString> tool;
        std::optional<QString> command;
        MergetoolStatus expected;
    };
    // The flag is true only if the tool is exactly velmor and the command equals this program's
    // own. In another letter case the tool is treated like any other and named as it is written,
    // so the text looks the same as in the first row while the flag is false. Without a command
    // the sentence ends after the colon.
    const Row rows[] = {
        {"this program", QStringLiteral("velmor"), command, {QStringLiteral("git mergetool opens Velmor."), true}},
        {"velmor from another place", QStringLiteral("velmor"), QStringLiteral("/usr/bin/velmor merge"),
         {QStringLiteral("git mergetool opens Velmor from another place: /usr/bin/velmor merge"), false}},
        {"velmor without a command", QStringLiteral("velmor"), std::nullopt,
         {QStringLiteral("git mergetool opens Velmor from another place: "), false}},
        {"velmor in another letter case", QStringLiteral("Velmor"), command, {QStringLiteral("git mergetool opens Velmor."), false}},
        {"another tool", QStringLiteral("meld"), command, {QStringLiteral("git mergetool opens meld."), false}},
        {"no tool", std::nullopt, command, {QStringLiteral("No mergetool is set, so git mergetool asks which tool to use."), false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears the keys of the row before; otherwise a row that leaves a key unset would still
        // see the old value.
        QFile::remove(m_fixture.GlobalConfigPath());
        if (row.tool)
            SetGlobal("merge.tool", *row.tool);
        if (row.command)
            SetGlobal("mergetool.velmor.cmd", *row.command);
        EXPECT_EQ(Await(Registration(program).ReadMergetoolAsync({})), row.expected);
    }
}

TEST_F(GitToolRegistrationTest, RegisteringWritesTheThreeKeysInOrderAndGitMergetoolThenStartsTheProgram)
{
    // A stand-in for the program in a folder whose name the shell would otherwise expand.
    const QString folder = m_fixture.Root() + QStringLiteral("/my tools $HOME `false` \"q\" \\ x");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/velmor");
    const QString argumentsFile = m_fixture.Root() + QStringLiteral("/arguments.txt");
    // Writes one argument per line, then settles the conflict by copying the fourth argument, the
    // REMOTE file, over the fifth, the MERGED one. The first argument is the word merge.
    TestRepository::WriteScript(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + argumentsFile.toUtf8() + "'\ncp \"$4\" \"$5\"\n");

    const GitToolRegistration registration = Registration(program);
    Await(registration.RegisterMergetoolAsync({}));
    EXPECT_EQ(Await(registration.ReadMergetoolAsync({})), (MergetoolStatus{QStringLiteral("git mergetool opens Velmor."), true}));
    // git lists the keys in file order and prints variable names in lower case, hence
    // trustexitcode. merge.tool comes last, so git is pointed at the tool only after its command
    // is in place.
    const QString listed = m_fixture.GitIn(m_fixture.Root(), {QStringLiteral("config"), QStringLiteral("--global"), QStringLiteral("--list")});
    EXPECT_TRUE(listed.endsWith(QStringLiteral("mergetool.velmor.cmd=") + *registration.MergetoolCommand()
                                + QStringLiteral("\nmergetool.velmor.trustexitcode=true\nmerge.tool=velmor")))
        << listed.toStdString();

    // A conflict for git mergetool to hand over.
    m_fixture.CommitFile(QStringLiteral("a.txt"), "base\n", QStringLiteral("base"));
    // Both branches start from the base commit and change the same line, so git cannot merge them
    // by itself.
    m_fixture.Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("side")});
    m_fixture.CommitFile(QStringLiteral("a.txt"), "side\n", QStringLiteral("side"));
    m_fixture.Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
    m_fixture.CommitFile(QStringLiteral("a.txt"), "main\n", QStringLiteral("main"));
    // The merge has to fail here; without a conflict git mergetool would have nothing to start.
    EXPECT_NE(m_fixture.TryGitIn(m_fixture.Path(), {QStringLiteral("merge"), QStringLiteral("side")}).ExitCode, 0);

    // Without --no-prompt git may wait for a key before it starts the tool.
    const test::GitRun run = m_fixture.TryGitIn(m_fixture.Path(), {QStringLiteral("mergetool"), QStringLiteral("--no-prompt")});
    EXPECT_EQ(run.ExitCode, 0) << run.Error.toStdString();
    // The output ends with a line break, and skipping empty parts drops the empty piece behind it.
    const QStringList arguments = QString::fromUtf8(ReadBytes(argumentsFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Stops the test here if the count is off, since the lines below index all five. A path split
    // at its blanks would show up as a different count or as no start at all.
    ASSERT_EQ(arguments.size(), 5) << arguments.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(arguments[0], QStringLiteral("merge"));
    // git gives the temporary files varying names with these words inside, so only the word is
    // checked.
    EXPECT_TRUE(arguments[1].contains(QStringLiteral("BASE")));
    EXPECT_TRUE(arguments[2].contains(QStringLiteral("LOCAL")));
    EXPECT_TRUE(arguments[3].contains(QStringLiteral("REMOTE")));
    EXPECT_EQ(arguments[4], QStringLiteral("a.txt"));
    // git trusted the exit code 0: the file counts as resolved, with the side's text.
    EXPECT_EQ(ReadBytes(m_fixture.FilePath(QStringLiteral("a.txt"))), "side\n");
    // Lists files that are still unmerged; an empty answer means that git has marked the conflict
    // as settled.
    EXPECT_EQ(m_fixture.Git({QStringLiteral("diff"), QStringLiteral("--name-only"), QStringLiteral("--diff-filter=U")}), QString());
}

TEST_F(GitToolRegistrationTest, WithoutAProgramPathThereIsNoCommandAndNothingIsRegistered)
{
    // Kept to show at the end that the failed registration did not change a single byte.
    const QByteArray before = ReadBytes(m_fixture.GlobalConfigPath());
    const GitToolRegistration registration = Registration(std::nullopt);
    EXPECT_EQ(registration.MergetoolCommand(), std::nullopt);
    EXPECT_EQ(registration.MergetoolConfig(), std::nullopt);
    try {
        Await(registration.RegisterMergetoolAsync({}));
        ADD_FAILURE() << "Registering did not fail.";
    } catch (const InvalidOperationException& failure) {
        EXPECT_EQ(failure.Message(), QStringLiteral("This program's path is unknown, so git could not start it."));
    }
    EXPECT_EQ(ReadBytes(m_fixture.GlobalConfigPath()), before);
}

TEST_F(GitToolRegistrationTest, TheProbeRegistersAndReportsTheStatus)
{
    const QString program = QStringLiteral("/opt/my tools/velmor");
    // The action goes last, after the program's path. The calls share nothing but the global
    // configuration, so the second status shows what the register call has stored.
    const auto probe = [&program](const char* action) {
        return test::RunProbe({QStringLiteral("mergetool"), QStringLiteral("--exe"), program, QLatin1String(action)});
    };
    EXPECT_EQ(probe("status").Output, "No mergetool is set, so git mergetool asks which tool to use.\nFalse\n");
    EXPECT_EQ(probe("register").ExitCode, 0);
    EXPECT_EQ(probe("status").Output, "git mergetool opens Velmor.\nTrue\n");
    EXPECT_EQ(probe("command").Output, R"("/opt/my tools/velmor" merge "$BASE" "$LOCAL" "$REMOTE" "$MERGED")" "\n");
    // Without a program path there is no snippet, and the probe prints null for it.
    EXPECT_EQ(test::RunProbe({QStringLiteral("mergetool"), QStringLiteral("config")}).Output, "null\n");
    // The refusal from the class reaches the caller as exit code 1 and one line on the error
    // output.
    const test::ProbeResult refused = test::RunProbe({QStringLiteral("mergetool"), QStringLiteral("register")});
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_EQ(refused.Error, QStringLiteral("This program's path is unknown, so git could not start it.\n"));
}

} // namespace
} // namespace velmor
