#pragma once

#include "Review/TextMate/RawGrammar.h"
#include "Review/TextMate/Rule.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace velmor::textmate {

// Turns the rules of raw grammars into numbered Rule values, following "include"s:
// "#name" searches the repositories from the innermost rule outwards, "$self" is the root
// of the grammar the include is written in, "$base" the root of the grammar being
// tokenized, "scope" and "scope#name" reach into other grammars. A rule is compiled once
// (keyed by its place in the raw grammar); includes that cannot be resolved are left out.
class RuleFactory
{
public:
    RuleFactory(RawGrammarPtr baseGrammar, RawGrammarLookup lookup, std::vector<std::unique_ptr<Rule>>& rules);

    // The rule id of the base grammar's root.
    int CompileRoot();
    // The rule id of a rule of the base grammar outside its patterns (an injection).
    int CompileBaseRule(const RawGrammar& rule);

private:
    // Where names resolve: the repositories from the innermost out, and the grammar that
    // "$self" stands for.
    struct Context
    {
        const RawGrammar* SelfGrammar = nullptr;
        std::vector<const RawGrammar*> Repositories; // outermost first
    };

    int Compile(const RawGrammar& description, const Context& context);
    int CompileRootOf(const RawGrammar& grammar);
    std::vector<int> CompilePatterns(const RawGrammar* patterns, const Context& context, bool& hasMissing);
    int CompileInclude(const std::string& reference, const Context& context);
    CaptureList CompileCaptures(const RawGrammar* captures, const Context& context);
    const RawGrammar* LookUp(const std::string& name, const Context& context) const;
    const RawGrammar* External(const std::string& scopeName);

    RawGrammarPtr m_base;
    RawGrammarLookup m_lookup;
    std::vector<std::unique_ptr<Rule>>& m_rules;
    std::unordered_map<const RawGrammar*, int> m_ids;
    std::unordered_map<std::string, RawGrammarPtr> m_externals;
};

} // namespace velmor::textmate
