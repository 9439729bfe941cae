#pragma once

#include "Core/TextDocument.h"

#include <QByteArray>

#include <span>

namespace velmor {

// Writes lines back as bytes in the encoding and byte-order mark of a template document,
// so that a document encoded with itself gives back the bytes it was decoded from.
class TextEncoder
{
public:
    // Fails with ArgumentNullException ("like") for an absent template and with
    // ArgumentException "Binary content has no lines to encode." for a binary one.
    static QByteArray Encode(std::span<const TextLine> lines, const TextDocumentPtr& like);
    static QByteArray Encode(const TextLines& lines, const TextDocumentPtr& like);
    static QByteArray Encode(const std::vector<TextLine>& lines, const TextDocumentPtr& like)
    {
        return Encode(std::span<const TextLine>(lines), like);
    }

    static QString Terminator(LineEnding ending);
};

} // namespace velmor
