// Staging and index writes: whole files in and out of the index, discarding, and storing
// given bytes as a file's index entry or working-tree file.
#include "Git/GitRepository.h"

#include "Git/GitException.h"
#include "Git/GitOutput.h"
#include "Git/GitProcess.h"
#include "Git/WorktreeFiles.h"

#include <QHash>
#include <QSet>

namespace velmor {

namespace {

// Untracked paths are looked up this many at a time, so that the command line stays short.
constexpr qsizetype UntrackedLookupBatch = 100;

// The mode of a path new to the index: a regular file.
const QString NewEntryMode = QStringLiteral("100644");

// What decides how git cleans a path's line endings, as `git check-attr -z` prints it for
// one path (triples of path, attribute and value).
struct LineEndingAttributes
{
    QHash<QString, QString> Values;

    static LineEndingAttributes Parse(const QByteArray& output)
    {
        LineEndingAttributes attributes;
        const QStringList pieces = GitOutput::SplitAtNul(output, Qt::KeepEmptyParts);
        for (qsizetype i = 0; i + 2 < pieces.size(); i += 3)
            attributes.Values.insert(pieces[i + 1], pieces[i + 2]);
        return attributes;
    }

    QString Of(const QString& name) const { return Values.value(name, QStringLiteral("unspecified")); }
    bool Names(const QString& name) const
    {
        const QString value = Of(name);
        return value != QLatin1String("unspecified") && value != QLatin1String("unset");
    }
};

const QStringList LineEndingAttributeNames{QStringLiteral("text"),   QStringLiteral("crlf"),  QStringLiteral("eol"),
                                           QStringLiteral("filter"), QStringLiteral("ident"), QStringLiteral("working-tree-encoding")};

bool ConfigConvertsLineEndings(const std::optional<QString>& autoCrlf)
{
    if (!autoCrlf)
        return false;
    const QString value = autoCrlf->toLower();
    return value == QLatin1String("input") || value == QLatin1String("true") || value == QLatin1String("yes")
           || value == QLatin1String("on") || value == QLatin1String("1");
}

QStringList HashObjectArguments(const QString& path, bool applyFilters)
{
    QStringList arguments{QStringLiteral("hash-object"), QStringLiteral("-w"), QStringLiteral("--stdin")};
    arguments << (applyFilters ? QStringLiteral("--path=") + path : QStringLiteral("--no-filters"));
    return arguments;
}

// git's own add does not turn CR LF into LF when only "text=auto" or core.autocrlf asks
// for it and the index entry already holds a carriage return, so that adding a file
// committed with CR LF does not rewrite every line. `hash-object` reads no index and would
// convert them all. For an entry with a carriage return these are the arguments that store
// what git add would: the text as it is when nothing else converts the path, or the clean
// filters with core.autocrlf off for this run.
QStringList ArgumentsKeepingEntryEndings(const QString& path, const LineEndingAttributes& attributes,
                                         const std::optional<QString>& autoCrlf)
{
    const QString text = attributes.Of(QStringLiteral("text"));
    const bool unspecified = text == QLatin1String("unspecified");
    const bool byConfig = unspecified && !attributes.Names(QStringLiteral("crlf")) && !attributes.Names(QStringLiteral("eol"))
                          && ConfigConvertsLineEndings(autoCrlf);
    const bool automatic =
        byConfig || text == QLatin1String("auto") || (unspecified && attributes.Of(QStringLiteral("crlf")) == QLatin1String("auto"));
    if (!automatic)
        return HashObjectArguments(path, true);
    const bool convertsOtherwise = attributes.Names(QStringLiteral("filter")) || attributes.Of(QStringLiteral("ident")) == QLatin1String("set")
                                   || attributes.Names(QStringLiteral("working-tree-encoding"));
    if (!convertsOtherwise)
        return HashObjectArguments(path, false);
    if (byConfig)
        return QStringList{QStringLiteral("-c"), QStringLiteral("core.autocrlf=false")} + HashObjectArguments(path, true);
    return HashObjectArguments(path, true);
}

} // namespace

QCoro::Task<QStringList> GitRepository::CleaningArgumentsAsync(QString path, std::optional<QString> entryObjectId, std::stop_token token)
{
    if (!entryObjectId)
        co_return HashObjectArguments(path, true);
    const QStringList readEntry{QStringLiteral("cat-file"), QStringLiteral("blob"), *entryObjectId};
    const GitResult entry = co_await TryRunAsync(readEntry, token);
    if (entry.ExitCode != 0 || !entry.Output.contains('\r'))
        co_return HashObjectArguments(path, true);

    QStringList checkAttributes{QStringLiteral("check-attr"), QStringLiteral("-z")};
    checkAttributes << LineEndingAttributeNames << QStringLiteral("--") << path;
    const GitResult checked = co_await TryRunAsync(checkAttributes, token);
    if (checked.ExitCode != 0)
        co_return HashObjectArguments(path, true);
    const QString autoCrlfKey = QStringLiteral("core.autocrlf");
    const std::optional<QString> autoCrlf = co_await GetConfigValueAsync(autoCrlfKey, token);
    co_return ArgumentsKeepingEntryEndings(path, LineEndingAttributes::Parse(checked.Output), autoCrlf);
}


QCoro::Task<void> GitRepository::StageAsync(QStringList paths, std::stop_token token)
{
    const QStringList arguments{QStringLiteral("add"), QStringLiteral("--all")};
    co_await RunWithPathsAsync(arguments, std::move(paths), token);
}

QCoro::Task<void> GitRepository::UnstageAsync(QStringList paths, std::stop_token token)
{
    const QString headRevision = QStringLiteral("HEAD");
    const std::optional<QString> head = co_await ResolveCommitAsync(headRevision, token);
    const bool hasCommit = head.has_value();
    // Without a commit the paths leave the index and stay on disk.
    const QStringList arguments = hasCommit ? QStringList{QStringLiteral("restore"), QStringLiteral("--staged")}
                                            : QStringList{QStringLiteral("rm"), QStringLiteral("--cached"), QStringLiteral("-r"), QStringLiteral("--quiet")};
    co_await RunWithPathsAsync(arguments, std::move(paths), token);
}

QCoro::Task<void> GitRepository::DiscardAsync(QStringList paths, std::stop_token token)
{
    if (paths.isEmpty())
        co_return;
    // The untracked lookup names the paths as arguments; refuse before anything changes.
    for (const QString& path : paths)
        RequireArgumentPath(path);
    QSet<QString> untracked;
    for (qsizetype start = 0; start < paths.size(); start += UntrackedLookupBatch) {
        const QStringList arguments = QStringList{QStringLiteral("ls-files"), QStringLiteral("--others"), QStringLiteral("--exclude-standard"),
                                                  QStringLiteral("-z"), QStringLiteral("--")}
                                      + paths.mid(start, UntrackedLookupBatch);
        const std::optional<QByteArray> noInput;
        const GitEnvironment environment = LiteralPathspecEnvironment();
        const GitResult result = co_await GitProcess::TryRunAsync(WorkingTree(), arguments, noInput, environment, token);
        if (result.ExitCode != 0)
            throw GitException(QStringLiteral("git ls-files failed (%1): %2").arg(result.ExitCode).arg(result.Error.trimmed()));
        for (const QString& path : GitOutput::SplitAtNul(result.Output))
            untracked.insert(path);
    }

    QStringList tracked;
    for (const QString& path : paths) {
        if (!untracked.contains(path))
            tracked.append(path);
    }
    // From the index, so that staged changes stay staged.
    const QStringList restore{QStringLiteral("restore"), QStringLiteral("--worktree")};
    co_await RunWithPathsAsync(restore, tracked, token);
    for (const QString& path : paths) {
        if (untracked.contains(path)) {
            const std::optional<QByteArray> noContent;
            const std::optional<unsigned> noMode;
            co_await WriteWorktreeAsync(path, noContent, noMode, token);
        }
    }
}

QCoro::Task<void> GitRepository::MarkResolvedAsync(QString path, std::stop_token token)
{
    const QStringList arguments{QStringLiteral("add")};
    const QStringList paths(path);
    co_await RunWithPathsAsync(arguments, paths, token);
}

QCoro::Task<void> GitRepository::MarkDeletedAsync(QString path, std::stop_token token)
{
    const QStringList arguments{QStringLiteral("rm"), QStringLiteral("--force"), QStringLiteral("--quiet"), QStringLiteral("--ignore-unmatch")};
    const QStringList paths(path);
    co_await RunWithPathsAsync(arguments, paths, token);
}

QCoro::Task<void> GitRepository::WriteIndexAsync(QString path, QByteArray content, bool applyFilters, std::stop_token token)
{
    RequireArgumentPath(path);
    // Keep the entry's mode (executable, link, submodule); a new path is a regular file.
    const QStringList lsFiles{QStringLiteral("ls-files"), QStringLiteral("--stage"), QStringLiteral("-z"), QStringLiteral("--"), path};
    const std::optional<QByteArray> noInput;
    const GitEnvironment pathspecEnvironment = LiteralPathspecEnvironment();
    const GitResult entry = co_await GitProcess::TryRunAsync(WorkingTree(), lsFiles, noInput, pathspecEnvironment, token);
    const QStringList entries = GitOutput::SplitAtNul(entry.Output);
    const QString mode = entries.isEmpty() ? NewEntryMode : entries.first().section(QLatin1Char(' '), 0, 0);
    std::optional<QString> entryObjectId;
    if (!entries.isEmpty())
        entryObjectId = entries.first().section(QLatin1Char(' '), 1, 1);

    // Working-tree content goes through the path's clean filters; index content is stored as it is.
    QStringList hashArguments = HashObjectArguments(path, false);
    if (applyFilters)
        hashArguments = co_await CleaningArgumentsAsync(path, entryObjectId, token);
    const std::optional<QByteArray> input = content;
    const GitEnvironment environment;
    const GitResult hashed = co_await GitProcess::TryRunAsync(WorkingTree(), hashArguments, input, environment, token);
    if (hashed.ExitCode != 0)
        throw GitException(QStringLiteral("git hash-object failed (%1): %2").arg(hashed.ExitCode).arg(hashed.Error.trimmed()));
    const QString objectId = QString::fromUtf8(hashed.Output).trimmed();

    const QStringList updateIndex{QStringLiteral("update-index"), QStringLiteral("--add"), QStringLiteral("--cacheinfo"),
                                  mode + QLatin1Char(',') + objectId + QLatin1Char(',') + path};
    co_await GitProcess::RunAsync(WorkingTree(), updateIndex, token);
}

QCoro::Task<void> GitRepository::WriteWorktreeAsync(QString path, std::optional<QByteArray> content, std::optional<unsigned> mode,
                                                  std::stop_token token)
{
    const QString fullPath = ResolveWorktreePath(path);
    if (content) {
        QByteArray bytes = *std::move(content);
        co_await WorktreeFiles::WriteAsync(fullPath, std::move(bytes), mode, token);
    } else {
        co_await WorktreeFiles::DeleteAsync(fullPath, token);
    }
}

} // namespace velmor
