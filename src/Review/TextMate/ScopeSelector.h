#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::textmate {

// A scope selector as injections use them: "L:text.html.markdown - (comment, string)".
// Space-separated names form a path whose parts must match enclosing scopes in order
// (not necessarily adjacent), "-" negates, "|" or "," offer alternatives, parentheses
// group. Each top-level alternative may carry a priority: "L:" (before the grammar's own
// patterns, -1), "R:" (after them, 1) or none (0).
class ScopeSelector
{
public:

    // Parses the selector; each top-level alternative becomes one entry.
    static std::vector<ScopeSelector> Parse(std::string_view selector);

    int Priority() const { return m_priority; }
    // `scopes` from the outermost to the innermost.
    bool Matches(const std::vector<std::string>& scopes) const;

    struct Node; // the parsed expression (ScopeSelector.cpp)

private:
    std::shared_ptr<const Node> m_root;
    int m_priority = 0;
};

} // namespace velmor::textmate
