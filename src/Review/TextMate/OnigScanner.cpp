/*
 * Searches a line for many patterns at once through an Oniguruma regex set and reports the rule id
 * of the winner. Add fills two parallel lists, Compile turns the patterns into the set, and the
 * set's index leads back to the rule id. Each pattern must therefore keep its position from Add to
 * the search result. Patterns are added before the first search, since that search compiles the
 * set and later additions would not enter it.
 */
#include "Review/TextMate/OnigScanner.h"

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
    static std::once_flag once;
    std::call_once(once, [] {
        OnigEncoding encodings[] = {ONIG_ENCODING_UTF8};
        onig_initialize(encodings, 1);
    });
}

// Whether the pattern holds a \G anchor (outside escapes such as "\\G").
bool HasSearchAnchor(const std::string& pattern)
{
    for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] == '\\') {
            if (pattern[i + 1] == 'G')
                return true;
            ++i;
        }
    }
    return false;
}

// Returns null and fills `error` on failure. The caller holds CompileMutex and owns the returned
// expression until a set takes it over.
regex_t* CompilePattern(const std::string& pattern, std::string& error)
{
    regex_t* regex = nullptr;
    const auto* begin = reinterpret_cast<const OnigUChar*>(pattern.data());
    OnigErrorInfo errorInfo{};
    const int result = onig_new(&regex, begin, begin + pattern.size(), ONIG_OPTION_CAPTURE_GROUP, ONIG_ENCODING_UTF8,
                                ONIG_SYNTAX_DEFAULT, &errorInfo);
    if (result == ONIG_NORMAL)
        return regex;
    OnigUChar message[ONIG_MAX_ERROR_MESSAGE_LEN];
    onig_error_code_to_str(message, result, &errorInfo);
    error = reinterpret_cast<const char*>(message);
    return nullptr;
}

} // namespace

OnigScanner::~OnigScanner()
{
    if (m_set)
        onig_regset_free(m_set); // frees its regular expressions too
}

void OnigScanner::Add(const std::string& pattern, int ruleId)
{
    m_patterns.push_back(pattern);
    m_ruleIds.push_back(ruleId);
    // One \G pattern turns caching off for the whole scanner, since its answer can change with the
    // start even when the others' cannot.
    if (HasSearchAnchor(pattern))
        m_cacheable = false;
}

void OnigScanner::Compile()
{
    // Set before the work, so a set that could not be built is not tried again on every search.
    m_compiled = true;
    InitializeOniguruma();
    std::vector<regex_t*> regexes;
    regexes.reserve(m_patterns.size());
    // Compiling touches Oniguruma's shared tables; the two tokenizers may compile at once.
    std::lock_guard lock(CompileMutex());
    for (const std::string& pattern : m_patterns) {
        std::string error;
        regex_t* regex = CompilePattern(pattern, error);
        if (!regex) {
            // With the patterns "a", "(" and "b" for rules 4, 5 and 6, index 2 must still mean
            // rule 6, so the broken one cannot just be left out.
            m_errors.push_back(error + ": " + pattern);
            // Keeps the pattern's place (and so the rule ids' order) with one that never matches.
            regex = CompilePattern("(?!)", error);
        }
        regexes.push_back(regex);
    }
    if (onig_regset_new(&m_set, static_cast<int>(regexes.size()), regexes.data()) != ONIG_NORMAL) {
        // The set owns the expressions only once it exists; when creating it fails they are freed
        // here.
        for (regex_t* regex : regexes)
            onig_free(regex);
        m_set = nullptr;
    }
}

std::optional<ScanResult> OnigScanner::FindNextMatch(const OnigLine& line, int start)
{
    if (!m_compiled)
        Compile();
    if (!m_set || m_patterns.empty())
        return std::nullopt;
    // After a search from 0 that matched at 7, start 4 gets the same answer and start 8 searches
    // again. An empty cached answer holds for every later start on the line.
    if (m_cacheable && m_cachedLine == line.Id() && m_cachedStart <= start && (!m_cached || m_cached->Match.Start() >= start))
        return m_cached;

    const auto* text = reinterpret_cast<const OnigUChar*>(line.Bytes().data());
    const auto* end = text + line.Length();
    int position = -1;
    // The index of the pattern that matched first (earliest position, then list order).
    const int index =
        onig_regset_search(m_set, text, end, text + start, end, ONIG_REGSET_POSITION_LEAD, ONIG_OPTION_NONE, &position);
    std::optional<ScanResult> result;
    if (index >= 0 && position >= 0) {
        // The region belongs to the set and is overwritten by later searches, so the offsets are
        // copied out.
        const OnigRegion* region = onig_regset_get_region(m_set, index);
        result.emplace();
        result->RuleId = m_ruleIds[static_cast<std::size_t>(index)];
        result->Match.Starts.assign(region->beg, region->beg + region->num_regs);
        result->Match.Ends.assign(region->end, region->end + region->num_regs);
    }
    m_cachedLine = line.Id();
    m_cachedStart = start;
    m_cached = result;
    return result;
}

} // namespace velmor::textmate
