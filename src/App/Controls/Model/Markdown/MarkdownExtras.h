#pragma once

#include "App/Controls/Model/Markdown/MarkdownTree.h"

#include <vector>

namespace velmor {

// One piece of literal text as the parser reports it. `Escaped` is set when a backslash
// in the source escapes its first character; none of an `Inert` piece's characters (a
// decoded entity) is a delimiter.
struct MarkdownTextPiece
{
    QString Text;
    bool Escaped = false;
    bool Inert = false;
};

// The emphasis that the parser does not know, paired within one run of literal text:
// "==marked==" and "++inserted++" (two delimiters) and "^superscript^" (one). An opener
// stands before a non-blank character and a closer after one; a run of the delimiter of
// another length, and an escaped delimiter, stay literal. Pairs nest at most `maxDepth`
// deep; deeper openers stay literal.
std::vector<MarkdownInline> PairMarkdownExtras(const std::vector<MarkdownTextPiece>& run, int maxDepth);

} // namespace velmor
