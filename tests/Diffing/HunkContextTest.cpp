/*
 * Checks how a hunk gets the line that describes its surroundings. HunkContext::Find takes a
 * document's lines and the hunk's 0-based start, and walks upwards to a line that looks like a
 * declaration; IsDeclarationLike is the test for a single line. The first test runs a table of
 * small documents through Find, the second calls IsDeclarationLike directly.
 */
#include "DiffTestSupport.h"

#include "Diffing/HunkContext.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

struct ContextCase
{
    const char* Name;
    QStringList Lines;
    int Start;
    // The text as Find returns it, without its indentation; nullopt where no context is expected.
    std::optional<QString> Expected;
};

TEST(HunkContext, FindsTheNearestLessIndentedDeclarationAbove)
{
    const QStringList classBody = {"class Parser",         "{",         "    public void Parse()", "    {",
                                   "        int x = 1;",   "        x++;", "    }",                  "}"};
    // 100 characters, more than the 79 that are kept before the ellipsis.
    const QString longSignature = QStringLiteral("void ") + QString(95, QLatin1Char('f'));
    // Its 79th and 80th code units are the two halves of one emoji.
    const QString pairAtCut = QStringLiteral("void ") + QString(73, QLatin1Char('f')) + QStringLiteral("\U0001F600()");
    QStringList farAway = {"void Far()"};
    for (int i = 0; i < 1000; ++i)
        farAway.append(QStringLiteral("    x++;"));
    farAway.append(QStringLiteral("    y++;"));
    // In the tab case the hunk's line is indented by 6 columns. The line above has two tabs, 8
    // columns, and does not qualify; the first has one tab, 4 columns, and does. With wider tabs
    // of 8 columns it would be missed.
    const std::vector<ContextCase> cases = {
        {"a hunk at line 0 has no context", classBody, 0, std::nullopt},
        {"a start beyond the document has no context", classBody, 9, std::nullopt},
        {"a hunk inside a method body gets the signature, not the class", classBody, 5, QStringLiteral("public void Parse()")},
        {"blank lines at the start are skipped to find the reference indent", {"void f()", "{", "", "    a();"}, 2, QStringLiteral("void f()")},
        {"closing braces, keywords and calls are skipped",
         {"void Run()", "    if (x)", "    }", "    foo(a, b);", "    values,", "        y();"}, 5, QStringLiteral("void Run()")},
        {"at indent 0 the nearest declaration-like line is taken whatever its indent",
         {"namespace N", "    int Value()", "}", "int next;"}, 3, QStringLiteral("int Value()")},
        {"a line as indented as the hunk does not qualify", {"def f():", "    g()", "    h()"}, 2, QStringLiteral("def f():")},
        {"a tab counts as four columns", {"\tdef f():", "\t\tcode()", "      x = 1"}, 2, QStringLiteral("def f():")},
        {"a long declaration is shortened to 79 characters and an ellipsis", {longSignature, "    a();"}, 1,
         longSignature.left(79) + QChar(0x2026)},
        {"a character outside the BMP at the cut is left out whole, never split into half a pair", {pairAtCut, "    a();"}, 1,
         pairAtCut.left(78) + QChar(0x2026)},
        {"a line starting with $ or _ is declaration-like", {"$handler = function() {", "  a();"}, 1,
         QStringLiteral("$handler = function() {")},
        {"a declaration more than 1,000 lines above is not found", farAway, 1001, std::nullopt},
        {"a declaration 1,000 lines above is found", farAway, 1000, QStringLiteral("void Far()")},
        {"no declaration-like line gives no context", {"}", "    return 1;", "x"}, 2, std::nullopt},
    };
    for (const ContextCase& c : cases) {
        const TextDocumentPtr document = test::Lines(c.Lines);
        EXPECT_EQ(HunkContext::Find(document->Lines(), c.Start), c.Expected) << c.Name;
    }
}

TEST(HunkContext, KeywordsAreCaseSensitiveFirstWords)
{
    // The whole first word is compared, after the indentation: "else" rules a line out, while
    // "Else" differs in case and "iffy_name" merely begins with "if".
    EXPECT_FALSE(HunkContext::IsDeclarationLike(u"  else {"));
    EXPECT_TRUE(HunkContext::IsDeclarationLike(u"Else {"));
    EXPECT_TRUE(HunkContext::IsDeclarationLike(u"iffy_name()"));
    EXPECT_FALSE(HunkContext::IsDeclarationLike(u"42 = x"));
    EXPECT_FALSE(HunkContext::IsDeclarationLike(u"   "));
}

} // namespace
} // namespace velmor
