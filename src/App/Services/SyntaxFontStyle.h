#pragma once

#include "Foundation/EnumNames.h"

#include <QObject>

namespace velmor {
namespace SyntaxFontStyleMeta {
Q_NAMESPACE

// Font style flags of a coloured run; the values are those of the TextMate token metadata.
enum class SyntaxFontStyle : quint32 {
    None = 0,
    Italic = 1,
    Bold = 2,
    Underline = 4,
    Strikethrough = 8,
};
Q_ENUM_NS(SyntaxFontStyle)

} // namespace SyntaxFontStyleMeta
using SyntaxFontStyleMeta::SyntaxFontStyle;
} // namespace velmor
