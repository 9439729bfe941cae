/*
 * Carries the values for the file header as one record that can be compared and printed.
 */
#pragma once

#include "Foundation/RecordText.h"

#include <QString>

#include <optional>

namespace velmor {

// What the file header shows of the current diff.
struct DiffHeaderInfo
{
    std::optional<QString> Path;
    int Added = 0;
    int Removed = 0;
    int Moved = 0;
    int SinceReview = 0;
    int Threads = 0;
    int Outdated = 0;
    bool CanMarkViewed = false;
    bool IsViewed = false;
    bool CanComment = false;

    // Compares member by member, so a new field takes part by itself.
    bool operator==(const DiffHeaderInfo&) const = default;

    QString ToString() const
    {
        // The fields are listed by hand here, so a new one is missing from the text until it is
        // added.
        return RecordText(QStringLiteral("DiffHeaderInfo"))
            .Add("Path", Path).Add("Added", Added).Add("Removed", Removed).Add("Moved", Moved)
            .Add("SinceReview", SinceReview).Add("Threads", Threads).Add("Outdated", Outdated)
            .Add("CanMarkViewed", CanMarkViewed).Add("IsViewed", IsViewed).Add("CanComment", CanComment)
            .Text();
    }
};

} // namespace velmor
