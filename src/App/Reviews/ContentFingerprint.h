#pragma once

#include "Core/TextDocument.h"

#include <QString>

namespace velmor {

// A fingerprint of one decoded file version that ties a note to the exact text it was
// made on: "binary:" and the byte count for a binary document, otherwise the SHA-256 (64
// lower-case hexadecimal digits) of every line's UTF-8 text followed by one line feed.
// It ignores the encoding, the byte-order mark and the kind of line endings, and whether
// the last line ends with one.
class ContentFingerprint
{
public:
    // Throws ArgumentNullException ("document") for a null document.
    static QString Of(const TextDocumentPtr& document);
};

} // namespace velmor
