#include "Review/LocalStaging.h"

#include "Core/TextDecoder.h"
#include "Core/TextEncoder.h"
#include "Foundation/ArgumentException.h"
#include "Foundation/InvalidOperationException.h"
#include "Foundation/OperationCanceledException.h"
#include "Git/GitRepository.h"
#include "Git/WorktreeFiles.h"
#include "Review/IndexEntryReader.h"
#include "Review/WorktreeLinks.h"

namespace velmor {

namespace {

void RequireRepository(const std::shared_ptr<GitRepository>& repository)
{
    if (!repository)
        throw ArgumentNullException(QStringLiteral("repository"));
}

bool IsWholeFileKind(FileKind kind)
{
    return kind != FileKind::Regular && kind != FileKind::Executable;
}

// The complete new text: the selected lines applied to the left side, or reverted in the
// right side, encoded like the text it replaces. Checks the arguments first.
QByteArray NewText(const std::shared_ptr<GitRepository>& repository, const FileDiffPtr& diff, const LineSelection& lines, bool apply)
{
    RequireRepository(repository);
    if (!diff)
        throw ArgumentNullException(QStringLiteral("diff"));
    return TextEncoder::Encode(apply ? lines.ApplyTo(*diff) : lines.RevertIn(*diff), LocalStaging::EncodingSource(diff));
}

// Stage and unstage replace the index entry whole, so they refuse when it is no longer
// the one the shown diff was computed from: a change staged meanwhile from a terminal
// would otherwise be silently replaced.
QCoro::Task<void> WriteIndexEntryAsync(std::shared_ptr<GitRepository> repository, QString path, QByteArray bytes,
                                       std::optional<QString> shownEntry, QString verb, bool filters, std::stop_token stopToken)
{
    const std::optional<QString> current = co_await IndexEntryReader::ObjectIdAsync(repository, path, stopToken);
    if (!IndexEntryReader::SameEntry(shownEntry, current))
        throw InvalidOperationException(LocalStaging::FileName(path) + QStringLiteral(" changed in the index since it was shown; nothing was ")
                                        + verb + QStringLiteral("."));
    co_await repository->WriteIndexAsync(path, bytes, filters, stopToken);
}

QString LineCountText(int count)
{
    return count == 1 ? QStringLiteral("1 line") : QString::number(count) + QStringLiteral(" lines");
}

} // namespace

std::optional<QString> LocalStaging::WhyNot(const FileChange& change, const FileDiffPtr& diff)
{
    if (!diff)
        throw ArgumentNullException(QStringLiteral("diff"));
    if (diff->IsBinary())
        return QStringLiteral("Binary files are staged whole.");
    const FileVersion& version = change.New ? *change.New : *change.Old;
    if (IsWholeFileKind(version.Kind))
        return QStringLiteral("Links and submodules are staged whole.");
    const TextDocument& left = *diff->Left();
    const TextDocument& right = *diff->Right();
    if (left.Encoding() && right.Encoding()
        && (left.Encoding()->WebName() != right.Encoding()->WebName() || left.HasByteOrderMark() != right.HasByteOrderMark()))
        return QStringLiteral("The file's encoding changed; stage it whole.");
    // The new text is written whole from the decoded lines, so bytes that the decoder
    // replaced would change in lines nobody selected.
    if (!left.RoundTrips() || !right.RoundTrips())
        return QStringLiteral("The file holds bytes that its encoding cannot represent, so it can only be staged or discarded whole.");
    return std::nullopt;
}

TextDocumentPtr LocalStaging::EncodingSource(const FileDiffPtr& diff)
{
    if (!diff)
        throw ArgumentNullException(QStringLiteral("diff"));
    if (diff->Left()->Encoding())
        return diff->Left();
    if (diff->Right()->Encoding())
        return diff->Right();
    return diff->Left();
}

QString LocalStaging::PathOf(const FileChange& change, const FileDiffPtr& diff)
{
    if (const std::optional<QString> reason = WhyNot(change, diff))
        throw InvalidOperationException(*reason);
    return change.Path();
}

QString LocalStaging::FileName(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QCoro::Task<void> LocalStaging::StageAsync(std::shared_ptr<GitRepository> repository, FileChange change, FileDiffPtr diff,
                                           LineSelection lines, std::stop_token stopToken)
{
    const QByteArray bytes = NewText(repository, diff, lines, true);
    const QString path = PathOf(change, diff);
    // The unstaged listing's old side is the index entry. The text is in working-tree
    // form, so git converts it as when it adds the file.
    const std::optional<QString> shownEntry = change.Old ? change.Old->ObjectId : std::nullopt;
    const QString verb = QStringLiteral("staged");
    co_await WriteIndexEntryAsync(repository, path, bytes, shownEntry, verb, true, stopToken);
}

QCoro::Task<void> LocalStaging::UnstageAsync(std::shared_ptr<GitRepository> repository, FileChange change, FileDiffPtr diff,
                                             LineSelection lines, std::stop_token stopToken)
{
    const QByteArray bytes = NewText(repository, diff, lines, false);
    const QString path = PathOf(change, diff);
    // The staged listing's new side is the index entry. Both sides are stored contents,
    // already in repository form.
    const std::optional<QString> shownEntry = change.New ? change.New->ObjectId : std::nullopt;
    const QString verb = QStringLiteral("unstaged");
    co_await WriteIndexEntryAsync(repository, path, bytes, shownEntry, verb, false, stopToken);
}

QCoro::Task<DiscardUndo> LocalStaging::DiscardAsync(std::shared_ptr<GitRepository> repository, FileChange change, FileDiffPtr diff, LineSelection lines,
                                                    std::stop_token stopToken)
{
    const QByteArray bytes = NewText(repository, diff, lines, false);
    const QString path = PathOf(change, diff);

    WorktreeSnapshot snapshot = co_await SnapshotAsync(repository, path, stopToken);
    // A link at the path now is not the file that was shown, whatever its target says.
    const TextDocumentPtr onDisk = snapshot.IsLink || !snapshot.Content || snapshot.Content->isEmpty()
                                       ? TextDocument::Empty()
                                       : TextDecoder::Decode(*snapshot.Content);
    if (snapshot.IsLink || onDisk->Lines() != diff->Right()->Lines())
        throw InvalidOperationException(FileName(path) + QStringLiteral(" changed since it was shown; nothing was discarded."));

    // The bytes are written as they are, so they are what the discard leaves.
    const QByteArray after = WorktreeSnapshot{path, bytes, false}.Fingerprint();
    DiscardUndo undo{{std::move(snapshot)}, LineCountText(lines.Count()) + QStringLiteral(" in ") + FileName(path), {after}};
    OperationCanceledException::ThrowIfCancellationRequested(stopToken);
    // The file keeps its own mode.
    const std::optional<unsigned> keepMode;
    co_await repository->WriteWorktreeAsync(path, bytes, keepMode, stopToken);
    co_return undo;
}

QCoro::Task<DiscardUndo> LocalStaging::DiscardFilesAsync(std::shared_ptr<GitRepository> repository, QStringList paths,
                                                         std::stop_token stopToken)
{
    RequireRepository(repository);
    DiscardUndo undo;
    // Every snapshot is taken before anything changes.
    for (const QString& path : paths)
    {
        WorktreeSnapshot snapshot = co_await SnapshotAsync(repository, path, stopToken);
        undo.Files.push_back(std::move(snapshot));
    }
    co_await repository->DiscardAsync(paths, stopToken);
    for (const QString& path : paths) {
        const WorktreeSnapshot after = co_await SnapshotAsync(repository, path, stopToken);
        undo.After.push_back(after.Fingerprint());
    }
    undo.What = paths.size() == 1 ? QStringLiteral("changes to ") + FileName(paths.first())
                                  : QStringLiteral("changes to %1 files").arg(paths.size());
    co_return undo;
}

QCoro::Task<WorktreeSnapshot> LocalStaging::SnapshotAsync(std::shared_ptr<GitRepository> repository, QString path, std::stop_token stopToken)
{
    RequireRepository(repository);
    const QString fullPath = repository->ResolveWorktreePath(path);
    if (WorktreeLinks::IsLink(fullPath))
    {
        QByteArray target = co_await WorktreeFiles::ReadLinkTargetAsync(fullPath, stopToken);
        co_return WorktreeSnapshot{path, std::move(target), true};
    }
    // A folder (an untracked nested repository, a submodule) is not a file to restore.
    if (!WorktreeLinks::Exists(fullPath) || WorktreeLinks::IsFolder(fullPath))
        co_return WorktreeSnapshot{path, std::nullopt, false};
    const std::optional<unsigned> mode = WorktreeLinks::ModeOf(fullPath);
    QByteArray content = co_await WorktreeFiles::ReadAsync(fullPath, stopToken);
    co_return WorktreeSnapshot{path, std::move(content), false, mode};
}

QCoro::Task<void> LocalStaging::UndoAsync(std::shared_ptr<GitRepository> repository, DiscardUndo undo, std::stop_token stopToken)
{
    RequireRepository(repository);
    // Every path is checked before any is written, so a refusal leaves all of them as they are.
    for (std::size_t i = 0; i < undo.Files.size(); ++i) {
        const WorktreeSnapshot& snapshot = undo.Files[i];
        const WorktreeSnapshot current = co_await SnapshotAsync(repository, snapshot.Path, stopToken);
        const QByteArray now = current.Fingerprint();
        const bool asDiscarded = i < undo.After.size() && now == undo.After[i];
        // Undone already: writing the same bytes again changes nothing.
        const bool asBefore = now == snapshot.Fingerprint();
        if (!asDiscarded && !asBefore)
            throw InvalidOperationException(FileName(snapshot.Path) + QStringLiteral(" changed since it was discarded; nothing was restored."));
    }
    for (const WorktreeSnapshot& snapshot : undo.Files) {
        OperationCanceledException::ThrowIfCancellationRequested(stopToken);
        const QString fullPath = repository->ResolveWorktreePath(snapshot.Path);
        // Writing replaces a link that is there now instead of writing through it, and
        // deleting removes a link itself, never its target.
        if (snapshot.IsLink)
            WorktreeLinks::CreateLink(fullPath, snapshot.Content.value_or(QByteArray()));
        else if (snapshot.Content || !WorktreeLinks::IsFolder(fullPath))
            co_await repository->WriteWorktreeAsync(snapshot.Path, snapshot.Content, snapshot.Mode, stopToken);
    }
}

} // namespace velmor
