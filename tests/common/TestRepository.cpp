/*
 * Builds a temporary root with a home folder and a repository, and runs the real git there. The
 * constructor sets up the process environment that each git run inherits, so identity, dates and
 * configuration do not depend on the user's machine. Git runs go through TryGitIn, which hands
 * back the raw result; GitIn adds a test failure for a non-zero exit code, and Git does the same
 * in the main repository. Other child processes started while the object lives see the same
 * environment.
 */
#include "common/TestRepository.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace velmor::test {

namespace {

// If inherited, these would point git at another repository than the one in its working directory.
const char* const RepositorySelectingVariables[] = {
    "GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE", "GIT_OBJECT_DIRECTORY",
    "GIT_ALTERNATE_OBJECT_DIRECTORIES", "GIT_COMMON_DIR", "GIT_NAMESPACE",
};

// 2026-01-01T10:00:00+01:00, the date of every fixture commit before the first `Commit`.
constexpr qint64 BaseDateSeconds = 1767258000;

// Git reads the number as seconds since the epoch in UTC; the offset only sets the zone in which
// the date is shown.
QString GitDate(qint64 seconds)
{
    return QStringLiteral("%1 +0100").arg(seconds);
}

void WriteBytes(const QString& path, const QByteArray& content)
{
    // Creates missing parent folders, so a nested path such as "a/b.txt" can be written directly.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ADD_FAILURE() << "Cannot write " << path.toStdString();
        return;
    }
    file.write(content);
}

} // namespace

// The root path is made canonical so that it matches the paths git prints with symbolic links
// resolved.
TestRepository::TestRepository()
    : m_rootPath(QFileInfo(m_root.path()).canonicalFilePath())
{
    const QString home = Root() + QStringLiteral("/home");
    QDir().mkpath(home);
    m_environment.Set("HOME", home);
    m_environment.Unset("XDG_CONFIG_HOME");
    m_environment.Set("GIT_CONFIG_NOSYSTEM", QStringLiteral("1"));
    for (const char* name : RepositorySelectingVariables)
        m_environment.Unset(name);
    m_environment.Set("GIT_AUTHOR_NAME", QStringLiteral("Ada Tester"));
    m_environment.Set("GIT_AUTHOR_EMAIL", QStringLiteral("ada@example.com"));
    m_environment.Set("GIT_COMMITTER_NAME", QStringLiteral("Ada Tester"));
    m_environment.Set("GIT_COMMITTER_EMAIL", QStringLiteral("ada@example.com"));
    m_environment.Set("GIT_AUTHOR_DATE", GitDate(BaseDateSeconds));
    m_environment.Set("GIT_COMMITTER_DATE", GitDate(BaseDateSeconds));

    // Has to be written before the first git run, so that init already names the branch main.
    // Automatic gc and maintenance are off so that no housekeeping touches the folder while a test
    // uses or removes it.
    WriteBytes(GlobalConfigPath(),
               "[user]\n\tname = Ada Tester\n\temail = ada@example.com\n"
               "[init]\n\tdefaultBranch = main\n"
               "[gc]\n\tauto = 0\n"
               "[maintenance]\n\tauto = false\n");

    m_path = CreateRepository(QStringLiteral("repo"));
}

TestRepository::~TestRepository() = default;

QString TestRepository::Home() const
{
    return Root() + QStringLiteral("/home");
}

QString TestRepository::GlobalConfigPath() const
{
    return Home() + QStringLiteral("/.gitconfig");
}

QString TestRepository::FilePath(const QString& relativePath) const
{
    return m_path + QLatin1Char('/') + relativePath;
}

void TestRepository::WriteFile(const QString& relativePath, const QByteArray& content) const
{
    WriteBytes(FilePath(relativePath), content);
}

QString TestRepository::Commit(const QString& message)
{
    // Stages new, changed and deleted files alike, so whatever a test left in the working tree
    // joins the commit.
    Git({QStringLiteral("add"), QStringLiteral("-A")});
    ++m_commitCount;
    // Each commit is dated one minute after the one before: the first gets 1767258060, the second
    // 1767258120. Distinct dates keep the order by date clear, and the same steps give the same
    // ids on each run.
    const QString date = GitDate(BaseDateSeconds + 60 * m_commitCount);
    // Goes out of scope with the method, which brings back the base date; a commit made directly
    // through Git therefore carries the base date.
    ScopedEnvironment dates;
    dates.Set("GIT_AUTHOR_DATE", date);
    dates.Set("GIT_COMMITTER_DATE", date);
    Git({QStringLiteral("commit"), QStringLiteral("--quiet"), QStringLiteral("--allow-empty"), QStringLiteral("-m"), message});
    return Git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")});
}

QString TestRepository::CommitFile(const QString& relativePath, const QByteArray& content, const QString& message)
{
    WriteFile(relativePath, content);
    return Commit(message);
}

QString TestRepository::Git(const QStringList& arguments, const QByteArray& input) const
{
    return GitIn(m_path, arguments, input);
}

QString TestRepository::GitIn(const QString& folder, const QStringList& arguments, const QByteArray& input) const
{
    const GitRun run = TryGitIn(folder, arguments, input);
    if (run.ExitCode != 0) {
        ADD_FAILURE() << "git " << arguments.join(QLatin1Char(' ')).toStdString() << " failed (" << run.ExitCode
                      << "): " << run.Error.toStdString();
    }
    // Trimming drops the final newline but also leading blanks, so " M a.txt" becomes "M a.txt".
    // Use TryGitIn where the exact bytes matter.
    return QString::fromUtf8(run.Output).trimmed();
}

GitRun TestRepository::TryGitIn(const QString& folder, const QStringList& arguments, const QByteArray& input) const
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("git"), arguments);
    if (!process.waitForStarted()) {
        ADD_FAILURE() << "git could not be started: " << process.errorString().toStdString();
        return {-1, {}, process.errorString()};
    }
    process.write(input);
    // Commands that read standard input wait for its end, even when the input is empty.
    process.closeWriteChannel();
    // -1 waits without a time limit. QProcess collects both output channels meanwhile, so git does
    // not block on a full pipe.
    process.waitForFinished(-1);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            QString::fromUtf8(process.readAllStandardError())};
}

QString TestRepository::CreateFolder(const QString& name) const
{
    const QString path = Root() + QLatin1Char('/') + name;
    QDir().mkpath(path);
    return path;
}

QString TestRepository::CreateRepository(const QString& name, const QStringList& initOptions) const
{
    const QString path = CreateFolder(name);
    GitIn(path, QStringList{QStringLiteral("init"), QStringLiteral("--quiet")} + initOptions);
    return path;
}

QString TestRepository::CreateHostedClone(const QString& name, const QString& hostedUrl, const QString& commit) const
{
    const QString clone = CreateRepository(name);
    GitIn(clone, {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), hostedUrl});
    GitIn(clone, {QStringLiteral("config"), QStringLiteral("url.file://%1.insteadOf").arg(m_path), hostedUrl});
    // Fetching by id creates no local branch and leaves the working tree empty; the caller checks
    // out what it needs.
    GitIn(clone, {QStringLiteral("fetch"), QStringLiteral("-q"), QStringLiteral("origin"), commit});
    return clone;
}

void TestRepository::WriteScript(const QString& path, const QByteArray& script)
{
    WriteBytes(path, script);
    // A newly created file has no execute permission, so it is added here for the owner and the
    // group.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
}

} // namespace velmor::test
