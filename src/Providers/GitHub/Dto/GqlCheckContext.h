#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// One check of a commit: a check run or a status context.
struct GqlCheckContext
{
    QString Typename; // "CheckRun" or "StatusContext"
    QString Name;
    QString Status;
    QString Conclusion;
    QString Context;
    QString State;
    bool IsRequired = false;

    bool operator==(const GqlCheckContext&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GqlCheckContext"))
            .Add("Typename", Typename).Add("Name", Name).Add("Status", Status).Add("Conclusion", Conclusion)
            .Add("Context", Context).Add("State", State).Add("IsRequired", IsRequired)
            .Text();
    }
};

} // namespace velmor
