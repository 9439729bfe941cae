#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// An organisation the signed-in user belongs to.
struct GhOrganization
{
    QString Login;

    bool operator==(const GhOrganization&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GhOrganization")).Add("Login", Login).Text();
    }
};

} // namespace velmor
