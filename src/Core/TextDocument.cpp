/*
 * Creates documents through factories that fill a mutable object and hand it out as a pointer to
 * const, which is what keeps it unchanged afterwards.
 */
#include "Core/TextDocument.h"

namespace velmor {

TextDocumentPtr TextDocument::Text(TextLines lines, std::optional<TextEncoding> encoding,
                                   bool hasByteOrderMark, bool isLatin1Fallback, std::int64_t length, bool roundTrips)
{
    // The private constructor rules out std::make_shared, so the object is created with new here.
    auto document = std::shared_ptr<TextDocument>(new TextDocument());
    document->m_lines = std::move(lines);
    document->m_encoding = encoding;
    document->m_hasByteOrderMark = hasByteOrderMark;
    document->m_isLatin1Fallback = isLatin1Fallback;
    document->m_length = length;
    document->m_roundTrips = roundTrips;
    return document;
}

TextDocumentPtr TextDocument::Binary(std::int64_t length)
{
    auto document = std::shared_ptr<TextDocument>(new TextDocument());
    document->m_length = length;
    document->m_isBinary = true;
    return document;
}

const TextDocumentPtr& TextDocument::Empty()
{
    // Initialised once, on first use, even when several threads arrive together.
    static const TextDocumentPtr empty(new TextDocument());
    return empty;
}

} // namespace velmor
