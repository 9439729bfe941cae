// Conflicts and merge sides: the unmerged paths with their stage blobs, and the names of
// the two sides of the merge, rebase, cherry-pick or revert in progress.
#include "Git/GitRepository.h"

#include "Foundation/IOException.h"
#include "Foundation/OperationCanceledException.h"
#include "Git/GitOutput.h"
#include "Git/GitProcess.h"

#include <QFile>

#include <array>
#include <map>

namespace velmor {

namespace {

// The first line of a state file in the git folder, trimmed; empty when there is none.
// A missing file is no error; other read failures reach the caller.
QString ReadFirstLine(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw IOException(QStringLiteral("Could not read %1: %2.").arg(path, file.errorString()));
    return QString::fromUtf8(file.readLine()).trimmed();
}

} // namespace

QCoro::Task<std::vector<ConflictedFile>> GitRepository::GetConflictedFilesAsync(std::stop_token token)
{
    const QStringList arguments{QStringLiteral("ls-files"), QStringLiteral("--unmerged"), QStringLiteral("-z")};
    const QByteArray output = co_await GitProcess::RunAsync(WorkingTree(), arguments, token);
    // Per path the mode and blob of stages 1 (base), 2 (ours) and 3 (theirs); ordinal path order.
    struct Stage
    {
        std::optional<QString> Mode;
        std::optional<QString> Id;
    };
    std::map<QString, std::array<Stage, 3>> stages;
    for (const QString& entry : GitOutput::SplitAtNul(output)) {
        // "mode id stage<TAB>path"
        const qsizetype tab = entry.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            continue;
        const QStringList fields = entry.left(tab).split(QLatin1Char(' '));
        const int stage = fields.value(2).toInt();
        if (stage < 1 || stage > 3)
            continue;
        stages[entry.mid(tab + 1)][static_cast<size_t>(stage - 1)] = Stage{fields.value(0), fields.value(1)};
    }
    std::vector<ConflictedFile> files;
    files.reserve(stages.size());
    for (auto& [path, each] : stages)
        files.push_back(ConflictedFile{path, each[0].Id, each[1].Id, each[2].Id, each[0].Mode, each[1].Mode, each[2].Mode});
    co_return files;
}

QCoro::Task<MergeSides> GitRepository::GetMergeSidesAsync(std::stop_token token)
{
    MergeSides sides;
    const QString headRevision = QStringLiteral("HEAD");
    sides.OursCommit = co_await ResolveCommitAsync(headRevision, token);
    const std::optional<QString> branch = co_await GetCurrentBranchAsync(token);
    sides.OursName = branch ? *branch : sides.OursCommit ? Abbreviate(*sides.OursCommit) : QStringLiteral("HEAD");

    // The worktree's own git folder holds the state of its operation.
    for (const char* stateFile : {"MERGE_HEAD", "REBASE_HEAD", "CHERRY_PICK_HEAD", "REVERT_HEAD"}) {
        OperationCanceledException::ThrowIfCancellationRequested(token);
        const QString id = ReadFirstLine(GitDirectory() + QLatin1Char('/') + QLatin1String(stateFile));
        if (id.isEmpty())
            continue;
        const QStringList arguments{QStringLiteral("name-rev"), QStringLiteral("--name-only"), QStringLiteral("--no-undefined"), id};
        const std::optional<QByteArray> noInput;
        const GitEnvironment environment;
        const GitResult name = co_await GitProcess::TryRunAsync(WorkingTree(), arguments, noInput, environment, token);
        sides.TheirsName = name.ExitCode == 0 ? QString::fromUtf8(name.Output).trimmed() : Abbreviate(id);
        sides.TheirsCommit = id;
        co_return sides;
    }
    co_return sides;
}

} // namespace velmor
