#pragma once

#include <cstdint>

namespace velmor::textmate {

// The metadata word of a binary token, one 32-bit value per token:
//   bits 0-7   language id (0: the grammar's own language)
//   bits 8-9   standard token type (0 other, 1 comment, 2 string, 3 regular expression)
//   bit  10    balanced-bracket flag (unused, always 0)
//   bits 11-14 font style (SyntaxFontStyle flags)
//   bits 15-23 foreground colour id in the theme's colour map
//   bits 24-31 background colour id
namespace TokenMetadata {

constexpr std::uint32_t TokenTypeShift = 8;
constexpr std::uint32_t TokenTypeMask = 0x3u << TokenTypeShift;
constexpr std::uint32_t FontStyleShift = 11;
constexpr std::uint32_t FontStyleMask = 0xFu << FontStyleShift;
constexpr std::uint32_t ForegroundShift = 15;
constexpr std::uint32_t ForegroundMask = 0x1FFu << ForegroundShift;
constexpr std::uint32_t BackgroundShift = 24;
constexpr std::uint32_t BackgroundMask = 0xFFu << BackgroundShift;

constexpr int FontStyle(std::uint32_t metadata) { return static_cast<int>((metadata & FontStyleMask) >> FontStyleShift); }
constexpr int Foreground(std::uint32_t metadata) { return static_cast<int>((metadata & ForegroundMask) >> ForegroundShift); }
constexpr int Background(std::uint32_t metadata) { return static_cast<int>((metadata & BackgroundMask) >> BackgroundShift); }
constexpr int TokenType(std::uint32_t metadata) { return static_cast<int>((metadata & TokenTypeMask) >> TokenTypeShift); }

// Replaces the fields that are given: a negative token type or font style, or a zero
// colour id, keeps the field of `metadata`.
constexpr std::uint32_t With(std::uint32_t metadata, int tokenType, int fontStyle, int foreground, int background)
{
    if (tokenType >= 0)
        metadata = (metadata & ~TokenTypeMask) | (static_cast<std::uint32_t>(tokenType) << TokenTypeShift);
    if (fontStyle >= 0)
        metadata = (metadata & ~FontStyleMask) | (static_cast<std::uint32_t>(fontStyle) << FontStyleShift);
    if (foreground > 0)
        metadata = (metadata & ~ForegroundMask) | ((static_cast<std::uint32_t>(foreground) << ForegroundShift) & ForegroundMask);
    if (background > 0)
        metadata = (metadata & ~BackgroundMask) | ((static_cast<std::uint32_t>(background) << BackgroundShift) & BackgroundMask);
    return metadata;
}

} // namespace TokenMetadata
} // namespace velmor::textmate
