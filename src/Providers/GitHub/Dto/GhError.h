#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// The body of a failed answer; only GitHub's explanation is read.
struct GhError
{
    QString Message;

    bool operator==(const GhError&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GhError")).Add("Message", Message).Text();
    }
};

} // namespace velmor
