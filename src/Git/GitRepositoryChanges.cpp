// Change listing: which files differ for a change source, their line counts and the paths
// that git's attributes keep from being diffed.
#include "Git/GitRepository.h"

#include "Foundation/ArgumentException.h"
#include "Git/GitException.h"
#include "Git/GitOutput.h"
#include "Git/GitProcess.h"
#include "Git/NumstatParser.h"

#include <QCryptographicHash>
#include "Git/RawDiffParser.h"

#include <algorithm>

namespace velmor {

// Hashes zero bytes of standard input as a tree. Without "-w" nothing is written to the
// repository. GetDiffCommandAsync uses the id as the left side of a range that has no start.
QCoro::Task<QString> GitRepository::GetEmptyTreeIdAsync(std::stop_token token)
{
    // The id depends on the repository's hash function; git knows this tree without
    // storing it.
    const QStringList arguments{QStringLiteral("hash-object"), QStringLiteral("-t"), QStringLiteral("tree"), QStringLiteral("--stdin")};
    const GitResult result = co_await TryRunAsync(arguments, token, QByteArray());
    if (result.ExitCode != 0)
        throw GitException(GitProcess::FailureMessage(arguments, result));
    // git ends the id with a line feed, which must go before the id can serve as an argument.
    co_return QString::fromUtf8(result.Output).trimmed();
}

// Turns a change source into the two ends of a git command line. Callers put their own options
// between Command and Revisions, so a commit with a parent becomes "diff", options, parent,
// commit. ListChangesAsync and GetLineStatsAsync share this method and therefore compare the same
// two sides.
QCoro::Task<GitRepository::DiffCommand> GitRepository::GetDiffCommandAsync(ChangeSource source, std::stop_token token)
{
    switch (source.Kind) {
    case ChangeSourceKind::Unstaged:
        // Without revisions git compares the working tree with the index. Untracked files are not
        // part of that, so ListChangesAsync adds them itself.
        co_return DiffCommand{{QStringLiteral("diff")}, {}};
    case ChangeSourceKind::Staged:
        // Compares the index with HEAD; before the first commit, everything staged shows up as
        // added.
        co_return DiffCommand{{QStringLiteral("diff"), QStringLiteral("--cached")}, {}};
    case ChangeSourceKind::Commit: {
        const QString revision = source.To.value_or(QString());
        const QString commit = co_await RequireCommitAsync(revision, token);
        // A merge commit is compared with its first parent alone, which shows what the merge
        // brought into the branch it was made on.
        const std::optional<QString> parent = co_await GetFirstParentAsync(commit, token);
        if (parent)
            co_return DiffCommand{{QStringLiteral("diff")}, {*parent, commit}};
        // A root commit has no parent to diff against.
        co_return DiffCommand{{QStringLiteral("diff-tree"), QStringLiteral("-r"), QStringLiteral("--root"), QStringLiteral("--no-commit-id")},
                              {commit}};
    }
    case ChangeSourceKind::Range: {
        const QString fromRevision = source.From.value_or(QString());
        const QString toRevision = source.To.value_or(QString());
        // Only the plain form may lack its start. The three-dot form needs a merge base, which an
        // empty tree cannot give, so a symmetric range with an empty start goes on to
        // RequireCommitAsync.
        if (fromRevision.isEmpty() && !source.Symmetric) {
            // A range from no commit at all (a pull request whose service gave no merge
            // base): everything the right side holds is new.
            const QString to = co_await RequireCommitAsync(toRevision, token);
            const QString emptyTree = co_await GetEmptyTreeIdAsync(token);
            co_return DiffCommand{{QStringLiteral("diff")}, {emptyTree, to}};
        }
        const QString from = co_await RequireCommitAsync(fromRevision, token);
        const QString to = co_await RequireCommitAsync(toRevision, token);
        // "from...to" is a single argument: git compares the merge base of both commits with "to",
        // so work done only on the "from" side does not appear as a reverse change.
        if (source.Symmetric)
            co_return DiffCommand{{QStringLiteral("diff")}, {from + QStringLiteral("...") + to}};
        co_return DiffCommand{{QStringLiteral("diff")}, {from, to}};
    }
    }
    // Each case above returns, so this is reached only by a Kind outside the four listed values.
    throw ArgumentOutOfRangeException(QStringLiteral("source"), QStringLiteral("Unknown change source."));
}

QCoro::Task<std::vector<FileChange>> GitRepository::ListChangesAsync(ChangeSource source, QStringList pathFilters,
                                                                     std::stop_token token)
{
    const DiffCommand command = co_await GetDiffCommandAsync(source, token);
    const bool unstaged = source.Kind == ChangeSourceKind::Unstaged;
    // In an unstaged diff the old side is the index entry and the new side is the file on disk;
    // for the other sources both sides are stored objects. The parser needs this because the raw
    // output does not say it.
    const FileContentLocation oldLocation = unstaged ? FileContentLocation::IndexForWorktree : FileContentLocation::Stored;
    const FileContentLocation newLocation = unstaged ? FileContentLocation::Worktree : FileContentLocation::Stored;

    // Path filters keep git's pattern syntax here: they are what the user typed.
    const QStringList arguments = command.Command + RawDiffOptions() + command.Revisions + QStringList{QStringLiteral("--")} + pathFilters;
    const QByteArray output = co_await GitProcess::RunAsync(WorkingTree(), arguments, token);
    std::vector<FileChange> changes = RawDiffParser::Parse(output, oldLocation, newLocation);
    if (unstaged) {
        // The same filters apply here, so untracked files are narrowed exactly as the tracked ones
        // are.
        std::vector<FileChange> untracked = co_await ListUntrackedAsync(pathFilters, token);
        changes.insert(changes.end(), std::make_move_iterator(untracked.begin()), std::make_move_iterator(untracked.end()));
    }
    // Merges the diff entries and the untracked files into one path order, by character code:
    // "Z.txt" comes before "a.txt". Entries with equal paths keep the order they were added in.
    std::stable_sort(changes.begin(), changes.end(), [](const FileChange& a, const FileChange& b) { return a.Path() < b.Path(); });
    co_return changes;
}

// Lists files that are neither in the index nor ignored. "-z" keeps unusual names unquoted, so a
// path with a line feed or a quote arrives unchanged.
QCoro::Task<std::vector<FileChange>> GitRepository::ListUntrackedAsync(QStringList pathFilters, std::stop_token token)
{
    const QStringList arguments = QStringList{QStringLiteral("ls-files"), QStringLiteral("--others"), QStringLiteral("--exclude-standard"),
                                              QStringLiteral("-z"), QStringLiteral("--")}
                                  + pathFilters;
    const QByteArray output = co_await GitProcess::RunAsync(WorkingTree(), arguments, token);
    std::vector<FileChange> changes;
    for (const QString& path : GitOutput::SplitAtNul(output)) {
        // Git lists a folder it does not descend into (a nested repository) with a "/".
        if (path.endsWith(QLatin1Char('/')))
            continue;
        // git prints only the path, so the kind is looked up on disk. There is no old version to
        // compare with.
        changes.push_back(FileChange{FileChangeStatus::Untracked, std::nullopt,
                                     FileVersion{path, GetWorktreeKind(path), FileContentLocation::Worktree, std::nullopt}, std::nullopt});
    }
    co_return changes;
}

// Counts added and removed lines for the tracked differences of a source. Untracked files have no
// entry in the result, even for unstaged changes.
QCoro::Task<std::map<QString, LineStats>> GitRepository::GetLineStatsAsync(ChangeSource source, QStringList pathFilters,
                                                                          std::stop_token token)
{
    const DiffCommand command = co_await GetDiffCommandAsync(source, token);
    // The last two options keep configured external diff programs and text converters out, so the
    // counts belong to the content itself.
    const QStringList options{QStringLiteral("--numstat"), QStringLiteral("-z"), QStringLiteral("-M"), QStringLiteral("--no-ext-diff"),
                              QStringLiteral("--no-textconv")};
    // "--" ends the revisions: a filter named "main" is then read as a path and not as a branch.
    const QStringList arguments = command.Command + options + command.Revisions + QStringList{QStringLiteral("--")} + pathFilters;
    const QByteArray output = co_await GitProcess::RunAsync(WorkingTree(), arguments, token);
    co_return NumstatParser::Parse(output);
}

// Asks for attributes and does not look at content: a file that git would find to be binary only
// by its bytes is not in the result.
QCoro::Task<QSet<QString>> GitRepository::GetBinaryPathsAsync(QStringList paths, std::stop_token token)
{
    QSet<QString> binary;
    if (paths.isEmpty())
        co_return binary;
    const QStringList arguments{QStringLiteral("check-attr"), QStringLiteral("-z"), QStringLiteral("--stdin"), QStringLiteral("diff")};
    const std::optional<QByteArray> input = GitOutput::JoinWithNul(paths);
    const GitEnvironment environment;
    const GitResult result = co_await GitProcess::TryRunAsync(WorkingTree(), arguments, input, environment, token);
    if (result.ExitCode != 0)
        throw GitException(QStringLiteral("git check-attr failed: ") + result.Error.trimmed());
    // Triples of path, attribute and value; "unset" is "-diff" or "binary".
    const QStringList pieces = GitOutput::SplitAtNul(result.Output, Qt::KeepEmptyParts);
    // Pieces after the last full triple are not read: with 4 pieces, i = 0 uses 0 to 2, and i = 3
    // stops because 5 < 4 is false.
    for (qsizetype i = 0; i + 2 < pieces.size(); i += 3) {
        if (pieces[i + 2] == QLatin1String("unset"))
            binary.insert(pieces[i]);
    }
    co_return binary;
}

// Runs a subcommand on exact paths. They travel on standard input, so their number is not bound by
// the command line's length, and the literal pathspec environment makes a file named "*.txt" match
// itself alone.
QCoro::Task<void> GitRepository::RunWithPathsAsync(QStringList arguments, QStringList paths, std::stop_token token)
{
    // No paths must mean no work: "git add --all" without a path covers the whole working tree.
    if (paths.isEmpty())
        co_return;
    const QString command = arguments.value(0);
    arguments << QStringLiteral("--pathspec-from-file=-") << QStringLiteral("--pathspec-file-nul");
    const std::optional<QByteArray> input = GitOutput::JoinWithNul(paths);
    const GitEnvironment environment = LiteralPathspecEnvironment();
    const GitResult result = co_await GitProcess::TryRunAsync(WorkingTree(), arguments, input, environment, token);
    if (result.ExitCode != 0)
        throw GitException(QStringLiteral("git %1 failed (%2): %3").arg(command).arg(result.ExitCode).arg(result.Error.trimmed()));
}

// Condenses the state of branch, index and working tree into one text that callers can compare for
// equality. The v2 format prints the index blob ids, so staging new content for an already staged
// file changes the signature.
QCoro::Task<QString> GitRepository::GetStatusSignatureAsync(std::stop_token token)
{
    // With "all", each file inside an untracked folder is listed, so a second new file there
    // changes the hash too.
    const QStringList arguments{QStringLiteral("status"), QStringLiteral("--porcelain=v2"), QStringLiteral("-z"),
                                QStringLiteral("--untracked-files=all"), QStringLiteral("--branch")};
    const std::optional<QByteArray> noInput;
    const GitEnvironment environment;
    const GitResult result = co_await GitProcess::TryRunAsync(WorkingTree(), arguments, noInput, environment, token);
    // The exit code does not matter: a failed run hashes what it printed, so the next
    // good run counts as a change.
    co_return QString::fromLatin1(QCryptographicHash::hash(result.Output, QCryptographicHash::Sha256).toHex().toUpper());
}

} // namespace velmor
