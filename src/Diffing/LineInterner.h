#pragma once

#include "Core/TextLines.h"
#include "Diffing/WhitespaceMode.h"

#include <utility>
#include <vector>

namespace velmor {

// Reduces the lines of both documents to dense integer ids, so that the algorithms only
// ever compare integers. One dictionary serves both sides: equal keys get equal ids, new
// keys the next id (0, 1, 2, ...), left lines first, then right lines.
class LineInterner
{
public:
    // The key of a line is its text and ending in `Exact` mode; in `IgnoreAll` mode its
    // text without white space and no ending. Key texts compare ordinally.
    static std::pair<std::vector<int>, std::vector<int>> Intern(const TextLines& left, const TextLines& right,
                                                                WhitespaceMode mode);

    // The text with every white-space character removed (the text itself when it has none).
    static QString StripWhitespace(const QString& text);
};

} // namespace velmor
