// The real `velmor` executable at the edges of its process: an output file that is a FIFO,
// a device or a descriptor, standard output on a full disk, a suggestions file that
// cannot be read, and a user without HOME.

#include "VelmorRun.h"

#include "common/Fixtures.h"
#include "common/Printers.h"
#include "common/TestRepository.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace velmor {
namespace {

const QString VelmorPath = QStringLiteral(VELMOR_EXECUTABLE_PATH);

QByteArray SuggestionsSchema()
{
    return test::ReadFixture(QStringLiteral("Agents/suggestions.schema.json"));
}

// Runs the shell command line `script` in the sandbox, with velmor as $0.
test::VelmorResult Shell(const test::VelmorSandbox& sandbox, const QString& script, const QStringList& arguments = {})
{
    return sandbox.Run(QStringList{QStringLiteral("-c"), script, VelmorPath} + arguments, QStringLiteral("sh"));
}

mode_t TypeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

TEST(VelmorOutputTest, AFifoIsWrittenInPlaceForItsReader)
{
    const test::VelmorSandbox sandbox;
    const QString fifo = QDir(sandbox.WorkingFolder()).filePath(QStringLiteral("out.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The reader is there before velmor opens the FIFO, and never blocks the test.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);

    const test::VelmorResult result = sandbox.Run({QStringLiteral("schema"), QStringLiteral("suggestions"), QStringLiteral("-o"), fifo});
    QByteArray received(1 << 16, '\0');
    const ssize_t count = ::read(reader, received.data(), static_cast<size_t>(received.size()));
    ::close(reader);
    received.truncate(count < 0 ? 0 : count);

    EXPECT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    EXPECT_EQ(result.Error, QString());
    EXPECT_EQ(received, SuggestionsSchema());
    EXPECT_EQ(TypeOf(fifo), static_cast<mode_t>(S_IFIFO));
}

TEST(VelmorOutputTest, ADeviceStaysADevice)
{
    const test::VelmorSandbox sandbox;
    // A node of the null device of its own, so that a failure cannot replace /dev/null.
    const QString device = QDir(sandbox.WorkingFolder()).filePath(QStringLiteral("null"));
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "Making a device node needs root.";

    const test::VelmorResult result = sandbox.Run({QStringLiteral("schema"), QStringLiteral("suggestions"), QStringLiteral("-o"), device});
    EXPECT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    EXPECT_EQ(result.Error, QString());
    EXPECT_EQ(TypeOf(device), static_cast<mode_t>(S_IFCHR));
}

TEST(VelmorOutputTest, ADescriptorLinkWritesToWhatTheDescriptorIs)
{
    // Standard output of a run is a pipe to the test.
    for (const QString& link : {QStringLiteral("/dev/stdout"), QStringLiteral("/dev/fd/1"), QStringLiteral("/proc/self/fd/1")}) {
        SCOPED_TRACE(link.toStdString());
        const test::VelmorSandbox sandbox;
        const test::VelmorResult result = sandbox.Run({QStringLiteral("schema"), QStringLiteral("suggestions"), QStringLiteral("-o"), link});
        EXPECT_EQ(result.ExitCode, 0) << result.Error.toStdString();
        EXPECT_EQ(result.Error, QString());
        EXPECT_EQ(result.Output, SuggestionsSchema());
    }

    // Appended where the shell appends, not put in the file's place.
    const test::VelmorSandbox sandbox;
    const QString file = QDir(sandbox.WorkingFolder()).filePath(QStringLiteral("log.txt"));
    QFile existing(file);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("before\n");
    existing.close();
    const test::VelmorResult appended =
        Shell(sandbox, QStringLiteral("exec \"$0\" schema suggestions -o /dev/stdout >>\"$1\""), {file});
    EXPECT_EQ(appended.ExitCode, 0) << appended.Error.toStdString();
    EXPECT_EQ(test::ReadFileBytes(file), "before\n" + SuggestionsSchema());
}

TEST(VelmorOutputTest, AFullDiskFailsEveryCommandWithOneSentence)
{
    test::TestRepository repository;
    repository.CommitFile(QStringLiteral("a.txt"), "one\n", QStringLiteral("first"));
    repository.WriteFile(QStringLiteral("a.txt"), "two\n");
    test::VelmorSandbox sandbox;
    const test::VelmorResult context =
        sandbox.Run({QStringLiteral("review-context"), QStringLiteral("--local"), QStringLiteral("-C"), repository.Path()});
    ASSERT_EQ(context.ExitCode, 0) << context.Error.toStdString();
    const QByteArray snapshot = context.Output.mid(context.Output.indexOf("\"snapshot\": \"") + 13, 16);

    const struct
    {
        QStringList Arguments;
        QByteArray Input;
        QString Error; // what standard error holds before the lost output is reported
    } rows[] = {
        {{"schema", "review-context"}, {}, {}},
        {{"skill", "print", "--agent", "generic"}, {}, {}},
        {{"--help"}, {}, {}},
        {{"review-context", "--local", "-C", repository.Path()}, {}, {}},
        {{"suggest", "--local", "-C", repository.Path()},
         R"({"snapshot": ")" + snapshot + R"(", "source": {"id": "a"}, "suggestions": []})",
         QStringLiteral("Saved 0 private notes; they show when you open %1 in Velmor.\n").arg(repository.Path())},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Arguments.join(QLatin1Char(' ')).toStdString());
        sandbox.SetInput(row.Input);
        const test::VelmorResult result = Shell(sandbox, QStringLiteral("exec \"$0\" \"$@\" >/dev/full"), row.Arguments);
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Error, row.Error + QStringLiteral("Could not write to standard output: No space left on device.\n"));
    }
}

TEST(VelmorSuggestFileTest, ASuggestionsFileThatCannotBeReadIsToldAsSuch)
{
    const test::VelmorSandbox sandbox;
    const QString folder = sandbox.WorkingFolder();
    const QString missing = QDir(folder).filePath(QStringLiteral("missing.json"));
    const struct
    {
        QString File;
        QString Reason;
    } rows[] = {
        {folder, QStringLiteral("Is a directory")},
        {missing, QStringLiteral("No such file or directory")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.File.toStdString());
        const test::VelmorResult result = sandbox.Run({QStringLiteral("suggest"), QStringLiteral("--local"), QStringLiteral("--file"), row.File});
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Output, QByteArray());
        EXPECT_EQ(result.Error, QStringLiteral("Could not read the suggestions from '%1': %2.\n").arg(row.File, row.Reason));
    }
}

// Runs the command as another user, without HOME or XDG_CONFIG_HOME, from "/".
test::VelmorResult RunAsUserWithoutHome(uid_t user, const QStringList& command)
{
    test::VelmorSandbox sandbox;
    sandbox.SetWorkingFolder(QStringLiteral("/"));
    const QString id = QString::number(user);
    return sandbox.Run(QStringList{QStringLiteral("--reuid=") + id, QStringLiteral("--regid=") + id, QStringLiteral("--clear-groups"),
                                   QStringLiteral("env"), QStringLiteral("-u"), QStringLiteral("HOME"), QStringLiteral("-u"),
                                   QStringLiteral("XDG_CONFIG_HOME")}
                           + command,
                       QStringLiteral("setpriv"));
}

// Why velmor cannot run as that user here, or nothing: only root can switch users, and a
// build in a private folder is out of another user's reach.
std::optional<std::string> CannotRunAs(uid_t user)
{
    if (::geteuid() != 0)
        return "Running as another user needs root.";
    if (RunAsUserWithoutHome(user, {QStringLiteral("test"), QStringLiteral("-x"), VelmorPath}).ExitCode != 0)
        return "Another user cannot run the built velmor here.";
    return std::nullopt;
}

TEST(VelmorHomeTest, WithoutHomeTheHomeFolderComesFromThePasswordDatabase)
{
    // "nobody" has a home folder in the password database that it cannot create, so
    // nothing is written anywhere; the failure names where the skill was to go.
    const struct passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr || QFileInfo::exists(QFile::decodeName(nobody->pw_dir)))
        GTEST_SKIP() << "No user nobody with a home folder that does not exist.";
    if (const std::optional<std::string> reason = CannotRunAs(nobody->pw_uid))
        GTEST_SKIP() << *reason;
    const QString skills = QFile::decodeName(nobody->pw_dir) + QStringLiteral("/.claude");

    const test::VelmorResult result = RunAsUserWithoutHome(nobody->pw_uid, {VelmorPath, QStringLiteral("skill"), QStringLiteral("install"), QStringLiteral("--agent"), QStringLiteral("claude")});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_TRUE(result.Error.startsWith(QStringLiteral("Could not install the skill: Could not create the folder '%1': ").arg(skills)))
        << result.Error.toStdString();
}

TEST(VelmorHomeTest, AUserWithoutAnyHomeFolderIsToldToSetHome)
{
    uid_t stranger = 4242;
    while (::getpwuid(stranger) != nullptr)
        ++stranger;
    if (const std::optional<std::string> reason = CannotRunAs(stranger))
        GTEST_SKIP() << *reason;
    const QString sentence = QStringLiteral(
        "HOME is not set and the password database names no home folder for this user; set HOME to your home folder.\n");
    for (const QStringList& arguments : {QStringList{"review-context", "--local"}, QStringList{"skill", "install", "--agent", "codex"}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const test::VelmorResult result = RunAsUserWithoutHome(stranger, QStringList{VelmorPath} + arguments);
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Output, QByteArray());
        EXPECT_EQ(result.Error, sentence);
    }
}

} // namespace
} // namespace velmor
