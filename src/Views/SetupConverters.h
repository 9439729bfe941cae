#pragma once

#include <QBrush>
#include <QVariant>

#include <optional>

namespace velmor {

// The setup window's value converters.
class SetupConverters
{
public:
    // A colour text as an opaque-capable solid brush: "#RGB", "#ARGB", "#RRGGBB",
    // "#AARRGGBB" (hexadecimal, alpha first) or a known colour name. Anything else (null,
    // empty, other lengths, stray characters) gives none, and nothing is painted.
    static std::optional<QBrush> ColorToBrush(const QVariant& text);
};

} // namespace velmor
