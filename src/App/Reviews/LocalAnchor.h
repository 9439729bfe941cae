#pragma once

#include "Foundation/RecordText.h"

#include <QString>

#include <optional>

namespace velmor {

// The content of one changed local file at one moment, as two content fingerprints.
struct LocalAnchor
{
    std::optional<QString> Left;  // the old side; none when the change has no old version
    std::optional<QString> Right; // the new side; none when the change has no new version

    bool operator==(const LocalAnchor&) const = default;

    QString ToString() const { return RecordText(QStringLiteral("LocalAnchor")).Add("Left", Left).Add("Right", Right).Text(); }
};

} // namespace velmor
