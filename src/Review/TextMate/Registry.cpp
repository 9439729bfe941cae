/*
 * Keeps raw and compiled grammars in two maps keyed by scope name; a missing grammar is stored as
 * null, so the options are asked once per name.
 */
#include "Review/TextMate/Registry.h"

namespace velmor::textmate {

Registry::Registry(RegistryOptions& options)
    : m_options(options)
{
}

RawGrammarPtr Registry::Raw(const std::string& scopeName)
{
    if (const auto it = m_raw.find(scopeName); it != m_raw.end())
        return it->second;
    RawGrammarPtr grammar = m_options.GetGrammar(scopeName);
    m_raw.emplace(scopeName, grammar);
    return grammar;
}

Grammar* Registry::LoadGrammar(const std::string& scopeName)
{
    if (const auto it = m_grammars.find(scopeName); it != m_grammars.end())
        return it->second.get();
    std::unique_ptr<Grammar> grammar;
    // The lookup captures this registry, so included grammars come from the same raw cache.
    if (RawGrammarPtr raw = Raw(scopeName))
        grammar = std::make_unique<Grammar>(raw, [this](const std::string& scope) { return Raw(scope); }, m_options.GetTheme());
    return m_grammars.emplace(scopeName, std::move(grammar)).first->second.get();
}

} // namespace velmor::textmate
