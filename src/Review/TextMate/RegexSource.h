#pragma once

#include "Review/TextMate/OnigLine.h"
#include "Review/TextMate/OnigScanner.h"

#include <string>

namespace velmor::textmate {

// The source text of one grammar pattern and what the tokenizer needs to know about it.
//
// Two anchors depend on where matching stands: \A holds only on the first line of a
// document and \G only at the position where the enclosing rule began (or the last
// match ended). A pattern with either is compiled in up to four forms, with the anchor
// that may not hold replaced by U+FFFF, which never occurs in a line.
class RegexSource
{
public:
    RegexSource() = default;
    explicit RegexSource(std::string source);

    const std::string& Source() const { return m_source; }
    bool HasAnchor() const { return m_hasAnchor; }
    bool HasBackReferences() const { return m_hasBackReferences; }

    // The pattern with \A and \G kept or made impossible.
    std::string WithAnchors(bool allowA, bool allowG) const;

    // The pattern with every back-reference \N replaced by the text group N of `match`
    // captured, escaped so that it matches literally (an `end` that closes what `begin`
    // opened, such as a heredoc's delimiter).
    std::string ResolveBackReferences(const OnigLine& line, const OnigMatch& match) const;

private:
    std::string m_source;
    bool m_hasAnchor = false;
    bool m_hasBackReferences = false;
};

} // namespace velmor::textmate
