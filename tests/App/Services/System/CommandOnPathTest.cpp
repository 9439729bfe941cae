/*
 * Checks how the velmor command becomes reachable from a terminal. Outside Windows, adding puts a
 * symbolic link into .local/bin under HOME; on Windows it appends the program's folder to the
 * stored user PATH. The fixture moves HOME into a temporary folder, and an in-memory store stands
 * in for the stored PATH. Because IsWindows, PathVariable and UserPathStore can be set on a
 * command, both branches run on one system. The last test goes the same way through the probe
 * program.
 */
#include "App/Services/System/CommandOnPath.h"
#include "Foundation/IOException.h"
#include "Foundation/InvalidOperationException.h"
#include "Foundation/OperationCanceledException.h"

#include "common/Await.h"
#include "common/Printers.h"
#include "common/ProbeRun.h"
#include "common/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace velmor {
namespace {

using test::Await;

// The target a symbolic link holds, as written.
QString LinkTargetOf(const QString& path)
{
    // Reads the link itself without following it, so a dangling link can be read too. With an
    // error code, a missing path or a plain file gives a null string instead of an exception.
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(QFile::encodeName(path).toStdString(), error);
    return error ? QString() : QFile::decodeName(QByteArray::fromStdString(target.string()));
}

// A stored user PATH in memory, as the registry would keep it.
class FakeUserPathStore final : public IUserPathStore
{
public:
    // No value means that the user has no stored PATH at all, which is different from an empty
    // one.
    explicit FakeUserPathStore(std::optional<QString> value)
        : Value(std::move(value))
    {
    }
    std::optional<QString> Read() override { return Value; }
    void Write(const QString& value) override
    {
        Value = value;
        // Counting shows a write that stores the same text again, which the value alone would
        // hide.
        ++Writes;
    }

    std::optional<QString> Value;
    int Writes = 0;
};

// Every test gets a new instance and with it a temporary folder of its own, so no link or file
// carries over to another test.
class CommandOnPathTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works with an invalid
        // folder.
        ASSERT_TRUE(m_root.isValid());
        // Has to come before a command is used, because the link folder is derived from HOME.
        m_environment.Set("HOME", Home());
    }

    // Only a path: the folder is not created here, so a test can see whether adding created
    // anything below it.
    QString Home() const { return m_root.filePath(QStringLiteral("home")); }
    QString LinkPath() const { return Home() + QStringLiteral("/.local/bin/velmor"); }
    // A program file at the given path under the temporary folder.
    QString MakeProgram(const QString& relativePath) const
    {
        const QString path = m_root.filePath(relativePath);
        // The parent folders must exist first, as opening a file for writing does not create them.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // No execute permission is set; the lookups in these tests go by the name and the kind of
        // the entry.
        file.write("#!/bin/sh\n");
        return path;
    }
    CommandOnPath Command(std::optional<QString> executable) const
    {
        CommandOnPath command = CommandOnPath::ForThisComputer(std::move(executable));
        // Replaces the real PATH, so a velmor installed on the machine running the tests cannot
        // change an answer.
        command.PathVariable = QStringLiteral("/nonexistent");
        return command;
    }

    QTemporaryDir m_root;
    test::ScopedEnvironment m_environment;
};

TEST_F(CommandOnPathTest, AddingLinksVelmorIntoTheLocalBinFolderUnlessSomethingElseIsThere)
{
    const QString program = MakeProgram(QStringLiteral("opt/my tools/velmor"));
    const QString other = MakeProgram(QStringLiteral("opt/old/velmor"));
    // The prepare step puts something at the link's place before the add, and fails tells whether
    // the add must refuse to touch it.
    struct Row
    {
        const char* name;
        std::function<void()> prepare;
        bool fails;
    };
    // Returns the preparation instead of doing it, because the link may only be made after the
    // home folder has been cleared for its row. The target is captured by value and so outlives
    // this call.
    const auto linkTo = [this](const QString& target) {
        return [this, target] {
            QDir().mkpath(QFileInfo(LinkPath()).absolutePath());
            ASSERT_TRUE(QFile::link(target, LinkPath()));
        };
    };
    const Row rows[] = {
        {"a new link, its folders created", [] {}, false},
        {"a link to the program already", linkTo(program), false},
        {"a link to another program is replaced", linkTo(other), false},
        {"a dangling link is replaced", linkTo(QStringLiteral("/nonexistent/velmor")), false},
        {"a file is left as it is", [&] { QDir().mkpath(QFileInfo(LinkPath()).absolutePath()); QFile::copy(other, LinkPath()); }, true},
        {"a folder is left as it is", [&] { QDir().mkpath(LinkPath()); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts without a home folder, so the first one also shows that missing folders
        // are created. Clearing after the preparation would remove what was just set up.
        QDir(Home()).removeRecursively();
        row.prepare();
        const CommandOnPath command = Command(program);
        if (row.fails) {
            try {
                Await(command.AddAsync({}));
                ADD_FAILURE() << "Adding did not fail.";
            } catch (const IOException& failure) {
                EXPECT_EQ(failure.Message(), LinkPath() + QStringLiteral(" already exists and is not a link to Velmor, so it was left as it is."));
            }
            // A refused add must leave the entry in place and must not swap it for a link.
            EXPECT_FALSE(QFileInfo(LinkPath()).isSymLink());
            EXPECT_TRUE(QFileInfo::exists(LinkPath()));
            continue;
        }
        Await(command.AddAsync({}));
        // The link holds the program's path as it was given, blank included.
        EXPECT_EQ(LinkTargetOf(LinkPath()), program);
    }
}

TEST_F(CommandOnPathTest, AddingWithoutAnExecutablePathFailsAndCannotBeOffered)
{
    const CommandOnPath command = Command(std::nullopt);
    EXPECT_FALSE(command.CanAdd());
    try {
        Await(command.AddAsync({}));
        ADD_FAILURE() << "Adding did not fail.";
    } catch (const InvalidOperationException& failure) {
        EXPECT_EQ(failure.Message(), QStringLiteral("This program's path is unknown."));
    }
    // The missing path is noticed before any folder is created.
    EXPECT_FALSE(QFileInfo::exists(Home() + QStringLiteral("/.local")));
    // No file is made for this path: CanAdd asks only whether a path is known.
    EXPECT_TRUE(Command(QStringLiteral("/opt/velmor/velmor")).CanAdd());
}

TEST_F(CommandOnPathTest, AStopRequestedBeforehandCancelsTheAdd)
{
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(Await(Command(MakeProgram(QStringLiteral("velmor"))).AddAsync(stop.get_token())), OperationCanceledException);
    // The stop is honoured before the first change on disk, so not even the folder is there.
    EXPECT_FALSE(QFileInfo::exists(Home() + QStringLiteral("/.local")));
}

TEST_F(CommandOnPathTest, IsOnPathLooksForAFileNamedVelmorInEachPathFolder)
{
    const QString program = MakeProgram(QStringLiteral("bin one/velmor"));
    MakeProgram(QStringLiteral("exe/velmor.exe"));
    // A folder and a dangling link, both with the right name, to show that the name alone is not
    // enough.
    QDir().mkpath(m_root.filePath(QStringLiteral("folder/velmor")));
    QDir().mkpath(m_root.filePath(QStringLiteral("dangling")));
    QFile::link(QStringLiteral("/nonexistent/velmor"), m_root.filePath(QStringLiteral("dangling/velmor")));
    const QString root = m_root.path();
    struct Row
    {
        const char* name;
        QString path;
        bool windows;
        bool expected;
    };
    // The first row splits into /usr/bin, an empty entry, the folder with a blank on each side,
    // and /bin. The empty entry is passed over and the outer blanks are cut, but the blank inside
    // "bin one" has to stay. The exe folder appears twice: velmor.exe counts only under the
    // Windows rules.
    const Row rows[] = {
        {"a folder among others, with blanks around it", QStringLiteral("/usr/bin:: ") + root + QStringLiteral("/bin one :/bin"), false, true},
        {"no folder holds it", QStringLiteral("/usr/bin:") + root + QStringLiteral("/exe"), false, false},
        {"a folder named velmor is no command", root + QStringLiteral("/folder"), false, false},
        {"a dangling link is no command", root + QStringLiteral("/dangling"), false, false},
        {"on Windows velmor.exe in a folder split at semicolons", QStringLiteral("C:\\Windows;") + root + QStringLiteral("/exe"), true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CommandOnPath command = Command(program);
        command.PathVariable = row.path;
        // Switches both the separator, from colon to semicolon, and the file name that is looked
        // for.
        command.IsWindows = row.windows;
        EXPECT_EQ(command.IsOnPath(), row.expected);
    }
}

TEST_F(CommandOnPathTest, AfterAddingTheLinkFolderOnThePathHoldsTheCommand)
{
    const QString program = MakeProgram(QStringLiteral("opt/velmor"));
    CommandOnPath command = Command(program);
    command.PathVariable = command.LinkDirectory();
    // The same object answers false here and true after the add, so IsOnPath looks at the folders
    // anew on each call.
    EXPECT_FALSE(command.IsOnPath());
    Await(command.AddAsync({}));
    EXPECT_TRUE(command.IsOnPath());
}

TEST_F(CommandOnPathTest, TheLinkFolderAndTheDescriptionFollowTheSystem)
{
    CommandOnPath command = Command(QStringLiteral("/opt/velmor/velmor"));
    EXPECT_EQ(command.LinkDirectory(), Home() + QStringLiteral("/.local/bin"));
    EXPECT_EQ(command.Description(), QStringLiteral("Links velmor into %1/.local/bin, which most shells search.").arg(Home()));
    command.IsWindows = true;
    EXPECT_EQ(command.Description(), QStringLiteral("Adds Velmor's folder to your PATH, for terminals opened from now on."));
    // Under the Windows rules a known program path is not enough: without a store there is nowhere
    // to write. A store without a value is enough.
    EXPECT_FALSE(command.CanAdd());
    command.UserPathStore = std::make_shared<FakeUserPathStore>(std::nullopt);
    EXPECT_TRUE(command.CanAdd());
}

TEST(CommandOnPathWithFolderTest, AppendsTheFolderUnlessAnEntryAlreadyNamesIt)
{
    test::ScopedEnvironment environment;
    // Lets the row with %VELMOR_TOOLS% expand to the very folder that is being added.
    environment.Set("VELMOR_TOOLS", QStringLiteral("C:\\Prog"));
    struct Row
    {
        const char* name;
        std::optional<QString> value;
        // No value means that the folder is already there and nothing needs writing.
        std::optional<QString> expected;
    };
    // Quotes, outer blanks, a closing slash, letter case and variables are evened out only for the
    // comparison; existing entries keep their spelling in the result. Whole entries are compared,
    // so C:\Program Files does not count as C:\Prog although it starts with the same letters.
    const Row rows[] = {
        {"trailing separators go, one is added", QStringLiteral("C:\\Tools;;"), QStringLiteral("C:\\Tools;C:\\Prog")},
        {"no value", std::nullopt, QStringLiteral("C:\\Prog")},
        {"an empty value", QString(), QStringLiteral("C:\\Prog")},
        {"in double quotes", QStringLiteral("C:\\Tools;\"C:\\Prog\""), std::nullopt},
        {"with a trailing backslash", QStringLiteral("C:\\Prog\\;C:\\Tools"), std::nullopt},
        {"with a trailing slash and blanks", QStringLiteral("C:\\Tools; C:\\Prog/ "), std::nullopt},
        {"in another letter case", QStringLiteral("c:\\PROG"), std::nullopt},
        {"through a variable", QStringLiteral("C:\\Tools;%VELMOR_TOOLS%"), std::nullopt},
        {"an unknown variable stays as written", QStringLiteral("%VELMOR_UNSET_VARIABLE%"), QStringLiteral("%VELMOR_UNSET_VARIABLE%;C:\\Prog")},
        {"a longer folder is another folder", QStringLiteral("C:\\Program Files"), QStringLiteral("C:\\Program Files;C:\\Prog")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CommandOnPath::WithFolder(row.value, QStringLiteral("C:\\Prog")), row.expected);
    }
}

TEST(CommandOnPathUserPathTest, TheStoredPathIsWrittenOnlyWhenItLacksTheFolderAndCountsForIsOnPath)
{
    // The test keeps its own pointer to the store, so it can look at the value and the number of
    // writes while the command uses it.
    const auto store = std::make_shared<FakeUserPathStore>(QStringLiteral("C:\\Tools;"));
    // Filled in by position, so a new field in the middle would shift the values after it.
    CommandOnPath command{QStringLiteral("C:\\Prog\\velmor.exe"), QStringLiteral("C:\\Windows"), QStringLiteral("C:\\Users\\ada"), true, store};
    // Neither the process's PATH nor the stored one names C:\Prog yet.
    EXPECT_FALSE(command.IsOnPath());

    Await(command.AddAsync({}));
    EXPECT_EQ(store->Value, QStringLiteral("C:\\Tools;C:\\Prog"));
    EXPECT_EQ(store->Writes, 1);
    // The process's PATH is as it was; the stored one now holds the folder.
    EXPECT_TRUE(command.IsOnPath());

    Await(command.AddAsync({}));
    // The folder is found the second time, so the store is not written again, not even with the
    // same text.
    EXPECT_EQ(store->Writes, 1);

    // A copy, so the changed path does not affect the first command. A bare file name has no
    // folder part that could be added.
    CommandOnPath noFolder = command;
    noFolder.ExecutablePath = QStringLiteral("velmor.exe");
    try {
        Await(noFolder.AddAsync({}));
        ADD_FAILURE() << "Adding did not fail.";
    } catch (const InvalidOperationException& failure) {
        EXPECT_EQ(failure.Message(), QStringLiteral("velmor.exe has no folder."));
    }
    CommandOnPath noStore = command;
    // Clears the pointer in this copy only.
    noStore.UserPathStore.reset();
    EXPECT_THROW(noStore.AddToUserPath(QStringLiteral("C:\\Prog")), InvalidOperationException);
}

TEST_F(CommandOnPathTest, TheProbeAddsTheLinkAndReportsTheCommand)
{
    const QString program = MakeProgram(QStringLiteral("opt/velmor"));
    // The link folder goes behind the existing entries, so other programs are still found. It does
    // not exist yet, hence IsOnPath False in the first run.
    m_environment.Set("PATH", qEnvironmentVariable("PATH") + QStringLiteral(":") + Home() + QStringLiteral("/.local/bin"));
    const test::ProbeResult before = test::RunProbe({QStringLiteral("path-command"), QStringLiteral("--exe"), program});
    EXPECT_EQ(before.Output, QStringLiteral("IsOnPath False\nCanAdd True\nLinkDirectory %1/.local/bin\n"
                                            "Description Links velmor into %1/.local/bin, which most shells search.\n")
                                 .arg(Home()).toUtf8());
    const test::ProbeResult added = test::RunProbe({QStringLiteral("path-command"), QStringLiteral("--exe"), program, QStringLiteral("--add")});
    EXPECT_EQ(added.ExitCode, 0) << added.Error.toStdString();
    // Only the beginning is compared, as the add changes just the first line.
    EXPECT_TRUE(added.Output.startsWith("IsOnPath True\nCanAdd True\n")) << added.Output.toStdString();

    // Without --exe the probe does not fall back to a path of its own, so adding fails with exit
    // code 1 and the message on the error output.
    const test::ProbeResult unknown = test::RunProbe({QStringLiteral("path-command"), QStringLiteral("--add")});
    EXPECT_EQ(unknown.ExitCode, 1);
    EXPECT_EQ(unknown.Error, QStringLiteral("This program's path is unknown.\n"));
}

} // namespace
} // namespace velmor
