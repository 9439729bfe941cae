#pragma once

#include "Foundation/RecordText.h"

namespace velmor {

// One comment of a discussion thread, as an outside review agent reads it.
struct ContextComment
{
    QString Author;  // the author's display name
    QString Content; // the comment's text

    bool operator==(const ContextComment&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("ContextComment")).Add("Author", Author).Add("Content", Content).Text();
    }
};

} // namespace velmor
