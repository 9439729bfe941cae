#pragma once

#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace velmor::textmate {

struct ScopeNode;
using ScopePtr = std::shared_ptr<const ScopeNode>;

// One scope of a token's scope stack, innermost last, with the metadata word (theme
// colours and font style, token type) of the stack up to and including it. Immutable
// and shared between the stacks of a line and from line to line.
struct ScopeNode
{
    ScopePtr Parent;
    std::string Name;
    std::uint32_t Metadata = 0;

    // True when `scope` is `selector` or starts with `selector` and a dot ("string"
    // covers "string.quoted.double").
    static bool Matches(std::string_view scope, std::string_view selector)
    {
        return scope.size() >= selector.size() && scope.compare(0, selector.size(), selector) == 0
               && (scope.size() == selector.size() || scope[selector.size()] == '.');
    }

    // The scope names from the outermost to this one.
    QStringList Names() const
    {
        QStringList names;
        for (const ScopeNode* node = this; node; node = node->Parent.get())
            names.prepend(QString::fromStdString(node->Name));
        return names;
    }
};

} // namespace velmor::textmate
