#pragma once

#include "Core/TextLines.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace velmor {

// The text of a hunk's header row: the nearest line above the hunk that looks like a
// declaration and is indented less than the hunk's first non-blank line. Works on plain
// line texts for any language, without a grammar.
class HunkContext
{
public:
    // The context of a hunk whose first shown line is `start` (zero-based), or none.
    static std::optional<QString> Find(const TextLines& lines, int start);

    // True for a trimmed text that starts with a letter, "$" or "_", does not end in ","
    // or ";" and whose first word is not a statement keyword.
    static bool IsDeclarationLike(QStringView text);
    // Leading columns: a space adds 1, a tab moves to the next multiple of 4.
    static int Indent(QStringView text);
    // A text longer than 80 characters becomes its first 79 and "…" (78 when the 79th
    // would be the first half of a surrogate pair).
    static QString Shorten(QStringView text);

    static constexpr int MaxLinesSearched = 1000;
    static constexpr int TabWidth = 4;
    static constexpr int MaxLength = 80;
};

} // namespace velmor
