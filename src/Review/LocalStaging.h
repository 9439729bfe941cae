#pragma once

#include "Core/FileChange.h"
#include "Diffing/FileDiff.h"
#include "Diffing/LineSelection.h"
#include "Review/DiscardUndo.h"

#include <QCoroTask>
#include <QStringList>

#include <optional>
#include <stop_token>

namespace velmor {

class GitRepository;

// Stages, unstages and discards single lines of a local change, and discards whole files
// with undo. Never applies patches: the complete new text is built from the diff shown
// and the selected lines, encoded like the text it replaces (encoding, byte-order mark,
// each line's own ending) and written whole. Stateless.
class LocalStaging
{
public:
    // `diff` is the unstaged comparison (index as checked out against the working tree).
    static QCoro::Task<void> StageAsync(std::shared_ptr<GitRepository> repository, FileChange change, FileDiffPtr diff,
                                        LineSelection lines, std::stop_token stopToken);
    // `diff` is the staged comparison (head commit against the index).
    static QCoro::Task<void> UnstageAsync(std::shared_ptr<GitRepository> repository, FileChange change, FileDiffPtr diff,
                                          LineSelection lines, std::stop_token stopToken);
    // `diff` is the unstaged comparison. Refuses when the file changed since it was shown.
    static QCoro::Task<DiscardUndo> DiscardAsync(std::shared_ptr<GitRepository> repository, FileChange change, FileDiffPtr diff, LineSelection lines,
                                                 std::stop_token stopToken);
    static QCoro::Task<DiscardUndo> DiscardFilesAsync(std::shared_ptr<GitRepository> repository, QStringList paths,
                                                      std::stop_token stopToken);
    // Puts back exactly what each snapshot recorded. Refuses, writing nothing, when any of
    // the paths holds neither what the discard left there nor what undo would put back:
    // the user changed it since, and undo would overwrite that change.
    static QCoro::Task<void> UndoAsync(std::shared_ptr<GitRepository> repository, DiscardUndo undo,
                                       std::stop_token stopToken);

    // Why the lines of this change can only be staged whole, or absent when they can be
    // staged singly.
    static std::optional<QString> WhyNot(const FileChange& change, const FileDiffPtr& diff);

    // What the working-tree path holds now: file bytes, a link's target, or nothing.
    static QCoro::Task<WorktreeSnapshot> SnapshotAsync(std::shared_ptr<GitRepository> repository, QString path, std::stop_token stopToken);

    // The document whose encoding and byte-order mark the new text is written in.
    static TextDocumentPtr EncodingSource(const FileDiffPtr& diff);

    // The path to write; a refusal is an InvalidOperationException carrying WhyNot's text.
    static QString PathOf(const FileChange& change, const FileDiffPtr& diff);

    // The part of a "/"-separated path after its last "/".
    static QString FileName(const QString& path);
};

} // namespace velmor
