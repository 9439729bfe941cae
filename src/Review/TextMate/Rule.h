#pragma once

#include "Review/TextMate/OnigScanner.h"
#include "Review/TextMate/RegexSource.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace velmor::textmate {

// Ids the scanners give the closing patterns of the rule on top of the stack.
constexpr int EndRuleId = -1;
constexpr int WhileRuleId = -2;

enum class RuleKind {
    Match,       // "match": one pattern, consumed at once
    IncludeOnly, // only "patterns" (a repository entry, a grammar's root, a capture's patterns)
    BeginEnd,    // "begin" ... "end"
    BeginWhile,  // "begin" ... as long as every following line matches "while"
};

// A scope name that may hold references to captured text: "$1", "${1:/downcase}".
struct ScopeName
{
    std::string Text;
    bool HasCaptureReferences = false;

    bool IsEmpty() const { return Text.empty(); }
};

// What a capture group gives its text: a scope, and optionally patterns that tokenize
// the captured text again (RetokenizeRuleId, 0 when there are none).
struct CaptureRule
{
    ScopeName Name;
    ScopeName ContentName;
    int RetokenizeRuleId = 0;
};

using CaptureList = std::vector<std::optional<CaptureRule>>;

// A compiled grammar rule. Rules are numbered from 1 within one grammar, which also
// holds the rules of every grammar it includes.
struct Rule
{
    int Id = 0;
    RuleKind Kind = RuleKind::IncludeOnly;
    ScopeName Name;
    ScopeName ContentName;
    RegexSource Begin; // "match" or "begin"
    RegexSource End;   // "end" or "while"
    CaptureList BeginCaptures; // "captures" of a match rule, "beginCaptures" otherwise
    CaptureList EndCaptures;   // "endCaptures" or "whileCaptures"
    bool ApplyEndPatternLast = false;
    std::vector<int> Patterns;
    bool HasMissingPatterns = false;

    // Scanners built on first use, per anchor variant (bit 0: \A allowed, bit 1: \G
    // allowed); those with an end or while pattern that back-references resolved are
    // kept per resolved text.
    using ScannerSet = std::array<std::shared_ptr<OnigScanner>, 4>;
    ScannerSet Scanners;
    ScannerSet WhileScanners;
    std::unordered_map<std::string, ScannerSet> ResolvedScanners;
    std::unordered_map<std::string, ScannerSet> ResolvedWhileScanners;
};

} // namespace velmor::textmate
