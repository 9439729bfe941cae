/*
 * Collects the tokens of one line from calls that each name the scopes up to an end offset; the
 * start is where the last call ended. A call that ends no further is ignored, which lets callers
 * report empty ranges freely. The result step drops a token for the newline alone and turns byte
 * offsets into UTF-16 ones.
 */
#include "Review/TextMate/LineTokens.h"

#include <algorithm>

namespace velmor::textmate {

void BinaryTokens::ProduceFromScopes(const ScopePtr& scopes, int endIndex)
{
    if (m_lastEnd >= endIndex)
        return;
    const std::uint32_t metadata = scopes->Metadata;
    // Equal metadata extends the previous token, whose end is implied by the next start.
    if (!m_tokens.empty() && m_tokens.back() == metadata) {
        m_lastEnd = endIndex;
        return;
    }
    m_tokens.push_back(static_cast<std::uint32_t>(m_lastEnd));
    m_tokens.push_back(metadata);
    m_lastEnd = endIndex;
}

std::vector<std::uint32_t> BinaryTokens::Result(const RuleStack& stack, const OnigLine& line)
{
    const int lineLength = line.Length();
    // For "ab" plus newline the length is 3, so a last token starting at 2 covers only the
    // newline.
    if (m_tokens.size() >= 2 && static_cast<int>(m_tokens[m_tokens.size() - 2]) == lineLength - 1) {
        m_tokens.pop_back();
        m_tokens.pop_back();
    }
    if (m_tokens.empty()) {
        // Set below zero so that the call is not ignored; the wrapped start it stores is then put
        // to 0.
        m_lastEnd = -1;
        Produce(stack, lineLength);
        m_tokens[0] = 0;
    }
    for (std::size_t i = 0; i < m_tokens.size(); i += 2)
        m_tokens[i] = static_cast<std::uint32_t>(line.ToUtf16(static_cast<int>(m_tokens[i])));
    return std::move(m_tokens);
}

void ScopedTokens::ProduceFromScopes(const ScopePtr& scopes, int endIndex)
{
    if (m_lastEnd >= endIndex)
        return;
    m_tokens.push_back({m_lastEnd, endIndex, scopes});
    m_lastEnd = endIndex;
}

std::vector<ScopedToken> ScopedTokens::Result(const RuleStack& stack, const OnigLine& line)
{
    const int lineLength = line.Length();
    if (!m_tokens.empty() && m_tokens.back().Start == lineLength - 1)
        m_tokens.pop_back();
    if (m_tokens.empty()) {
        m_lastEnd = -1;
        Produce(stack, lineLength);
        m_tokens[0].Start = 0;
    }
    const int textEnd = line.ToUtf16(lineLength - 1);
    std::vector<ScopedToken> result;
    result.reserve(m_tokens.size());
    for (const Raw& token : m_tokens) {
        const int start = line.ToUtf16(token.Start);
        // Cuts the newline off a token that runs into it.
        const int end = std::min(line.ToUtf16(token.End), textEnd);
        result.push_back({start, std::max(start, end), token.Scopes->Names()});
    }
    return result;
}

} // namespace velmor::textmate
