#pragma once

#include <QObject>

namespace velmor {
namespace ChangeSourceKindMeta {
Q_NAMESPACE

enum class ChangeSourceKind {
    Unstaged = 0, // working tree against the index
    Staged = 1,   // index against the head commit
    Commit = 2,   // one commit against its first parent
    Range = 3,    // two revisions
};
Q_ENUM_NS(ChangeSourceKind)

} // namespace ChangeSourceKindMeta
using ChangeSourceKindMeta::ChangeSourceKind;
} // namespace velmor
