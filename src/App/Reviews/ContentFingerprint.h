#pragma once

#include "App/Reviews/LocalAnchor.h"
#include "Core/FileChange.h"
#include "Core/TextDocument.h"
#include "Diffing/FileDiff.h"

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

    // The anchor of one change as compared: the fingerprints of the diff's two documents,
    // each only for a side that the change has. None when there is no diff.
    static std::optional<LocalAnchor> Of(const FileChange& change, const FileDiffPtr& diff);
};

} // namespace velmor
