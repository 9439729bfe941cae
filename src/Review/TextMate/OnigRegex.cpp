/*
 * Compiles one pattern with Oniguruma and runs it over lines, keeping the last answer to spare
 * repeated searches. The constructor sets up the library, compiles under a lock and allocates the
 * region that Search fills. After a failed compile only the error text is kept and Search returns
 * null.
 */
#include "Review/TextMate/OnigRegex.h"

#include <oniguruma.h>

#include <mutex>

namespace velmor::textmate {
namespace {

std::mutex& CompileMutex()
{
    static std::mutex mutex;
    return mutex;
}

void InitializeOniguruma()
{
    // Both tokenizer threads can get here first; call_once makes the later one wait until the
    // setup is done.
    static std::once_flag once;
    std::call_once(once, [] {
        OnigEncoding encodings[] = {ONIG_ENCODING_UTF8};
        onig_initialize(encodings, 1);
    });
}

// Whether the pattern still holds a \G anchor (outside escapes such as "\\G").
bool HasSearchAnchor(const std::string& pattern)
{
    for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] == '\\') {
            if (pattern[i + 1] == 'G')
                return true;
            // Skips the escaped character, so in \\G the second backslash does not begin a \G.
            ++i;
        }
    }
    return false;
}

} // namespace

OnigRegex::OnigRegex(const std::string& pattern)
    : m_cacheable(!HasSearchAnchor(pattern))
{
    InitializeOniguruma();
    const auto* begin = reinterpret_cast<const OnigUChar*>(pattern.data());
    OnigErrorInfo errorInfo{};
    int result = 0;
    {
        // Compiling touches Oniguruma's shared tables; the two tokenizers may compile at once.
        std::lock_guard lock(CompileMutex());
        result = onig_new(&m_regex, begin, begin + pattern.size(), ONIG_OPTION_CAPTURE_GROUP, ONIG_ENCODING_UTF8,
                          ONIG_SYNTAX_DEFAULT, &errorInfo);
    }
    if (result != ONIG_NORMAL) {
        OnigUChar message[ONIG_MAX_ERROR_MESSAGE_LEN];
        onig_error_code_to_str(message, result, &errorInfo);
        m_error = reinterpret_cast<const char*>(message);
        m_regex = nullptr;
        return;
    }
    m_region = onig_region_new();
}

OnigRegex::~OnigRegex()
{
    if (m_region)
        onig_region_free(m_region, 1);
    if (m_regex)
        onig_free(m_regex);
}

const OnigMatch* OnigRegex::Search(const OnigLine& line, int start)
{
    if (!m_regex)
        return nullptr;
    // After a search from 0 that matched at 5, a call with start 3 reuses the match, while one
    // with start 6 searches again.
    if (m_cacheable && m_cachedLine == line.Id() && m_cachedStart <= start) {
        if (!m_cachedFound)
            return nullptr;
        if (m_match.Start() >= start)
            return &m_match;
    }

    const auto* text = reinterpret_cast<const OnigUChar*>(line.Bytes().data());
    const auto* end = text + line.Length();
    onig_region_clear(m_region);
    // The whole line is passed along with the start, so look-behind can see the bytes before it.
    const int position = onig_search(m_regex, text, end, text + start, end, m_region, ONIG_OPTION_NONE);
    m_cachedLine = line.Id();
    m_cachedStart = start;
    // A negative result, whether a mismatch or an error, counts as no match.
    m_cachedFound = position >= 0;
    if (!m_cachedFound)
        return nullptr;
    const auto groups = static_cast<std::size_t>(m_region->num_regs);
    m_match.Starts.assign(m_region->beg, m_region->beg + groups);
    m_match.Ends.assign(m_region->end, m_region->end + groups);
    return &m_match;
}

} // namespace velmor::textmate
