#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// A user (login) or team (slug and name) whose review is requested.
struct GqlRequestedReviewer
{
    QString Login;
    QString Slug;
    QString Name;

    bool operator==(const GqlRequestedReviewer&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GqlRequestedReviewer"))
            .Add("Login", Login).Add("Slug", Slug).Add("Name", Name)
            .Text();
    }
};

} // namespace velmor
