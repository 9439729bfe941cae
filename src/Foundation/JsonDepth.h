#pragma once

#include <QByteArray>

namespace velmor {

// Fails with JsonException when the JSON text opens more than `maxDepth` objects and
// arrays inside each other (the outermost counts as level 1; numbers, texts and literals
// add no level). A linear scan of the bytes that knows strings and their escapes, so that
// a hostile answer is refused before a parser descends into it. It checks nothing else:
// malformed text is left for the parser to report.
void CheckJsonDepth(const QByteArray& text, int maxDepth);

} // namespace velmor
