/*
 * Turns the JSON of a grammar, and of the grammars it includes, into a flat list of rules that
 * refer to each other by number. A rule's id is its position in the list plus one, and 0 means
 * that nothing could be compiled. Compilation walks down from a root or a single rule, carrying a
 * context with the current grammar and the repositories in reach. Each JSON node is registered
 * under its address before its children are compiled, so a grammar that includes itself finds the
 * existing id instead of recursing forever.
 */
#include "Review/TextMate/RuleFactory.h"

namespace velmor::textmate {
namespace {

// The result points into `object` and is null for a missing key or a value that is not an object,
// so callers need not check the type first.
const RawGrammar* Member(const RawGrammar& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::string StringMember(const RawGrammar& object, const char* key)
{
    const RawGrammar* value = Member(object, key);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

ScopeName MakeScopeName(std::string text)
{
    ScopeName name;
    name.HasCaptureReferences = text.find('$') != std::string::npos;
    name.Text = std::move(text);
    return name;
}

} // namespace

RuleFactory::RuleFactory(RawGrammarPtr baseGrammar, RawGrammarLookup lookup, std::vector<std::unique_ptr<Rule>>& rules)
    : m_base(std::move(baseGrammar))
    , m_lookup(std::move(lookup))
    , m_rules(rules)
{
}

int RuleFactory::CompileRoot()
{
    return CompileRootOf(*m_base);
}

// Compiles a rule that sees the base grammar's repository, as if it stood at the top level of that
// grammar. The address of `rule` becomes its key in m_ids.
int RuleFactory::CompileBaseRule(const RawGrammar& rule)
{
    Context context;
    context.SelfGrammar = m_base.get();
    if (const RawGrammar* repository = Member(*m_base, "repository"))
        context.Repositories.push_back(repository);
    return Compile(rule, context);
}

int RuleFactory::CompileRootOf(const RawGrammar& grammar)
{
    // This also answers while the root is still being compiled, which is how a nested $self or
    // $base ends.
    if (const auto it = m_ids.find(&grammar); it != m_ids.end())
        return it->second;
    auto rule = std::make_unique<Rule>();
    Rule& root = *rule;
    // The id is taken before the push: with 4 rules in the list, the new one gets id 5 and index
    // 4. `root` stays valid while the list grows, because the list holds pointers.
    root.Id = static_cast<int>(m_rules.size()) + 1;
    root.Kind = RuleKind::IncludeOnly;
    root.Name = MakeScopeName(StringMember(grammar, "scopeName"));
    m_rules.push_back(std::move(rule));
    m_ids.emplace(&grammar, root.Id);

    Context context;
    context.SelfGrammar = &grammar;
    if (const RawGrammar* repository = Member(grammar, "repository"))
        context.Repositories.push_back(repository);
    bool hasMissing = false;
    root.Patterns = CompilePatterns(Member(grammar, "patterns"), context, hasMissing);
    root.HasMissingPatterns = hasMissing;
    return root.Id;
}

// Compiles a description once; a later call returns the same id whatever its context, so the
// context of the first call decides how the names inside are resolved.
int RuleFactory::Compile(const RawGrammar& description, const Context& outer)
{
    if (const auto it = m_ids.find(&description); it != m_ids.end())
        return it->second;
    if (!description.is_object())
        return 0;
    auto owned = std::make_unique<Rule>();
    Rule& rule = *owned;
    rule.Id = static_cast<int>(m_rules.size()) + 1;
    m_rules.push_back(std::move(owned));
    m_ids.emplace(&description, rule.Id);

    // Works on a copy, so a repository of this rule is visible to the rule and what lies below it,
    // but not to its siblings.
    Context context = outer;
    if (const RawGrammar* repository = Member(description, "repository"); repository && repository->is_object())
        context.Repositories.push_back(repository);

    rule.Name = MakeScopeName(StringMember(description, "name"));
    rule.ContentName = MakeScopeName(StringMember(description, "contentName"));
    const std::string match = StringMember(description, "match");
    const std::string begin = StringMember(description, "begin");
    // A "match" wins over a "begin" in the same description, and its "patterns" are not read. An
    // empty string counts as absent.
    if (!match.empty()) {
        rule.Kind = RuleKind::Match;
        rule.Begin = RegexSource(match);
        rule.BeginCaptures = CompileCaptures(Member(description, "captures"), context);
        return rule.Id;
    }

    bool hasMissing = false;
    if (begin.empty()) {
        rule.Kind = RuleKind::IncludeOnly;
        if (const RawGrammar* patterns = Member(description, "patterns")) {
            rule.Patterns = CompilePatterns(patterns, context, hasMissing);
        } else if (const std::string include = StringMember(description, "include"); !include.empty()) {
            // Wraps a lone include in a one-element list to reuse CompilePatterns. The list is
            // temporary, but its element goes to CompileInclude and not to Compile, so its address
            // never gets into m_ids.
            const RawGrammar single = RawGrammar::array({RawGrammar::object({{"include", include}})});
            rule.Patterns = CompilePatterns(&single, context, hasMissing);
        }
        rule.HasMissingPatterns = hasMissing;
        return rule.Id;
    }

    // "captures" stands in for whichever of the begin, end or while captures is not given.
    const RawGrammar* captures = Member(description, "captures");
    const RawGrammar* beginCaptures = Member(description, "beginCaptures");
    rule.Begin = RegexSource(begin);
    rule.BeginCaptures = CompileCaptures(beginCaptures ? beginCaptures : captures, context);
    // A "while" takes precedence over an "end" in the same description.
    if (const std::string whilePattern = StringMember(description, "while"); !whilePattern.empty()) {
        rule.Kind = RuleKind::BeginWhile;
        rule.End = RegexSource(whilePattern);
        const RawGrammar* whileCaptures = Member(description, "whileCaptures");
        rule.EndCaptures = CompileCaptures(whileCaptures ? whileCaptures : captures, context);
    } else {
        rule.Kind = RuleKind::BeginEnd;
        const std::string end = StringMember(description, "end");
        // A begin without an end stays open to the end of the document.
        rule.End = RegexSource(end.empty() ? std::string("\xEF\xBF\xBF") : end);
        const RawGrammar* endCaptures = Member(description, "endCaptures");
        rule.EndCaptures = CompileCaptures(endCaptures ? endCaptures : captures, context);
        // Accepts true as well as a number other than 0, so both true and 1 turn it on.
        if (const RawGrammar* last = Member(description, "applyEndPatternLast"))
            rule.ApplyEndPatternLast = (last->is_boolean() && last->get<bool>()) || (last->is_number() && last->get<double>() != 0);
    }
    rule.Patterns = CompilePatterns(Member(description, "patterns"), context, hasMissing);
    rule.HasMissingPatterns = hasMissing;
    return rule.Id;
}

// Returns the ids in list order, which decides between patterns that match at the same place.
// `hasMissing` tells whether an entry was dropped: for "#a" and an unknown "#b" the result is the
// id of a, with the flag set.
std::vector<int> RuleFactory::CompilePatterns(const RawGrammar* patterns, const Context& context, bool& hasMissing)
{
    std::vector<int> ids;
    hasMissing = false;
    if (!patterns || !patterns->is_array())
        return ids;
    for (const RawGrammar& pattern : *patterns) {
        int id = 0;
        if (const std::string include = pattern.is_object() ? StringMember(pattern, "include") : std::string(); !include.empty())
            id = CompileInclude(include, context);
        else
            id = Compile(pattern, context);
        if (id <= 0) {
            hasMissing = true;
            continue;
        }
        // A rule still being compiled further up has its flag unset, so a recursive include is
        // kept although its pattern list is still empty.
        const Rule& rule = *m_rules[static_cast<std::size_t>(id - 1)];
        // A rule that lost all its patterns to unresolved includes contributes nothing.
        if (rule.Kind != RuleKind::Match && rule.HasMissingPatterns && rule.Patterns.empty()) {
            hasMissing = true;
            continue;
        }
        ids.push_back(id);
    }
    return ids;
}

int RuleFactory::CompileInclude(const std::string& reference, const Context& context)
{
    // $base is the grammar this factory was made for; $self is the grammar in which the reference
    // stands. They differ inside an included grammar.
    if (reference == "$base")
        return CompileRootOf(*m_base);
    if (reference == "$self")
        return CompileRootOf(context.SelfGrammar ? *context.SelfGrammar : *m_base);
    if (reference[0] == '#') {
        const std::string name = reference.substr(1);
        // Reached for references such as "source.js#$self", where the context has already been
        // switched to the other grammar.
        if (name == "$self" || name == "$base")
            return CompileInclude(name, context);
        const RawGrammar* rule = LookUp(name, context);
        return rule ? Compile(*rule, context) : 0;
    }

    // For "source.js#expression" the hash is at 9: the scope name is "source.js", and
    // "#expression" is resolved below. Without a hash the whole reference is the scope name.
    const auto hash = reference.find('#');
    const std::string scopeName = reference.substr(0, hash);
    const RawGrammar* grammar = External(scopeName);
    if (!grammar)
        return 0;
    if (hash == std::string::npos)
        return CompileRootOf(*grammar);
    // A fresh context, so names are looked up in the external grammar's repository and not in
    // those of the including grammar.
    Context external;
    external.SelfGrammar = grammar;
    if (const RawGrammar* repository = Member(*grammar, "repository"))
        external.Repositories.push_back(repository);
    return CompileInclude(reference.substr(hash), external);
}

const RawGrammar* RuleFactory::LookUp(const std::string& name, const Context& context) const
{
    // Goes from the innermost repository outwards, so a nested entry hides an outer one of the
    // same name.
    for (auto it = context.Repositories.rbegin(); it != context.Repositories.rend(); ++it) {
        if (const RawGrammar* rule = Member(**it, name.c_str()))
            return rule;
    }
    return nullptr;
}

const RawGrammar* RuleFactory::External(const std::string& scopeName)
{
    // The base grammar referred to by its own name must give the same JSON nodes, since rules are
    // recognised by node address.
    if (scopeName == StringMember(*m_base, "scopeName"))
        return m_base.get();
    if (const auto it = m_externals.find(scopeName); it != m_externals.end())
        return it->second.get();
    RawGrammarPtr grammar = m_lookup ? m_lookup(scopeName) : nullptr;
    // A null is stored too, so each scope name is looked up once.
    return m_externals.emplace(scopeName, std::move(grammar)).first->second.get();
}

// The position in the list is the group number. Keys "0" and "2" give three entries, with entry 1
// left empty.
CaptureList RuleFactory::CompileCaptures(const RawGrammar* captures, const Context& context)
{
    CaptureList list;
    if (!captures)
        return list;
    auto add = [&](std::size_t index, const RawGrammar& capture) {
        if (!capture.is_object())
            return;
        if (list.size() <= index)
            list.resize(index + 1);
        CaptureRule rule;
        rule.Name = MakeScopeName(StringMember(capture, "name"));
        rule.ContentName = MakeScopeName(StringMember(capture, "contentName"));
        // A capture with patterns becomes a rule of its own, used to tokenize the captured text
        // again; otherwise the id stays 0.
        if (Member(capture, "patterns"))
            rule.RetokenizeRuleId = Compile(capture, context);
        list[index] = std::move(rule);
    };
    if (captures->is_object()) {
        for (const auto& [key, value] : captures->items()) {
            bool ok = !key.empty();
            std::size_t index = 0;
            for (const char ch : key) {
                // The limit is tested before each further digit, which keeps a huge key from
                // overflowing the index or growing the list without bound: "10010" is refused once
                // 1001 has been read. Keys that are not plain numbers are skipped.
                if (ch < '0' || ch > '9' || index > 1000) {
                    ok = false;
                    break;
                }
                index = index * 10 + static_cast<std::size_t>(ch - '0');
            }
            if (ok)
                add(index, value);
        }
    } else if (captures->is_array()) {
        // In an array, the position of an element is its group number.
        for (std::size_t i = 0; i < captures->size(); ++i)
            add(i, (*captures)[i]);
    }
    return list;
}

} // namespace velmor::textmate
