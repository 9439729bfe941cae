/*
 * Maps a change status to the letter shown for it, with no state and no dependence on the file
 * itself.
 */
#include "Core/FileChangeStatus.h"

namespace velmor {

QString Glyph(FileChangeStatus status)
{
    switch (status) {
    case FileChangeStatus::Added: return QStringLiteral("A");
    case FileChangeStatus::Deleted: return QStringLiteral("D");
    case FileChangeStatus::Modified: return QStringLiteral("M");
    case FileChangeStatus::Renamed: return QStringLiteral("R");
    case FileChangeStatus::Copied: return QStringLiteral("C");
    case FileChangeStatus::TypeChanged: return QStringLiteral("T");
    case FileChangeStatus::Untracked: return QStringLiteral("U");
    case FileChangeStatus::Unmerged: return QStringLiteral("!");
    }
    // Reached only by a value outside the enumeration, such as a cast integer, which gives a null
    // string.
    return {};
}

} // namespace velmor
