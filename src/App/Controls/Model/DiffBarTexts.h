#pragma once

#include "App/Controls/Model/DiffStagingMode.h"

#include <QString>

#include <optional>

namespace velmor {

// The texts of the diff's file header and staging bar. Counts are plain decimal digits.
class DiffBarTexts
{
public:
    // The folder, ending with its "/", and the file name after the last "/"; both empty
    // without a path.
    struct PathParts
    {
        QString Folder;
        QString FileName;

        bool operator==(const PathParts&) const = default;
    };
    static PathParts SplitPath(const std::optional<QString>& path);

    // "+12" and "−3" (a minus sign, U+2212).
    static QString Added(int count);
    static QString Removed(int count);
    // "1 moved line", "2 moved lines".
    static QString MovedChip(int count);
    // "1 line new since your review", "4 lines new since your review".
    static QString SinceReviewChip(int count);
    // "2 threads · 1 outdated", "3 outdated", "1 thread"; empty for 0 and 0.
    static QString CommentSummary(int threads, int outdated);
    // The summary's tooltip: empty without outdated threads.
    static QString CommentSummaryToolTip(int outdated);

    // "1 line selected", "3 lines selected".
    static QString StagingCount(int count);
    // What happens to the lines not picked.
    static QString StagingHint(DiffStagingMode mode);
};

} // namespace velmor
