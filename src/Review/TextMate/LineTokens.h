#pragma once

#include "Review/TextMate/OnigLine.h"
#include "Review/TextMate/StateStack.h"

#include <QStringList>

#include <cstdint>
#include <vector>

namespace velmor::textmate {

// Collects the tokens of one line as the tokenizer reports where each scope stack ends.
// Offsets are byte offsets of the OnigLine until the result is taken.
class TokenSink
{
public:
    virtual ~TokenSink() = default;

    void Produce(const RuleStack& stack, int endIndex) { ProduceFromScopes(stack->ContentScopes, endIndex); }
    // The text from the end of the previous token up to endIndex has the scopes `scopes`.
    virtual void ProduceFromScopes(const ScopePtr& scopes, int endIndex) = 0;
};

// Tokens as (start, metadata) pairs; neighbours with equal metadata are one token.
class BinaryTokens final : public TokenSink
{
public:
    void ProduceFromScopes(const ScopePtr& scopes, int endIndex) override;
    // The pairs with UTF-16 start offsets. The line feed appended for matching gets no
    // token of its own; a line without tokens gets one covering it.
    std::vector<std::uint32_t> Result(const RuleStack& stack, const OnigLine& line);

private:
    std::vector<std::uint32_t> m_tokens;
    int m_lastEnd = 0;
};

// One token with its whole scope stack, for tests and the probe.
struct ScopedToken
{
    int Start = 0;
    int End = 0;
    QStringList Scopes;
};

class ScopedTokens final : public TokenSink
{
public:
    void ProduceFromScopes(const ScopePtr& scopes, int endIndex) override;
    // The tokens with UTF-16 offsets, the last one ending at the line's end (the line
    // feed appended for matching excluded).
    std::vector<ScopedToken> Result(const RuleStack& stack, const OnigLine& line);

private:
    struct Raw
    {
        int Start;
        int End;
        ScopePtr Scopes;
    };
    std::vector<Raw> m_tokens;
    int m_lastEnd = 0;
};

} // namespace velmor::textmate
