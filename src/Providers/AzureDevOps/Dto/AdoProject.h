#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// The project of a repository, nested in `AdoRepository`.
struct AdoProject
{
    QString Id; // the project's GUID
    QString Name;

    bool operator==(const AdoProject&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("AdoProject")).Add("Id", Id).Add("Name", Name).Text();
    }
};

} // namespace velmor
