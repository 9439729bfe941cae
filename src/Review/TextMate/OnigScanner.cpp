#include "Review/TextMate/OnigScanner.h"

namespace velmor::textmate {

std::optional<ScanResult> OnigScanner::FindNextMatch(const OnigLine& line, int start) const
{
    const OnigMatch* best = nullptr;
    int bestRule = 0;
    for (const Entry& entry : m_entries) {
        const OnigMatch* match = entry.Regex->Search(line, start);
        if (!match)
            continue;
        if (!best || match->Start() < best->Start()) {
            best = match;
            bestRule = entry.RuleId;
            if (best->Start() == start)
                break; // nothing can start earlier, and earlier entries win ties
        }
    }
    if (!best)
        return std::nullopt;
    return ScanResult{bestRule, *best};
}

} // namespace velmor::textmate
