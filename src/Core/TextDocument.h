#pragma once

#include "Core/TextEncoding.h"
#include "Core/TextLines.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace velmor {

class TextDocument;
using TextDocumentPtr = std::shared_ptr<const TextDocument>;

// One decoded file: its lines with their endings, and what is needed to write it back
// byte for byte. Immutable once built and shared freely between threads.
class TextDocument
{
public:
    // A non-binary document; stores the values unchanged. `roundTrips` is false when the
    // bytes held sequences the encoding replaced while decoding.
    static TextDocumentPtr Text(TextLines lines, std::optional<TextEncoding> encoding,
                                bool hasByteOrderMark, bool isLatin1Fallback, std::int64_t length, bool roundTrips = true);

    // A binary document (or the placeholder of a side that was not decoded): no lines, no
    // encoding, only its byte count.
    static TextDocumentPtr Binary(std::int64_t length);

    // The one shared empty document: no lines, no encoding, length 0, all flags false.
    static const TextDocumentPtr& Empty();

    const TextLines& Lines() const { return m_lines; }
    const std::optional<TextEncoding>& Encoding() const { return m_encoding; }
    std::int64_t Length() const { return m_length; }
    bool HasByteOrderMark() const { return m_hasByteOrderMark; }
    bool IsLatin1Fallback() const { return m_isLatin1Fallback; }
    bool IsBinary() const { return m_isBinary; }
    // Whether encoding the lines with this document as the template gives back exactly
    // the bytes it was decoded from. False when invalid input after a byte-order mark was
    // replaced with U+FFFD: writing such a text would change bytes nobody edited.
    bool RoundTrips() const { return m_roundTrips; }

private:
    TextDocument() = default;

    TextLines m_lines;
    std::optional<TextEncoding> m_encoding;
    std::int64_t m_length = 0;
    bool m_hasByteOrderMark = false;
    bool m_isLatin1Fallback = false;
    bool m_isBinary = false;
    bool m_roundTrips = true;
};

} // namespace velmor
