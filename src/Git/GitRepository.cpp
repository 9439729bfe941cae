/*
 * Opens a working tree by asking git for its top folder and git folder, then resolves revisions
 * and file paths against them. OpenAsync is the way in: it checks the folder, runs git and only
 * then constructs the object. Later runs go through the member TryRunAsync or RunAsync, which
 * supply the working tree as the folder: the first reports the exit code, the second throws on
 * failure.
 */
#include "Git/GitRepository.h"

#include "Foundation/ArgumentException.h"
#include "Git/CatFileBatch.h"
#include "Git/GitException.h"
#include "Git/NotARepositoryException.h"

#include "Foundation/FileNameCodec.h"

#include <QDir>

#include <sys/stat.h>

namespace velmor {

namespace {

// Paths compare as the file system does: case-sensitively on Linux.
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
constexpr Qt::CaseSensitivity PathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity PathCase = Qt::CaseSensitive;
#endif

// Joined as text: QDir takes a name that begins with ":" for a resource path.
QString FullPath(const QString& path)
{
    // cleanPath also resolves "." and ".." and drops a trailing slash, so "/a/b/../c/" becomes
    // "/a/c".
    return QDir::cleanPath(path.startsWith(QLatin1Char('/')) ? path : FileNameCodec::CurrentFolder() + QLatin1Char('/') + path);
}

bool IsFolder(const QString& path)
{
    struct stat info {};
    return ::stat(FileNameCodec::ToBytes(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

// The reader is built from the member, not the parameter, which has been moved from by then. This
// relies on m_workingTree being declared before m_objectReader.
GitRepository::GitRepository(QString workingTree, QString gitDirectory)
    : m_workingTree(std::move(workingTree))
    , m_gitDirectory(std::move(gitDirectory))
    , m_objectReader(std::make_unique<CatFileBatch>(m_workingTree))
{
}

// Defined here because the header only forward-declares CatFileBatch, and unique_ptr needs the
// complete type to delete it.
GitRepository::~GitRepository() = default;

QCoro::Task<std::shared_ptr<GitRepository>> GitRepository::OpenAsync(QString path, std::stop_token token)
{
    const QString fullPath = FullPath(path);
    // Checked before git runs, because a missing folder would otherwise surface as the plain
    // GitException of a failed start.
    if (!IsFolder(fullPath))
        throw NotARepositoryException(FileNameCodec::ForDisplay(QDir::toNativeSeparators(fullPath)) + QStringLiteral(" does not exist."));

    const QStringList arguments{QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel"), QStringLiteral("--absolute-git-dir")};
    const std::optional<QByteArray> noInput;
    const GitEnvironment environment;
    const GitResult result = co_await GitProcess::TryRunAsync(fullPath, arguments, noInput, environment, std::move(token));
    // The two paths exactly as git prints them, one per line: a folder name may begin or
    // end with blanks, and trimming them would open a sibling folder.
    QByteArray output = result.Output;
    // Only the final line feed goes. Without this, "/a\n/a/.git\n" would split into three pieces,
    // the last one empty, and fail the count below.
    if (output.endsWith('\n'))
        output.chop(1);
    const QList<QByteArray> lines = output.split('\n');
    // Bare repositories and git folders print no top level (or fail outright).
    if (result.ExitCode != 0 || lines.size() != 2 || lines[0].isEmpty() || lines[1].isEmpty())
        throw NotARepositoryException(FileNameCodec::ForDisplay(QDir::toNativeSeparators(fullPath)) + QStringLiteral(" is not inside a git working tree."));

    // The constructor is private, so make_shared could not call it.
    co_return std::shared_ptr<GitRepository>(
        new GitRepository(FullPath(FileNameCodec::ToText(lines[0])), FullPath(FileNameCodec::ToText(lines[1]))));
}

QCoro::Task<void> GitRepository::DisposeAsync()
{
    co_await m_objectReader->DisposeAsync();
}

QCoro::Task<std::optional<QString>> GitRepository::ResolveCommitAsync(QString revision, std::stop_token token)
{
    // "^{commit}" follows an annotated tag to its commit and makes git refuse a tree or blob.
    // "--end-of-options" keeps a revision that begins with "-" from being read as an option.
    const QStringList arguments{QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--quiet"),
                                QStringLiteral("--end-of-options"), revision + QStringLiteral("^{commit}")};
    const GitResult result = co_await TryRunAsync(arguments, std::move(token));
    if (result.ExitCode != 0)
        co_return std::nullopt;
    co_return QString::fromUtf8(result.Output).trimmed();
}

QCoro::Task<QString> GitRepository::RequireCommitAsync(QString revision, std::stop_token token)
{
    // The revision is passed as a copy because the error message still needs it.
    const std::optional<QString> commit = co_await ResolveCommitAsync(revision, std::move(token));
    if (!commit)
        throw GitException(QLatin1Char('\'') + revision + QStringLiteral("' is not a commit."));
    co_return *commit;
}

QString GitRepository::ResolveWorktreePath(const QString& path) const
{
    // Joined as text: QDir would take a name that begins with ":" for a resource path.
    const QString fullPath = QDir::cleanPath(path.startsWith(QLatin1Char('/')) ? path : m_workingTree + QLatin1Char('/') + path);
    // The prefix test needs exactly one slash after the root. With "/repo" it refuses
    // "/repository/x", and a root of "/" shrinks to empty so that "/x" still matches. The path is
    // already cleaned, so "../x" has become "/x" and is refused, as is the root itself.
    QString root = m_workingTree;
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    if (!fullPath.startsWith(root + QLatin1Char('/'), PathCase))
        throw ArgumentException(QLatin1Char('\'') + path + QStringLiteral("' is outside the working tree."), QStringLiteral("path"));
    return fullPath;
}

FileKind GitRepository::GetWorktreeKind(const QString& path) const
{
    struct stat info {};
    // lstat looks at the link itself, where stat would report its target. A path that does not
    // exist counts as Regular, and one outside the working tree throws.
    const bool isLink = ::lstat(FileNameCodec::ToBytes(ResolveWorktreePath(path)).constData(), &info) == 0 && S_ISLNK(info.st_mode);
    return isLink ? FileKind::Symlink : FileKind::Regular;
}

void GitRepository::RequireArgumentPath(const QString& path)
{
    if (FileNameCodec::HasUndecodableBytes(path))
        throw GitException(QStringLiteral("The file name '%1' is not valid UTF-8, so Velmor cannot hand it to git; use git itself for this file.")
                               .arg(FileNameCodec::ForDisplay(path)));
}

QString IGitRepository::Abbreviate(const QString& objectId)
{
    return objectId.size() > 7 ? objectId.left(7) : objectId;
}

const QStringList& GitRepository::RawDiffOptions()
{
    static const QStringList options{QStringLiteral("--raw"), QStringLiteral("-z"), QStringLiteral("-M"),
                                     QStringLiteral("--no-abbrev"), QStringLiteral("--no-ext-diff"), QStringLiteral("--no-textconv")};
    return options;
}

const GitEnvironment& GitRepository::LiteralPathspecEnvironment()
{
    // With this set, a file named "a*.txt" matches only itself, not "ab.txt" as well.
    static const GitEnvironment environment{{QStringLiteral("GIT_LITERAL_PATHSPECS"), QStringLiteral("1")}};
    return environment;
}

QCoro::Task<GitResult> GitRepository::TryRunAsync(QStringList arguments, std::stop_token token,
                                                  std::optional<QByteArray> standardInput, GitEnvironment environment) const
{
    co_return co_await GitProcess::TryRunAsync(m_workingTree, std::move(arguments), std::move(standardInput),
                                               std::move(environment), std::move(token));
}

QCoro::Task<QByteArray> GitRepository::RunAsync(QStringList arguments, std::stop_token token) const
{
    co_return co_await GitProcess::RunAsync(m_workingTree, std::move(arguments), std::move(token));
}

} // namespace velmor
