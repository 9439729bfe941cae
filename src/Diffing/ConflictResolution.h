#pragma once

#include <QObject>

#include <map>

namespace velmor {
namespace ConflictResolutionMeta {
Q_NAMESPACE

// The user's choice for one conflict chunk of a three-way merge.
enum class ConflictResolution : qint32 {
    Unresolved = 0,      // the base lines stay
    Ours = 1,
    Theirs = 2,
    BothOursFirst = 3,
    BothTheirsFirst = 4,
};
Q_ENUM_NS(ConflictResolution)

} // namespace ConflictResolutionMeta
using ConflictResolutionMeta::ConflictResolution;

// Resolutions by chunk index; a chunk without an entry is unresolved.
using ConflictResolutions = std::map<int, ConflictResolution>;

} // namespace velmor
