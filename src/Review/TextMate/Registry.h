#pragma once

#include "Review/TextMate/Grammar.h"
#include "Review/TextMate/RegistryOptions.h"

#include <QString>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace velmor::textmate {

// Loads grammars by scope name, each once, and gives the theme's colour map. Not
// thread-safe: its owner serialises the calls.
class Registry
{
public:
    // `options` must outlive the registry.
    explicit Registry(RegistryOptions& options);

    // The grammar of a scope name, or null when the options have none.
    Grammar* LoadGrammar(const std::string& scopeName);
    // Colour id -> colour text; entry 0 is empty.
    const std::vector<QString>& GetColorMap() const { return m_options.GetTheme().ColorMap(); }

private:
    RawGrammarPtr Raw(const std::string& scopeName);

    RegistryOptions& m_options;
    std::unordered_map<std::string, RawGrammarPtr> m_raw;
    std::unordered_map<std::string, std::unique_ptr<Grammar>> m_grammars;
};

} // namespace velmor::textmate
