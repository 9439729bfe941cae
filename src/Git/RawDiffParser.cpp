/*
 * Turns NUL-separated raw diff output into a list of FileChange values. Parse walks the pieces
 * with one index, taking a header record and then the one or two paths its status calls for. The
 * helpers translate the header's modes, ids and status letter, and the caller's two locations are
 * stamped on the sides. A last pass drops duplicates of conflicted paths. A malformed record or
 * unknown mode throws, so the caller gets no partial list.
 */
#include "Git/RawDiffParser.h"

#include "Git/GitException.h"
#include "Git/GitOutput.h"
#include "Git/GitRepository.h"

#include <QSet>

namespace velmor {

namespace {

const QString NoSide = QStringLiteral("000000");

[[noreturn]] void ThrowUnexpectedRecord(const QString& record)
{
    throw GitException(QStringLiteral("Unexpected raw diff record: ") + record);
}

} // namespace

std::vector<FileChange> RawDiffParser::Parse(const QByteArray& output, FileContentLocation oldLocation,
                                             FileContentLocation newLocation)
{
    // Empty pieces are kept so that a missing path stays visible as an empty one and is rejected
    // below, instead of the next record sliding into its place.
    const QStringList pieces = GitOutput::SplitAtNul(output, Qt::KeepEmptyParts);
    std::vector<FileChange> changes;
    QSet<QString> unmergedPaths;
    for (qsizetype i = 0; i < pieces.size();) {
        const QString& record = pieces[i];
        if (record.isEmpty()) {
            ++i;
            continue;
        }
        if (!record.startsWith(QLatin1Char(':')))
            ThrowUnexpectedRecord(record);
        // After the colon come old mode, new mode, old id, new id and status, so ":100644 100755
        // 1a2b 3c4d M" splits into exactly five fields.
        const QList<QStringView> fields = QStringView(record).mid(1).split(QLatin1Char(' '));
        if (fields.size() != 5 || fields[4].isEmpty())
            ThrowUnexpectedRecord(record);

        const QStringView oldMode = fields[0];
        const QStringView newMode = fields[1];
        const std::optional<FileKind> oldKind = ParseMode(oldMode);
        const std::optional<FileKind> newKind = ParseMode(newMode);
        const std::optional<QString> oldId = NullIfZero(fields[2].toString());
        const std::optional<QString> newId = NullIfZero(fields[3].toString());
        const FileChangeStatus status = ParseStatus(fields[4][0]);
        // The score after the letter ("R087" gives 87), when it is digits only.
        const std::optional<int> similarity = GitRepository::ParseCount(fields[4].mid(1).toString());

        const bool twoPaths = status == FileChangeStatus::Renamed || status == FileChangeStatus::Copied;
        const qsizetype pathCount = twoPaths ? 2 : 1;
        // The last path index must exist: a rename at index 0 reads pieces 1 and 2, so it needs at
        // least three pieces.
        if (i + pathCount >= pieces.size())
            ThrowUnexpectedRecord(record);
        const QString& oldPath = pieces[i + 1];
        // With a single path, pathCount is 1 and both names refer to the same piece.
        const QString& newPath = pieces[i + pathCount];
        if (oldPath.isEmpty() || newPath.isEmpty())
            ThrowUnexpectedRecord(record);
        // Advancing before the sides are built lets the `continue` below move on to the next
        // record rather than repeat this one.
        i += pathCount + 1;

        FileChange change;
        change.Status = status;
        change.Similarity = similarity;
        // A mode other than NoSide that got past ParseMode has a kind, so the dereference holds a
        // value.
        if (oldMode != NoSide && status != FileChangeStatus::Unmerged)
            change.Old = FileVersion{oldPath, *oldKind, oldLocation, oldId};
        // A conflicted path in the working tree gets a new side even with mode 000000, and then
        // counts as a regular file. Working tree content carries no object id.
        if (newMode != NoSide || (newLocation == FileContentLocation::Worktree && status == FileChangeStatus::Unmerged)) {
            const bool onDisk = newLocation == FileContentLocation::Worktree;
            change.New = FileVersion{newPath, newKind.value_or(FileKind::Regular), newLocation,
                                     onDisk ? std::nullopt : newId};
        }
        if (!change.Old && !change.New)
            continue;
        if (status == FileChangeStatus::Unmerged)
            unmergedPaths.insert(change.Path());
        changes.push_back(std::move(change));
    }
    // Git prints a conflicted path once as unmerged and again as modified; keep the first.
    if (!unmergedPaths.isEmpty()) {
        // Filtering waits until all records are read, so it works whichever of the two records
        // comes first.
        std::erase_if(changes, [&](const FileChange& change) {
            return change.Status != FileChangeStatus::Unmerged && unmergedPaths.contains(change.Path());
        });
    }
    return changes;
}

std::optional<FileKind> RawDiffParser::ParseMode(QStringView mode)
{
    if (mode == NoSide)
        return std::nullopt;
    if (mode == u"100644" || mode == u"100664")
        return FileKind::Regular;
    if (mode == u"100755")
        return FileKind::Executable;
    if (mode == u"120000")
        return FileKind::Symlink;
    if (mode == u"160000")
        return FileKind::Submodule;
    // Nothing in Parse catches this, so one unlisted mode ends the whole parse.
    throw GitException(QStringLiteral("Unexpected file mode: ") + mode.toString());
}

FileChangeStatus RawDiffParser::ParseStatus(QChar letter)
{
    switch (letter.unicode()) {
    case 'A': return FileChangeStatus::Added;
    case 'C': return FileChangeStatus::Copied;
    case 'D': return FileChangeStatus::Deleted;
    case 'R': return FileChangeStatus::Renamed;
    case 'T': return FileChangeStatus::TypeChanged;
    case 'U': return FileChangeStatus::Unmerged;
    default: return FileChangeStatus::Modified; // "M", and git's "X" for an unknown change
    }
}

std::optional<QString> RawDiffParser::NullIfZero(const QString& objectId)
{
    // Length is not checked, so an abbreviated id made only of zeros is absent too.
    for (QChar c : objectId) {
        if (c != QLatin1Char('0'))
            return objectId;
    }
    return std::nullopt;
}

} // namespace velmor
