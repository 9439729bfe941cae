#pragma once

#include "App/Controls/Model/DiffSide.h"
#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// Rows that one review card needs below the line it is anchored to.
struct ThreadRowRequest
{
    // The card's item id.
    QString Id;
    DiffSide Side = DiffSide::Left;
    // Zero-based line on that side; -1 for a card about the whole file.
    int Line = -1;
    int Rows = 0;

    bool operator==(const ThreadRowRequest&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("ThreadRowRequest")).Add("Id", Id).Add("Side", Side).Add("Line", Line).Add("Rows", Rows).Text();
    }
};

} // namespace velmor
