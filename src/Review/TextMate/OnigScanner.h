#pragma once

#include "Review/TextMate/OnigLine.h"

#include <optional>
#include <string>
#include <vector>

struct OnigRegSetStruct;

namespace velmor::textmate {

// Byte offsets of a match and its groups in an OnigLine: group i spans
// [Starts[i], Ends[i]); a group that did not take part has -1 for both.
struct OnigMatch
{
    std::vector<int> Starts;
    std::vector<int> Ends;

    int Start() const { return Starts[0]; }
    int End() const { return Ends[0]; }
};

// A scanner's answer: which pattern matched (its rule id) and where.
struct ScanResult
{
    int RuleId = 0;
    OnigMatch Match;
};

// An ordered list of patterns in the Oniguruma syntax that TextMate grammars use (UTF-8,
// every group captures), searched together: the match that starts first wins, and of
// matches that start at the same place the pattern listed first. A pattern that does not
// compile never matches.
//
// The patterns form one Oniguruma regex set searched position by position, so a search
// stops at the first position where any pattern matches instead of running every pattern
// to the end of the line. Each scanner compiles its own patterns (a set owns them).
//
// The answer of the last search is remembered per line: a match found from an earlier
// position that starts at or after the new position is still the first match from there,
// and so is "no match". A scanner with a \G anchor depends on the search position and
// searches every time.
class OnigScanner
{
public:
    OnigScanner() = default;
    ~OnigScanner();

    OnigScanner(const OnigScanner&) = delete;
    OnigScanner& operator=(const OnigScanner&) = delete;

    // Adds a pattern before Compile.
    void Add(const std::string& pattern, int ruleId);
    // Compiles the patterns added; the first search does it when this was not called.
    void Compile();

    std::optional<ScanResult> FindNextMatch(const OnigLine& line, int start);

    // Messages of the patterns that did not compile.
    const std::vector<std::string>& Errors() const { return m_errors; }

private:

    std::vector<std::string> m_patterns;
    std::vector<int> m_ruleIds;
    std::vector<std::string> m_errors;
    OnigRegSetStruct* m_set = nullptr;
    bool m_compiled = false;
    bool m_cacheable = true;

    std::uint64_t m_cachedLine = 0;
    int m_cachedStart = -1;
    std::optional<ScanResult> m_cached;
};

} // namespace velmor::textmate
