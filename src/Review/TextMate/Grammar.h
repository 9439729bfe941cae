#pragma once

#include "Review/TextMate/LineTokens.h"
#include "Review/TextMate/RawGrammar.h"
#include "Review/TextMate/Rule.h"
#include "Review/TextMate/ScopeSelector.h"
#include "Review/TextMate/StateStack.h"
#include "Review/TextMate/Theme.h"

#include <QStringView>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmor::textmate {

// One grammar ready to tokenize: its rules and those of every grammar it includes,
// compiled on load, with each rule's scanners built on first use. Not
// thread-safe: one grammar is used by one thread at a time.
class Grammar
{
public:
    // `lookup` finds the grammars that this one includes; `theme` gives the token colours
    // and must outlive the grammar.
    Grammar(RawGrammarPtr grammar, RawGrammarLookup lookup, const Theme& theme);
    ~Grammar();

    Grammar(const Grammar&) = delete;
    Grammar& operator=(const Grammar&) = delete;

    const std::string& ScopeName() const { return m_scopeName; }

    // Tokens of one line as (start, metadata) pairs with UTF-16 start offsets, and the
    // rule stack for the next line.
    struct LineResult
    {
        std::vector<std::uint32_t> Tokens;
        RuleStack State;
        bool StoppedEarly = false;
    };
    // `previous` is null for the first line. A zero time limit means none; when the
    // limit (CPU time of the calling thread) passes, the tokens found so far are
    // returned (the rest of the line is one token) with the stack reached.
    LineResult TokenizeLine(QStringView text, const RuleStack& previous, std::chrono::milliseconds timeLimit);

    struct ScopedLineResult
    {
        std::vector<ScopedToken> Tokens;
        RuleStack State;
        bool StoppedEarly = false;
    };
    // The same with each token's whole scope stack.
    ScopedLineResult TokenizeLineScopes(QStringView text, const RuleStack& previous, std::chrono::milliseconds timeLimit);

    // For LineTokenizer.
    struct Injection
    {
        ScopeSelector Selector;
        int RuleId = 0;
    };
    Rule& GetRule(int id) { return *m_rules[static_cast<std::size_t>(id - 1)]; }
    const std::vector<Injection>& Injections() const { return m_injections; }
    // The scanner of the rule on top of the stack: its end pattern (`endRule` when
    // back-references were resolved) and its patterns.
    OnigScanner& Scanner(Rule& rule, const std::optional<std::string>& endRule, bool allowA, bool allowG);
    // The scanner of a begin/while rule's while pattern alone.
    OnigScanner& WhileScanner(Rule& rule, const std::optional<std::string>& endRule, bool allowA, bool allowG);
    // Pushes the space-separated scopes of `path` (none when empty).
    ScopePtr PushScopes(const ScopePtr& parent, std::string_view path);
    // CPU time spent compiling scanners so far. A line's time limit leaves it out:
    // building a grammar's scanners on first use is not the line's tokenizing.
    std::chrono::nanoseconds CompileTime() const { return m_compileTime; }

private:
    // Runs the tokenizer over `line`, replacing `stack` with the stack for the next line;
    // true when the time limit stopped it.
    bool Tokenize(const OnigLine& line, RuleStack& stack, TokenSink& sink, std::chrono::milliseconds timeLimit);
    template <typename Result, typename Sink>
    Result TokenizeWith(QStringView text, const RuleStack& previous, std::chrono::milliseconds timeLimit);
    RuleStack InitialState();
    std::shared_ptr<OnigScanner> BuildScanner(const Rule& rule, const std::string* end, bool endLast,
                                              bool includePatterns, bool allowA, bool allowG, bool& hasAnchor);
    void CollectPatterns(const Rule& rule, std::vector<const Rule*>& out, std::vector<int>& expanded);

    std::string m_scopeName;
    const Theme& m_theme;
    std::vector<std::unique_ptr<Rule>> m_rules;
    int m_rootId = 0;
    std::vector<Injection> m_injections;
    std::uint64_t m_lineSerial = 0;
    std::chrono::nanoseconds m_compileTime{};
};

} // namespace velmor::textmate
