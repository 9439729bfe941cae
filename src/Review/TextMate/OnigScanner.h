#pragma once

#include "Review/TextMate/OnigRegex.h"

#include <optional>
#include <vector>

namespace velmor::textmate {

// A scanner's answer: which pattern matched (its rule id) and where.
struct ScanResult
{
    int RuleId = 0;
    OnigMatch Match;
};

// An ordered list of patterns searched together: the match that starts first wins, and
// of matches that start at the same place the pattern listed first. The regular
// expressions belong to the grammar's pattern cache; the scanner only points at them.
class OnigScanner
{
public:
    void Add(OnigRegex* regex, int ruleId) { m_entries.push_back({regex, ruleId}); }

    std::optional<ScanResult> FindNextMatch(const OnigLine& line, int start) const;

private:
    struct Entry
    {
        OnigRegex* Regex;
        int RuleId;
    };
    std::vector<Entry> m_entries;
};

} // namespace velmor::textmate
