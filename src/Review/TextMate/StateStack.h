#pragma once

#include "Review/TextMate/ScopeStack.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace velmor::textmate {

struct StateFrame;
// The rule stack carried from one line to the next; null before the first line.
using RuleStack = std::shared_ptr<const StateFrame>;

// One open rule: the root of the grammar, or a begin/end or begin/while rule whose end
// has not been met. Immutable: tokenizing builds new frames over the old ones.
struct StateFrame
{
    RuleStack Parent;
    int RuleId = 0;
    // Where the rule was entered and the \G anchor position at that time, both byte
    // offsets on the line with serial LineSerial; on any later line both read as -1.
    int EnterPos = -1;
    int AnchorPos = -1;
    std::uint64_t LineSerial = 0;
    // The begin match reached the end of its line, so \G may match at the start of the next.
    bool BeginRuleCapturedEol = false;
    // The end (or while) pattern with back-references resolved, when it had any.
    std::optional<std::string> EndRule;
    ScopePtr NameScopes;
    ScopePtr ContentScopes;

    int EnterPosOn(std::uint64_t serial) const { return serial == LineSerial ? EnterPos : -1; }
    int AnchorPosOn(std::uint64_t serial) const { return serial == LineSerial ? AnchorPos : -1; }
};

} // namespace velmor::textmate
