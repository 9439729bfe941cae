#pragma once

#include "App/Reviews/LocalAnchor.h"
#include "Foundation/OrderedMap.h"

namespace velmor {

// The local changes as one review agent saw them: changed path (the new path, or the old
// one of a deleted file) → its anchor. Two snapshots of identical changes share an id.
struct LocalSnapshot
{
    QString Id;
    OrderedMap<LocalAnchor> Files;

    bool operator==(const LocalSnapshot&) const = default;

    QString ToString() const { return RecordText(QStringLiteral("LocalSnapshot")).Add("Id", Id).Add("Files", Files).Text(); }
};

} // namespace velmor
