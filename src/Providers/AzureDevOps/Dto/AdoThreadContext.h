#pragma once

#include "Foundation/RecordText.h"
#include "Providers/AzureDevOps/Dto/AdoPosition.h"

#include <QString>

#include <optional>

namespace velmor {

// Where in which file a thread sits: a range on the left or the right side of the
// comparison, or only the file. The end is exclusive: the first character after the range.
struct AdoThreadContext
{
    QString FilePath; // with one leading "/"
    std::optional<AdoPosition> LeftFileStart;
    std::optional<AdoPosition> LeftFileEnd;
    std::optional<AdoPosition> RightFileStart;
    std::optional<AdoPosition> RightFileEnd;

    bool operator==(const AdoThreadContext&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("AdoThreadContext"))
            .Add("FilePath", FilePath).Add("LeftFileStart", LeftFileStart).Add("LeftFileEnd", LeftFileEnd)
            .Add("RightFileStart", RightFileStart).Add("RightFileEnd", RightFileEnd)
            .Text();
    }
};

} // namespace velmor
