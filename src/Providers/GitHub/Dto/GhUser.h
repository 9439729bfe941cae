#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// A GitHub user or organisation as the REST API gives it.
struct GhUser
{
    QString Login;
    QString Name; // the display name; absent when the user set none
    QString Type; // the account type as GitHub reports it

    bool operator==(const GhUser&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GhUser")).Add("Login", Login).Add("Name", Name).Add("Type", Type).Text();
    }
};

} // namespace velmor
