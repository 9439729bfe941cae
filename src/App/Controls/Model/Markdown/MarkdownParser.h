#pragma once

#include "App/Controls/Model/Markdown/MarkdownTree.h"

namespace velmor {

// Parses comment Markdown with one set of rules for every view: CommonMark with pipe
// tables, task lists, strikethrough, marked, inserted and superscript text, automatic
// links for bare web addresses, and no HTML (a tag shows as its text).
class MarkdownParser
{
public:
    // Containers (quotes, lists, tables) and inline spans nest at most this deep; deeper
    // ones are left out and their content joins the deepest one kept, so that nothing
    // that walks the tree recurses without bound.
    static constexpr int MaxDepth = 32;

    // Never fails: NUL and unpaired surrogates become U+FFFD, and text the parser refuses
    // becomes one plain paragraph.
    static MarkdownTree Parse(const QString& markdown);
};

} // namespace velmor
