#pragma once

#include "Review/TextMate/Grammar.h"

#include <chrono>
#include <optional>

namespace velmor::textmate {

// Tokenizes one line with a grammar: from the rule stack of the previous line, it finds
// the next match among the patterns of the rule on top of the stack (and the grammar's
// injections), reports tokens to the sink, and pushes or pops rules, until the line is
// consumed. Positions are byte offsets of the OnigLine.
class LineTokenizer
{
public:
    LineTokenizer(Grammar& grammar, TokenSink& sink, std::uint64_t lineSerial, std::chrono::milliseconds timeLimit);

    // Tokenizes the whole line; `stack` becomes the stack for the next line. True when the
    // time limit stopped it first.
    bool Run(const OnigLine& line, bool isFirstLine, RuleStack& stack);

private:
    struct Match
    {
        ScanResult Result;
        bool BeforeRule = false; // an injection with "L:" priority
    };

    bool TimeIsUp() const;
    bool TokenizeString(const OnigLine& line, bool isFirstLine, int linePos, RuleStack& stack, bool checkWhile,
                        bool useTimeLimit);
    void CheckWhileConditions(const OnigLine& line, bool& isFirstLine, int& linePos, RuleStack& stack, int& anchorPosition);
    std::optional<ScanResult> MatchRuleOrInjections(const OnigLine& line, bool isFirstLine, int linePos,
                                                    const RuleStack& stack, int anchorPosition);
    std::optional<Match> MatchInjections(const OnigLine& line, bool isFirstLine, int linePos, const RuleStack& stack,
                                         int anchorPosition);
    void HandleCaptures(const OnigLine& line, bool isFirstLine, const RuleStack& stack, const CaptureList& captures,
                        const OnigMatch& match);
    static std::string ResolveName(const ScopeName& name, const OnigLine& line, const OnigMatch& match);
    RuleStack Push(const RuleStack& parent, int ruleId, int enterPos, int anchorPos, bool capturedEol, ScopePtr scopes) const;

    Grammar& m_grammar;
    TokenSink& m_sink;
    std::uint64_t m_serial;
    std::chrono::milliseconds m_timeLimit;
    std::chrono::nanoseconds m_start;
    std::chrono::nanoseconds m_compileTimeAtStart;
    mutable int m_checks = 0;
};

} // namespace velmor::textmate
