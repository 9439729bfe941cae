// How a theme's rules colour a scope inside its enclosing scopes.
#include "Review/TextMate/Theme.h"

#include "Foundation/VelmorException.h"

#include <gtest/gtest.h>

namespace velmor::textmate {
namespace {

// The entry without a scope sets the defaults. The order of entries matters: "comment" has two
// rules, and the later one replaces the colour but says nothing of the font style.
const char* const ThemeJson = R"j({
  "tokenColors": [
    {"settings": {"foreground": "#111111", "background": "#222222"}},
    {"scope": "keyword", "settings": {"foreground": "#AA0000"}},
    {"scope": "keyword.operator", "settings": {"foreground": "#BB0000"}},
    {"scope": "entity.name.function", "settings": {"foreground": "#CC0000"}},
    {"scope": "meta.function-call entity.name.function", "settings": {"foreground": "#DD0000", "fontStyle": "italic bold"}},
    {"scope": "string, comment", "settings": {"foreground": "#EE0000", "fontStyle": "underline"}},
    {"scope": "comment", "settings": {"foreground": "#FF0000"}},
    {"scope": "constant", "settings": {"foreground": "not a colour", "fontStyle": ""}}
  ]})j";

// Takes scopes from outermost to innermost and returns the innermost node, which keeps its
// ancestors alive through Parent. An empty list gives null.
ScopePtr Path(const std::vector<std::string>& scopes)
{
    ScopePtr node;
    for (const std::string& scope : scopes) {
        auto next = std::make_shared<ScopeNode>();
        next->Parent = node;
        next->Name = scope;
        node = next;
    }
    return node;
}

struct MatchCase
{
    const char* Name;
    std::vector<std::string> Parents;
    std::string Scope;
    QString Foreground; // empty: not set
    // The styles combine as flags: "italic bold" is expected as 3 and "underline" as 4, while 0 is
    // an explicit empty style.
    int FontStyle;      // -1: not set
};

TEST(ThemeTest, PicksTheMostSpecificRuleFieldByField)
{
    const Theme theme = Theme::Parse(ThemeJson);
    // Guards the indexing below: two default colours, plus slot 0, which the loop treats as no
    // colour.
    ASSERT_GE(theme.ColorMap().size(), 3u);
    EXPECT_EQ(theme.ColorMap()[static_cast<std::size_t>(theme.Defaults().Foreground)], QStringLiteral("#111111"));
    EXPECT_EQ(theme.ColorMap()[static_cast<std::size_t>(theme.Defaults().Background)], QStringLiteral("#222222"));

    // Colour and font style are resolved separately. "comment.line.x" takes #FF0000 from the later
    // rule and keeps 4 from the earlier "string, comment" rule. "keywords.x" gets nothing,
    // although it starts with the letters of "keyword".
    const MatchCase cases[] = {
        {"a scope takes the rule of its longest dotted prefix", {"source.x"}, "keyword.operator.new.x", "#BB0000", -1},
        {"a shorter prefix applies when no longer one has a rule", {"source.x"}, "keyword.control.x", "#AA0000", -1},
        {"a prefix must end at a dot", {"source.x"}, "keywords.x", "", -1},
        {"a parent selector wins when an enclosing scope matches it", {"source.x", "meta.function-call.x", "meta.group"},
         "entity.name.function.x", "#DD0000", 3},
        {"without the parent the plain rule applies", {"source.x", "meta.group"}, "entity.name.function.x", "#CC0000", -1},
        {"of two rules for one scope the later wins, and unset fields fall back", {"source.x"}, "comment.line.x", "#FF0000", 4},
        {"an invalid colour is no colour, an empty font style is none", {"source.x"}, "constant.numeric", "", 0},
    };
    for (const MatchCase& row : cases) {
        // Match receives a raw pointer, so this variable has to hold the chain during the call.
        const ScopePtr parent = Path(row.Parents);
        const StyleAttributes style = theme.Match(row.Scope, parent.get());
        const QString foreground = style.Foreground > 0 ? theme.ColorMap()[static_cast<std::size_t>(style.Foreground)] : QString();
        EXPECT_EQ(foreground, row.Foreground) << row.Name;
        EXPECT_EQ(style.FontStyle, row.FontStyle) << row.Name;
    }
}

TEST(ThemeTest, TextThatIsNotJsonFailsWithASentence)
{
    // Bad input must surface as VelmorException; another exception type escaping from Parse fails
    // the test.
    EXPECT_THROW(Theme::Parse("{ not json"), VelmorException);
}

} // namespace
} // namespace velmor::textmate
