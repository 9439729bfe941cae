#pragma once

#include "App/Services/SyntaxFontStyle.h"
#include "Foundation/RecordText.h"

#include <cstdint>

namespace velmor {

// One coloured run of a line: offsets in UTF-16 code units, the foreground as ARGB
// (alpha in the top byte; 0 when the theme gives none and the view's default applies).
struct SyntaxSpan
{
    std::int32_t Start = 0;
    std::int32_t Length = 0;
    std::uint32_t Foreground = 0;
    SyntaxFontStyle FontStyle = SyntaxFontStyle::None;

    bool operator==(const SyntaxSpan&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("SyntaxSpan"))
            .Add("Start", Start)
            .Add("Length", Length)
            .Add("Foreground", Foreground)
            .Add("FontStyle", FontStyle)
            .Text();
    }
};

} // namespace velmor
