#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// The body of a comment's edit.
struct AdoCommentUpdateRequest
{
    QString Content; // the new text

    bool operator==(const AdoCommentUpdateRequest&) const = default;

    QString ToString() const { return RecordText(QStringLiteral("AdoCommentUpdateRequest")).Add("Content", Content).Text(); }
};

} // namespace velmor
