#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// A team whose review was requested.
struct GhTeam
{
    QString Slug;
    QString Name;

    bool operator==(const GhTeam&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GhTeam")).Add("Slug", Slug).Add("Name", Name).Text();
    }
};

} // namespace velmor
