#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// One configured remote.
struct GitRemote
{
    QString Name; // such as origin
    QString Url;  // the fetch address exactly as configured

    bool operator==(const GitRemote&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GitRemote")).Add("Name", Name).Add("Url", Url).Text();
    }
};

} // namespace velmor
