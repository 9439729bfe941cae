#pragma once

#include "Review/TextMate/RawGrammar.h"
#include "Review/TextMate/Theme.h"

#include <QString>

#include <optional>
#include <string>

namespace velmor::textmate {

// What a grammar set offers: the grammar scope of a file extension and the raw grammar
// of a scope. Implementations may be used from several threads at once.
class GrammarSource
{
public:
    virtual ~GrammarSource() = default;

    // The scope name for an extension with its dot (".cpp"), or none.
    virtual std::optional<std::string> GetScopeByExtension(const QString& extension) = 0;
    // The grammar of a scope name, or null.
    virtual RawGrammarPtr GetGrammar(const std::string& scopeName) = 0;
};

// What a registry is created from: where grammars come from and the theme that colours
// their tokens.
class RegistryOptions
{
public:
    virtual ~RegistryOptions() = default;

    virtual RawGrammarPtr GetGrammar(const std::string& scopeName) = 0;
    virtual const Theme& GetTheme() = 0;
};

} // namespace velmor::textmate
