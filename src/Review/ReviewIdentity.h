#pragma once

#include "Foundation/RecordText.h"

#include <QMetaType>
#include <QString>

namespace velmor {

// A person or account as the service names it.
struct ReviewIdentity
{
    QString Id; // the service's stable identifier of the user (the login on GitHub)
    QString DisplayName;

    bool operator==(const ReviewIdentity&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("ReviewIdentity")).Add("Id", Id).Add("DisplayName", DisplayName).Text();
    }
};

} // namespace velmor

// Mention candidates reach the views inside QVariants.
Q_DECLARE_METATYPE(velmor::ReviewIdentity)
