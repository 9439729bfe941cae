#pragma once

#include "Review/TextMate/OnigLine.h"

#include <cstdint>
#include <string>
#include <vector>

struct re_pattern_buffer;
struct re_registers;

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

// One compiled regular expression in the Oniguruma syntax that TextMate grammars use
// (UTF-8, every group captures). A pattern that does not compile never matches.
//
// The last search is remembered per line: a match found from an earlier position that
// starts at or after the new position is still the leftmost match from there, and so is
// "no match". Patterns that keep a \G anchor depend on the search position and are
// searched every time.
class OnigRegex
{
public:
    explicit OnigRegex(const std::string& pattern);
    ~OnigRegex();

    OnigRegex(const OnigRegex&) = delete;
    OnigRegex& operator=(const OnigRegex&) = delete;

    bool IsValid() const { return m_regex != nullptr; }
    const std::string& ErrorMessage() const { return m_error; }

    // The leftmost match at or after `start`, or nullptr. The result stays valid until the
    // next search with this object.
    const OnigMatch* Search(const OnigLine& line, int start);

private:
    re_pattern_buffer* m_regex = nullptr;
    re_registers* m_region = nullptr;
    std::string m_error;
    bool m_cacheable = true;

    std::uint64_t m_cachedLine = 0;
    int m_cachedStart = -1;
    bool m_cachedFound = false;
    OnigMatch m_match;
};

} // namespace velmor::textmate
