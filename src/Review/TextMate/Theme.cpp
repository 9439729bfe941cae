/*
 * Turns a JSON colour theme into flat lookup tables and resolves scope names against them. Parse
 * reads the rule list twice, first for the defaults and then for the scoped rules, and registers
 * each colour under a small integer id. Match asks Candidates for the rules that could apply to a
 * scope, already ordered by precedence, tests their parent selectors and merges the fields they
 * set. Parsing fixes the rules, after which only the candidate cache changes.
 */
#include "Review/TextMate/Theme.h"

#include "Foundation/VelmorException.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>

#include <algorithm>

namespace velmor::textmate {
namespace {

using Json = nlohmann::ordered_json;

bool IsHexColor(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^#([0-9A-Fa-f]{3,4}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"));
    return pattern.match(text).hasMatch();
}

// Unknown words add nothing, and text without a known word gives 0. That differs from the -1 of a
// missing fontStyle: 0 is a set value that replaces an inherited style. "bold italic" gives 2 | 1
// = 3.
int ParseFontStyle(const std::string& text)
{
    int style = 0;
    for (const QString& word : QString::fromStdString(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word == QLatin1String("italic"))
            style |= 1;
        else if (word == QLatin1String("bold"))
            style |= 2;
        else if (word == QLatin1String("underline"))
            style |= 4;
        else if (word == QLatin1String("strikethrough"))
            style |= 8;
    }
    return style;
}

// Returns empty text for a key that is absent, not a string or not a hex colour, which ColorId
// turns into id 0, not set. Upper-casing lets "#abc" and "#ABC" share one id; the short and long
// forms of a colour stay distinct.
QString ColorText(const Json& settings, const char* key)
{
    const auto it = settings.find(key);
    if (it == settings.end() || !it->is_string())
        return {};
    const QString text = QString::fromStdString(it->get<std::string>());
    return IsHexColor(text) ? text.toUpper() : QString();
}

// An array item may itself hold a comma-separated list. A null scope yields no selectors, which is
// how Parse recognises a rule that sets defaults.
std::vector<std::string> Selectors(const Json& scope)
{
    std::vector<std::string> result;
    auto addList = [&result](const QString& list) {
        for (const QString& selector : list.split(QLatin1Char(','))) {
            const QString trimmed = selector.trimmed();
            if (!trimmed.isEmpty())
                result.push_back(trimmed.toStdString());
        }
    };
    if (scope.is_string())
        addList(QString::fromStdString(scope.get<std::string>()));
    else if (scope.is_array())
        for (const Json& item : scope)
            if (item.is_string())
                addList(QString::fromStdString(item.get<std::string>()));
    return result;
}

} // namespace

int Theme::ColorId(const QString& color)
{
    if (color.isEmpty())
        return 0;
    const auto it = std::find(m_colorMap.begin() + 1, m_colorMap.end(), color);
    if (it != m_colorMap.end())
        return static_cast<int>(it - m_colorMap.begin());
    m_colorMap.push_back(color);
    return static_cast<int>(m_colorMap.size()) - 1;
}

Theme Theme::Parse(const QByteArray& json)
{
    Json root;
    try {
        root = Json::parse(json.constData(), json.constData() + json.size());
    } catch (const Json::exception& error) {
        throw VelmorException(QStringLiteral("The theme is not valid JSON: %1.").arg(QString::fromUtf8(error.what())));
    }
    Theme theme;
    if (root.is_object() && root.contains("name") && root["name"].is_string())
        theme.m_name = QString::fromStdString(root["name"].get<std::string>());
    const Json* rules = nullptr;
    if (root.is_object() && root.contains("tokenColors") && root["tokenColors"].is_array())
        rules = &root["tokenColors"];
    else if (root.is_object() && root.contains("settings") && root["settings"].is_array())
        rules = &root["settings"];

    // The defaults come first so that the default foreground and background get ids 1 and 2.
    QString defaultForeground = QStringLiteral("#000000");
    QString defaultBackground = QStringLiteral("#FFFFFF");
    int defaultStyle = 0;
    if (rules) {
        for (const Json& rule : *rules) {
            if (!rule.is_object() || !rule.contains("settings") || !rule["settings"].is_object())
                continue;
            if (!Selectors(rule.contains("scope") ? rule["scope"] : Json()).empty())
                continue;
            const Json& settings = rule["settings"];
            if (const QString color = ColorText(settings, "foreground"); !color.isEmpty())
                defaultForeground = color;
            if (const QString color = ColorText(settings, "background"); !color.isEmpty())
                defaultBackground = color;
            if (settings.contains("fontStyle") && settings["fontStyle"].is_string())
                defaultStyle = ParseFontStyle(settings["fontStyle"].get<std::string>());
        }
    }
    // Braced initializers are evaluated from left to right, so the foreground is registered before
    // the background. When both are the same colour, they share id 1.
    theme.m_defaults = {defaultStyle, theme.ColorId(defaultForeground), theme.ColorId(defaultBackground)};

    if (!rules)
        return theme;
    int index = 0;
    for (const Json& rule : *rules) {
        ++index;
        if (!rule.is_object() || !rule.contains("settings") || !rule["settings"].is_object())
            continue;
        const Json& settings = rule["settings"];
        StyleAttributes style;
        if (settings.contains("fontStyle") && settings["fontStyle"].is_string())
            style.FontStyle = ParseFontStyle(settings["fontStyle"].get<std::string>());
        style.Foreground = theme.ColorId(ColorText(settings, "foreground"));
        style.Background = theme.ColorId(ColorText(settings, "background"));
        for (const std::string& selector : Selectors(rule.contains("scope") ? rule["scope"] : Json())) {
            const QStringList parts = QString::fromStdString(selector).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            Rule parsed;
            parsed.Scope = parts.last().toStdString();
            // The last part is the scope itself and the rest are stored in reverse: "a b c" gives
            // Scope c and ParentScopes {b, a}. The signed index lets a single part start at -1 and
            // skip the loop.
            for (qsizetype i = parts.size() - 2; i >= 0; --i)
                parsed.ParentScopes.push_back(parts[i].toStdString());
            parsed.Index = index;
            parsed.Style = style;
            theme.m_rules.push_back(std::move(parsed));
        }
    }
    for (std::size_t i = 0; i < theme.m_rules.size(); ++i)
        theme.m_rulesByScope[theme.m_rules[i].Scope].push_back(static_cast<int>(i));
    return theme;
}

// The cache key is the scope name alone, since parent selectors are left for Match to test. The
// returned reference stays valid while the cache grows, because unordered_map does not move its
// elements.
const std::vector<int>& Theme::Candidates(const std::string& scope) const
{
    if (const auto it = m_candidates.find(scope); it != m_candidates.end())
        return it->second;
    std::vector<int> result;
    // The longest dotted prefix first: "a.b.c", then "a.b", then "a".
    std::string key = scope;
    while (!key.empty()) {
        if (const auto it = m_rulesByScope.find(key); it != m_rulesByScope.end()) {
            // Sorts a copy, one prefix at a time, so a rule for a longer prefix stays ahead of one
            // for a shorter prefix however many parents the latter names.
            std::vector<int> level = it->second;
            std::stable_sort(level.begin(), level.end(), [this](int left, int right) {
                const Rule& a = m_rules[static_cast<std::size_t>(left)];
                const Rule& b = m_rules[static_cast<std::size_t>(right)];
                if (a.ParentScopes.size() != b.ParentScopes.size())
                    return a.ParentScopes.size() > b.ParentScopes.size();
                return a.Index > b.Index;
            });
            result.insert(result.end(), level.begin(), level.end());
        }
        const auto dot = key.rfind('.');
        if (dot == std::string::npos)
            break;
        key.resize(dot);
    }
    return m_candidates.emplace(scope, std::move(result)).first->second;
}

bool Theme::ParentsMatch(const Rule& rule, const ScopeNode* parent)
{
    // Each parent selector, nearest first, must match some enclosing scope further out
    // than the one the previous selector matched.
    std::size_t index = 0;
    // One scope advances the index by at most one selector. With ParentScopes {b, a} and scopes b,
    // x, a from the nearest outwards, the index goes 1, 1, 2 and the rule matches.
    for (const ScopeNode* node = parent; node && index < rule.ParentScopes.size(); node = node->Parent.get()) {
        if (ScopeNode::Matches(node->Name, rule.ParentScopes[index]))
            ++index;
    }
    return index == rule.ParentScopes.size();
}

StyleAttributes Theme::Match(const std::string& scope, const ScopeNode* parent) const
{
    StyleAttributes result;
    for (const int index : Candidates(scope)) {
        const Rule* rule = &m_rules[static_cast<std::size_t>(index)];
        if (!rule->ParentScopes.empty() && !ParentsMatch(*rule, parent))
            continue;
        // A field keeps the first value found, so different rules can supply different fields. If
        // "string.quoted" sets only foreground 4 and "string" sets foreground 3 and style 1, then
        // "string.quoted.double" gets foreground 4, style 1 and background 0.
        if (result.FontStyle < 0)
            result.FontStyle = rule->Style.FontStyle;
        if (result.Foreground == 0)
            result.Foreground = rule->Style.Foreground;
        if (result.Background == 0)
            result.Background = rule->Style.Background;
        if (result.FontStyle >= 0 && result.Foreground > 0 && result.Background > 0)
            break;
    }
    return result;
}

} // namespace velmor::textmate
