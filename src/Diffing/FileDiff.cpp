/*
 * Builds the immutable diff result by taking over shared pointers; the getters dereference several
 * of them unchecked, so the documents, hunks and highlights must not be null.
 */
#include "Diffing/FileDiff.h"

namespace velmor {

FileDiff::FileDiff(TextDocumentPtr left, TextDocumentPtr right, DiffOptionsPtr options, HunkListPtr hunks,
                   HighlightMapPtr leftHighlights, HighlightMapPtr rightHighlights)
    : m_left(std::move(left))
    , m_right(std::move(right))
    , m_options(std::move(options))
    , m_hunks(std::move(hunks))
    , m_leftHighlights(std::move(leftHighlights))
    , m_rightHighlights(std::move(rightHighlights))
{
}

} // namespace velmor
