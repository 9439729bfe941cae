#pragma once

#include <QObject>

namespace velmor {
namespace FileKindMeta {
Q_NAMESPACE

enum class FileKind {
    Regular = 0,
    Executable = 1,
    Symlink = 2,
    Submodule = 3,
};
Q_ENUM_NS(FileKind)

// Where the content of one side of a change is read from.
enum class FileContentLocation {
    Stored = 0,           // an object in the repository, named by its id
    IndexForWorktree = 1, // the index entry as it would be checked out (filters applied)
    Worktree = 2,         // the file on disk
};
Q_ENUM_NS(FileContentLocation)

} // namespace FileKindMeta
using FileKindMeta::FileContentLocation;
using FileKindMeta::FileKind;
} // namespace velmor
