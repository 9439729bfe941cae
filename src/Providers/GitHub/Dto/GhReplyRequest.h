#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// The text of a reply, a conversation comment or an edit.
struct GhReplyRequest
{
    QString Body;

    bool operator==(const GhReplyRequest&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GhReplyRequest")).Add("Body", Body).Text();
    }
};

} // namespace velmor
