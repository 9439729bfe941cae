#pragma once

#include "App/Services/SyntaxSpan.h"

#include <QString>

#include <memory>
#include <vector>

namespace velmor {

using SyntaxSpanList = std::shared_ptr<const std::vector<SyntaxSpan>>;

// The syntax colouring of one document: per line the coloured runs in line order.
// Immutable; equality compares Lines by identity (the same list).
struct SyntaxHighlighting
{
    std::shared_ptr<const std::vector<SyntaxSpanList>> Lines;

    // The one shared instance with no lines: the result whenever nothing can be coloured.
    static const SyntaxHighlighting& Empty();
    // The one shared empty span list.
    static const SyntaxSpanList& EmptySpans();

    // The spans of a line; the shared empty list for a negative index or one at or past the end.
    const std::vector<SyntaxSpan>& operator[](qsizetype index) const;

    bool operator==(const SyntaxHighlighting&) const = default;

    QString ToString() const;
};

} // namespace velmor
