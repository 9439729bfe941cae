/*
 * Makes complete file changes from a bare path, so that the view model tests can feed a list
 * without a real repository.
 */
#pragma once

#include "Core/FileChange.h"

#include <QString>

#include <optional>

namespace velmor::test {

// A change as the listing would report it, with object ids made from the path.
inline FileChange ChangeOf(const QString& path, FileChangeStatus status = FileChangeStatus::Modified,
                           const std::optional<QString>& oldPath = std::nullopt)
{
    FileChange change;
    change.Status = status;
    // The hash fills at most 16 of the 40 digits, so the new id starts with 0 and can't equal the
    // old one, which starts with 1.
    const QString id = QString::number(qHash(path), 16).rightJustified(40, QLatin1Char('0'));
    const bool hasOld = status != FileChangeStatus::Added && status != FileChangeStatus::Untracked;
    const bool hasNew = status != FileChangeStatus::Deleted;
    if (hasOld)
        change.Old = FileVersion{oldPath.value_or(path), FileKind::Regular, FileContentLocation::Stored, QStringLiteral("1") + id.mid(1)};
    if (hasNew)
        change.New = FileVersion{path, FileKind::Regular, FileContentLocation::Stored, id};
    return change;
}

} // namespace velmor::test
