#pragma once

#include "Review/TextMate/ScopeStack.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <unordered_map>
#include <vector>

namespace velmor::textmate {

// Style fields that a theme rule sets: a negative font style or a zero colour id means
// "not set" (the enclosing scope's value applies).
struct StyleAttributes
{
    int FontStyle = -1;
    int Foreground = 0;
    int Background = 0;
};

// A TextMate colour theme: the default style, the token-colour rules and the colour map
// (colour id -> colour text, ids from 1). Matching a scope picks, field by field, the
// most specific rule: the one whose last selector part covers the most dotted segments
// of the scope, then rules with parent selectors that match the enclosing scopes
// ("meta.function-call entity.name.function") before those without, then the later rule.
class Theme
{
public:
    // Parses a theme in the TextMate JSON form ("tokenColors" or "settings", each rule
    // with an optional "scope" and "settings"). Throws VelmorException when the text is
    // not JSON.
    static Theme Parse(const QByteArray& json);

    const QString& Name() const { return m_name; }
    // Entry 0 is empty; entry i is the colour text of id i, upper case ("#D6DAE0").
    const std::vector<QString>& ColorMap() const { return m_colorMap; }
    // The defaults: no font style, the default foreground and background ids.
    const StyleAttributes& Defaults() const { return m_defaults; }

    // The style fields the rules give `scope` inside the enclosing scopes `parent`.
    // Not thread-safe (caches candidates per scope name).
    StyleAttributes Match(const std::string& scope, const ScopeNode* parent) const;

private:
    struct Rule
    {
        std::string Scope;
        std::vector<std::string> ParentScopes; // nearest first
        int Index = 0;
        StyleAttributes Style;
    };

    int ColorId(const QString& color);
    static bool ParentsMatch(const Rule& rule, const ScopeNode* parent);
    const std::vector<int>& Candidates(const std::string& scope) const;

    QString m_name;
    std::vector<QString> m_colorMap{QString()};
    StyleAttributes m_defaults;
    std::vector<Rule> m_rules;
    // Rules by the last part of their selector, as indices into m_rules.
    std::unordered_map<std::string, std::vector<int>> m_rulesByScope;
    mutable std::unordered_map<std::string, std::vector<int>> m_candidates;
};

} // namespace velmor::textmate
