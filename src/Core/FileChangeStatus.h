#pragma once

#include <QObject>
#include <QString>

namespace velmor {
namespace FileChangeStatusMeta {
Q_NAMESPACE

enum class FileChangeStatus {
    Added = 0,
    Deleted = 1,
    Modified = 2,
    Renamed = 3,
    Copied = 4,
    TypeChanged = 5,
    Untracked = 6,
    Unmerged = 7,
};
Q_ENUM_NS(FileChangeStatus)

} // namespace FileChangeStatusMeta
using FileChangeStatusMeta::FileChangeStatus;

// The one-letter glyph that file lists show: A D M R C T U !.
QString Glyph(FileChangeStatus status);

} // namespace velmor
