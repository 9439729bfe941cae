#pragma once

#include "Core/TextDocument.h"

#include <QByteArrayView>

#include <functional>
#include <optional>
#include <utility>

namespace velmor {

// Turns file bytes into a TextDocument: byte-order mark, binary test, strict UTF-8 with a
// Latin-1 fallback, and lines with their own endings. Pure; never fails.
class TextDecoder
{
public:
    // Files with a NUL byte in this many leading bytes (and no byte-order mark) are binary.
    static constexpr qsizetype BinaryWindow = 8000;

    static TextDocumentPtr Decode(QByteArrayView bytes);
    // The same, calling `bytesRead` (when given) as soon as the bytes are no longer read,
    // before the lines are split, so that a caller can release them early.
    static TextDocumentPtr Decode(QByteArrayView bytes, const std::function<void()>& bytesRead);

    // The encoding announced by a byte-order mark and the mark's length in bytes, or
    // (absent, 0).
    static std::pair<std::optional<TextEncoding>, int> DetectByteOrderMark(QByteArrayView bytes);

    // The lines of a decoded text; they share its buffer.
    static TextLines SplitLines(QString text);

    // Whether the bytes are well-formed UTF-8: no overlong forms, no encoded surrogates,
    // nothing above U+10FFFF, no truncated sequence.
    static bool IsValidUtf8(QByteArrayView bytes);
};

} // namespace velmor
