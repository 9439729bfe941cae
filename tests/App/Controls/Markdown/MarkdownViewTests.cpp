// The Markdown view's document, read back block by block and run by run: inline styles,
// mentions, links, lists, quotes, code, tables and suggested changes.
#include "MarkdownViewTestSupport.h"

#include "App/Themes/ResourceKeys.h"

#include <QScrollBar>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::MarkdownBlockText;
using test::MarkdownRunText;

// Each run as its text and what sets it apart: b (semibold), i, s (struck), u, code, and
// the link it opens.
QString RunsText(const std::vector<MarkdownBlockText>& blocks)
{
    // All blocks go into one flat list, so the result shows where runs end but not where blocks
    // do. That suits inputs that make a single paragraph.
    QStringList runs;
    for (const MarkdownBlockText& block : blocks) {
        for (const MarkdownRunText& run : block.Runs) {
            QStringList marks;
            // Only a weight of exactly 600 counts as semibold; a run at another weight gets no
            // mark, so a changed weight shows up as a missing "b".
            if (run.Weight == 600)
                marks.append(QStringLiteral("b"));
            if (run.Italic)
                marks.append(QStringLiteral("i"));
            if (run.Strike)
                marks.append(QStringLiteral("s"));
            if (run.Underline)
                marks.append(QStringLiteral("u"));
            if (run.Background)
                marks.append(QStringLiteral("code"));
            if (run.Link)
                marks.append(QStringLiteral("link=") + *run.Link);
            // Marks are appended in a fixed order (b, i, s, u, code, link), and the expected
            // strings must list them the same way. A plain run stays bare: "web" underlined with a
            // link gives "web[u,link=...]", while " and " gives just " and ".
            runs.append(marks.isEmpty() ? run.Text : run.Text + u'[' + marks.join(u',') + u']');
        }
    }
    return runs.join(u'|');
}

// The resolver receives the bare id or login, without "@" or brackets. The view puts the "@"
// before the returned name. With std::nullopt an unknown id such as "u-99" reads "@someone",
// whereas an unknown login keeps its own text, as "@nobody" does.
std::optional<QString> KnownPeople(const QString& value)
{
    if (value == u"u-17")
        return QStringLiteral("Mona Lisa");
    if (value == u"octo")
        return QStringLiteral("Octo Cat");
    return std::nullopt;
}

TEST(MarkdownViewTest, InlinesBecomeStyledRuns)
{
    // A link that is relative, or has a javascript: or file: target, loses its link and joins the
    // plain text beside it, which is why "js f " is one run. "&amp;" in a target is decoded to
    // "&", "&#0;" becomes the replacement character U+FFFD (bytes EF BF BD), and two spaces before
    // a line end give a line break inside the same paragraph. An image becomes a link on its alt
    // text, or on its address when the alt text is empty.
    const struct
    {
        const char* Markdown;
        const char* Runs;
    } cases[] = {
        {"hi @<u-17> and @<u-99>", "hi |@Mona Lisa[b]| and |@someone[b]"},
        {"@octo, @my-org/core and @nobody", "@Octo Cat[b]|, |@my-org/core[b]| and |@nobody[b]"},
        {"mail me@example.com", "mail me@example.com"},
        {"`@octo` [@octo](https://x.test/)", "@octo[code]| |@octo[u,link=https://x.test/]"},
        {"~a~ ~~b~~", "a[s]| |b[s]"},
        {"==m== ++i++ ^s^ **b** *i*", "m[b]| |i[b]| |s[i]| |b[b]| |i[i]"},
        {"[rel](docs/a.md) [web](https://x.test/a?b=1&amp;c=2)", "rel |web[u,link=https://x.test/a?b=1&c=2]"},
        {"[js](javascript:alert(1)) [f](file:///etc/passwd) [m](mailto:a@b.test)", "js f |m[u,link=mailto:a@b.test]"},
        {"![the alt](https://i.test/p.png) ![](https://i.test/q.png)",
         "the alt[u,link=https://i.test/p.png]| |https://i.test/q.png[u,link=https://i.test/q.png]"},
        {"<b>x</b> &amp; &#0; a  \nb", "<b>x</b> & \xEF\xBF\xBD a\nb"},
        {"<a@b.test> www.q.test", "a@b.test[u,link=mailto:a@b.test]| |www.q.test[u,link=http://www.q.test]"},
    };
    test::MarkdownViewFixture fixture;
    // The resolver is set before the first Show, so every case's document is built with it.
    fixture.View->SetMentionResolver(KnownPeople);
    for (const auto& c : cases)
        EXPECT_EQ(RunsText(fixture.Show(QString::fromUtf8(c.Markdown))), QString::fromUtf8(c.Runs)) << c.Markdown;
}

// Spans are positions in the displayed text, not in the Markdown source: "@octo" grows to "@Octo
// Cat", so the first link starts at 14 although its label begins elsewhere in the source.
TEST(MarkdownViewTest, LinkSpansCountFromTheStartOfTheirBlock)
{
    test::MarkdownViewFixture fixture;
    fixture.View->SetMentionResolver(KnownPeople);
    const auto blocks = fixture.Show(QStringLiteral("@octo see [the docs](https://d.test/) and https://e.test"));
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(blocks[0].Links.size(), 2u);
    // "@Octo Cat see " is 14 characters.
    EXPECT_EQ(blocks[0].Links[0].Start, 14);
    EXPECT_EQ(blocks[0].Links[0].Length, 8);
    EXPECT_EQ(blocks[0].Links[0].Target, QStringLiteral("https://d.test/"));
    // The second span is checked by cutting it out of the block's text. It starts at 14 + 8 + 5 =
    // 27, after "the docs" and " and ".
    EXPECT_EQ(blocks[0].Text.mid(blocks[0].Links[1].Start, blocks[0].Links[1].Length), QStringLiteral("https://e.test"));
    // Run 0 is the mention and run 1 is " see ", so run 2 is the first link.
    EXPECT_EQ(blocks[0].Runs[2].Foreground, fixture.Color(ResourceKeys::DiffLinkForeground));
}

TEST(MarkdownViewTest, BlocksGetTheirRolesAndTexts)
{
    // A task box replaces the bullet or the number, yet the item still counts: after "1. [x]" the
    // next marker is "2.". The delimiter of the source, "." or ")", is kept. Code loses its final
    // line end but keeps inner indentation, and the word "suggestion" after a fence is matched in
    // either case. An empty suggestion leaves only its caption.
    const struct
    {
        const char* Markdown;
        QStringList Blocks;
    } cases[] = {
        {"", {}},
        {"a\n\n---\n\nb", {"Paragraph:a", "Rule:", "Paragraph:b"}},
        {"- [x] done\n- [ ] open\n- plain", {"ListMarker:\u2611", "Paragraph:done", "ListMarker:\u2610", "Paragraph:open", "ListMarker:\u2022", "Paragraph:plain"}},
        {"1. [x] done\n2. next", {"ListMarker:\u2611", "Paragraph:done", "ListMarker:2.", "Paragraph:next"}},
        {"3) x\n4) y", {"ListMarker:3)", "Paragraph:x", "ListMarker:4)", "Paragraph:y"}},
        {"- a\n  - b", {"ListMarker:\u2022", "Paragraph:a", "ListMarker:\u2022", "Paragraph:b"}},
        {"```js\nlet a;\n  b();\n```\n\n    indented", {"Code:let a;\n  b();", "Code:indented"}},
        {"```SUGGESTION\nnew\n```", {"SuggestionCaption:Suggested change", "SuggestionSign:+", "SuggestionLine:new"}},
        {"```suggestion\n```", {"SuggestionCaption:Suggested change"}},
    };
    test::MarkdownViewFixture fixture;
    for (const auto& c : cases)
        EXPECT_EQ(test::RolesAndTexts(fixture.Show(QString::fromUtf8(c.Markdown))), c.Blocks) << c.Markdown;
}

// Sizes fall from 20 to 13.5 and stay there from level 4 on. The input skips level 5, so the last
// entry of the arrays belongs to level 6.
TEST(MarkdownViewTest, HeadingsAreSemiboldAtTheirSizes)
{
    test::MarkdownViewFixture fixture;
    const auto blocks = fixture.Show(QStringLiteral("# a\n## b\n### c\n#### d\n###### f"));
    const double sizes[] = {20, 17, 15, 13.5, 13.5};
    const int levels[] = {1, 2, 3, 4, 6};
    // The size is asserted first because the loop uses each block's index in both five-entry
    // arrays.
    ASSERT_EQ(blocks.size(), 5u);
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].Role, QStringLiteral("Heading"));
        EXPECT_EQ(blocks[i].Level, levels[i]);
        EXPECT_EQ(blocks[i].Runs[0].Weight, 600);
        EXPECT_DOUBLE_EQ(blocks[i].Runs[0].Size, sizes[i]);
    }
}

// The second ">" on line two opens a quote inside the first, and the blank line closes both,
// giving depths 1, 2 and 0.
TEST(MarkdownViewTest, QuotesDimTheirTextAndCountTheirDepth)
{
    test::MarkdownViewFixture fixture;
    const auto blocks = fixture.Show(QStringLiteral("> one\n> > two\n\nout"));
    ASSERT_EQ(test::RolesAndTexts(blocks), (QStringList{"Paragraph:one", "Paragraph:two", "Paragraph:out"}));
    EXPECT_EQ(blocks[0].Quote, 1);
    EXPECT_EQ(blocks[1].Quote, 2);
    EXPECT_EQ(blocks[2].Quote, 0);
    EXPECT_EQ(blocks[1].Runs[0].Foreground, fixture.Color(ResourceKeys::DiffDimForeground));
    // Text outside a quote carries no colour of its own in the document, so the optional must be
    // empty rather than hold the default text colour.
    EXPECT_FALSE(blocks[2].Runs[0].Foreground);
}

TEST(MarkdownViewTest, CodeIsInTheCodeFontOnItsFill)
{
    test::MarkdownViewFixture fixture;
    const auto blocks = fixture.Show(QStringLiteral("```\nx\n```"));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].Fill, fixture.Color(ResourceKeys::DiffCodeBackground));
    EXPECT_EQ(blocks[0].Runs[0].Family, fixture.Registry->Family(ResourceKeys::CodeFontFamily));
}

TEST(MarkdownViewTest, APipeTableHasASemiboldHeaderOnItsFill)
{
    test::MarkdownViewFixture fixture;
    // The body row has one cell for two columns, and the read-back has no block for the absent
    // one: "1" is followed directly by "c". The second table is there to show that table numbers
    // go up within a document.
    const auto blocks = fixture.Show(QStringLiteral("| a | b |\n|---|---|\n| 1 |\n\n| c |\n|---|"));
    ASSERT_EQ(test::RolesAndTexts(blocks), (QStringList{"Paragraph:a", "Paragraph:b", "Paragraph:1", "Paragraph:c"}));
    const QColor header = fixture.Color(ResourceKeys::DiffHeaderBackground);
    EXPECT_EQ(blocks[1].Cell->Table, 0);
    EXPECT_EQ(blocks[1].Cell->Column, 1);
    EXPECT_TRUE(blocks[1].Cell->Header);
    EXPECT_EQ(blocks[1].Fill, header);
    EXPECT_EQ(blocks[1].Runs[0].Weight, 600);
    // Rows count from the header, so the first body row is row 1.
    EXPECT_EQ(blocks[2].Cell->Row, 1);
    EXPECT_FALSE(blocks[2].Cell->Header);
    EXPECT_FALSE(blocks[2].Fill);
    EXPECT_EQ(blocks[2].Runs[0].Weight, 400);
    EXPECT_EQ(blocks[3].Cell->Table, 1);
}

// With a base, each of its lines comes first with a minus sign, then the suggested lines with a
// plus. Without a base, or with an empty one, only the added lines remain. CRLF line ends in the
// base or in the fence must leave no stray character in the texts.
TEST(MarkdownViewTest, ASuggestionShowsTheBaseAsRemovedAndItsTextAsAdded)
{
    const struct
    {
        std::optional<QString> Base;
        const char* Markdown;
        QStringList Lines;
    } cases[] = {
        {QStringLiteral("old 1\r\nold 2"), "```suggestion\nnew\n```", {"\u2212 old 1", "\u2212 old 2", "+ new"}},
        {std::nullopt, "```suggestion\nnew 1\n\nnew 3\n```", {"+ new 1", "+ ", "+ new 3"}},
        {QString(), "```Suggestion\r\nnew 1\r\nnew 2\r\n```", {"+ new 1", "+ new 2"}},
    };
    test::MarkdownViewFixture fixture;
    const QColor removed = fixture.Color(ResourceKeys::DiffRemovedBackground);
    const QColor added = fixture.Color(ResourceKeys::DiffAddedBackground);
    for (const auto& c : cases) {
        // The base is set before Show, so that it is in place when the document is built. Setting
        // it in every case also clears the one left by the case before.
        fixture.View->SetSuggestionBase(c.Base);
        const auto blocks = fixture.Show(QString::fromUtf8(c.Markdown));
        QStringList lines;
        // Block 0 is the caption; after it come pairs of sign and line. The first case has 1 + 3 *
        // 2 = 7 blocks, so i takes 1, 3 and 5.
        for (size_t i = 1; i + 1 < blocks.size(); i += 2) {
            lines.append(blocks[i].Text + u' ' + blocks[i + 1].Text);
            // The sign is U+2212, the minus character, not the ASCII hyphen.
            const bool isRemoved = blocks[i].Text == u"\u2212";
            EXPECT_EQ(blocks[i + 1].Fill, isRemoved ? removed : added);
            EXPECT_EQ(blocks[i].Runs[0].Foreground,
                      fixture.Color(isRemoved ? ResourceKeys::DiffRemovedForeground : ResourceKeys::DiffAddedForeground));
        }
        EXPECT_EQ(lines, c.Lines) << c.Markdown;
        EXPECT_EQ(blocks[0].Fill, fixture.Color(ResourceKeys::DiffHeaderBackground));
    }
}

TEST(MarkdownViewTest, AThemeChangeRebuildsWithTheNewColours)
{
    test::MarkdownViewFixture fixture;
    fixture.Show(QStringLiteral("```\nx\n```"));
    fixture.Registry->SetPreference(ThemePreference::Dark);
    // The document is read again without another Show, so the view itself must have rebuilt it by
    // the time SetPreference returned.
    const auto blocks = test::ReadMarkdownDocument(*fixture.View->document());
    // The value is read as ARGB: white at alpha 0x17, 23 of 255. The fromRgba call matters because
    // building a QColor straight from the number would drop the alpha.
    EXPECT_EQ(blocks[0].Fill, QColor::fromRgba(0x17FFFFFF));
}

// Code that recursed once per quote level could exhaust the stack here, so parsing, measuring and
// painting are each exercised. The depth stops at 32 while the text survives.
TEST(MarkdownViewTest, HundredThousandNestedQuotesRender)
{
    test::MarkdownViewFixture fixture;
    const auto blocks = fixture.Show(QString(100'000, u'>') + QStringLiteral(" deep"));
    ASSERT_EQ(test::RolesAndTexts(blocks), QStringList{"Paragraph:deep"});
    EXPECT_EQ(blocks[0].Quote, 32);
    EXPECT_GT(fixture.View->heightForWidth(600), 0);
    EXPECT_FALSE(fixture.View->grab().isNull());
}

TEST(MarkdownViewTest, DeeplyNestedListsKeepEveryMarkerAndItem)
{
    QString markdown;
    // Each item is indented two spaces more than the one before, the width of "- ", so every item
    // opens a list inside the previous item.
    for (int i = 0; i < 40; ++i)
        markdown += QString(i * 2, u' ') + QStringLiteral("- item %1\n").arg(i);
    test::MarkdownViewFixture fixture;
    const auto blocks = fixture.Show(markdown);
    // The parser keeps 32 lists; the items of deeper ones join the deepest kept item.
    QStringList items;
    int markers = 0;
    for (const MarkdownBlockText& block : blocks) {
        if (block.Role == u"ListMarker")
            ++markers;
        else
            items.append(block.Text);
    }
    // Forty items give 32 markers, but the eight deeper items must still arrive as blocks of their
    // own, in order and without the dash in their text.
    EXPECT_EQ(markers, 32);
    ASSERT_EQ(items.size(), 40);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(items[i], QStringLiteral("item %1").arg(i));
    // At least ten pixels per item on average shows that the items are laid out below one another.
    EXPECT_GT(fixture.View->heightForWidth(600), 40 * 10);
}

TEST(MarkdownViewTest, HeightForWidthGrowsAsTheWidthShrinks)
{
    test::MarkdownViewFixture fixture;
    // Twenty words of 40 letters: there are spaces to wrap at, and fewer words fit on a line at
    // 200 than at 600.
    fixture.Show(QString(40, u'x').append(u' ').repeated(20));
    const int wide = fixture.View->heightForWidth(600);
    const int narrow = fixture.View->heightForWidth(200);
    EXPECT_GT(wide, 0);
    EXPECT_GT(narrow, wide);
    // Asking again at the first width must give the first answer, so measuring at 200 may leave
    // nothing behind that alters later results.
    EXPECT_EQ(fixture.View->heightForWidth(600), wide);
}

// The measured height has to include the horizontal bar. Otherwise the bar would take its room
// from the text, and a vertical bar would appear at exactly the height the view asked for.
TEST(MarkdownViewTest, WideCodeGivesAHorizontalBarButNeverAVerticalOne)
{
    test::MarkdownViewFixture fixture;
    fixture.Show(QStringLiteral("```\n") + QString(300, u'w') + QStringLiteral("\n```"));
    const int height = fixture.View->heightForWidth(300);
    fixture.View->resize(300, height);
    // The view must be shown, because isVisible is false for children of a hidden widget.
    fixture.View->show();
    EXPECT_TRUE(fixture.View->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(fixture.View->verticalScrollBar()->isVisible());
    EXPECT_GE(height, fixture.View->horizontalScrollBar()->height() + fixture.View->viewport()->height() - 1);
}

} // namespace
} // namespace velmor
