#pragma once

#include "Review/ReviewComment.h"
#include "Review/ThreadAnchor.h"
#include "Review/ThreadStatus.h"

#include <QMetaType>

#include <optional>
#include <vector>

namespace velmor {

// A comment thread: on lines of a file, on a whole file, or (without an anchor) on the
// pull request as a whole.
struct ReviewThread
{
    QString Id; // the service's id, handed back as it is
    std::optional<ThreadAnchor> Anchor;
    ThreadStatus Status = ThreadStatus::Active;
    std::vector<ReviewComment> Comments; // oldest first; the first one opened the thread

    // Conversation comments (`Comment`) have no status of their own and count as resolved.
    bool IsResolved() const
    {
        return Status != ThreadStatus::Active && Status != ThreadStatus::Pending && Status != ThreadStatus::Unknown;
    }

    bool operator==(const ReviewThread&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("ReviewThread"))
            .Add("Id", Id).Add("Anchor", Anchor).Add("Status", Status).Add("Comments", Comments)
            .Add("IsResolved", IsResolved())
            .Text();
    }
};

} // namespace velmor

// Views read lists of these inside QVariants.
Q_DECLARE_METATYPE(velmor::ReviewThread)
