// Comment Markdown parsed into a tree: blocks, inlines, the emphasis extras, entities and
// input that must not break the parse.
#include "App/Controls/Model/Markdown/MarkdownParser.h"

#include "MarkdownTreeText.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Markdown is UTF-8 input, and Tree is the one-line form that BlockText gives for the parsed root.
struct ParseCase
{
    const char* Name;
    const char* Markdown;
    const char* Tree;
};

// The suites below have no name generator, so their tests are merely numbered. The name printed
// here tells which case failed.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.Name; }

class MarkdownParseTest : public testing::TestWithParam<ParseCase>
{
};

TEST_P(MarkdownParseTest, GivesTheTree)
{
    EXPECT_EQ(test::BlockText(MarkdownParser::Parse(QString::fromUtf8(GetParam().Markdown)).Root).toStdString(), GetParam().Tree);
}

// In the raw strings of the Tree column, \n is a backslash and an n, as BlockText joins code
// lines; in the Markdown column it is a real line end. The fence's foo, blank and bar end in \n
// because its Lines hold a last empty entry. In the table, the short row is filled up with an
// empty TD() and the third cell of the long row is dropped.
const ParseCase BlockCases[] = {
    {"an empty text has no blocks", "", ""},
    {"headings keep their level", "# One\n\n###### Six", R"(H1{"One"} H6{"Six"})"},
    {"quotes nest", "> q\n> > deeper", R"(Q(P{"q"} Q(P{"deeper"})))"},
    {"a tight list's items get a paragraph each", "- a\n- b", R"(UL(LI(P{"a"}) LI(P{"b"})))"},
    {"an ordered list keeps its start and delimiter", "3) x\n4) y", R"(OL3)(LI(P{"x"}) LI(P{"y"})))"},
    {"task boxes open the item's first paragraph", "- [x] done\n- [ ] open",
     R"(UL(LI(P{[x] "done"}) LI(P{[ ] "open"})))"},
    {"a loose ordered task list", "1. [X] first\n\n2. second", R"(OL1.(LI(P{[x] "first"}) LI(P{"second"})))"},
    {"a nested list follows the item's text", "- a\n  - b", R"(UL(LI(P{"a"} UL(LI(P{"b"})))))"},
    {"a fence keeps its info word and lines", "```Suggestion extra\nfoo\n\nbar\n```", R"(Code[Suggestion](foo\n\nbar\n))"},
    {"an indented block is code without info", "    let x;\n", R"(Indented[](let x;\n))"},
    {"a thematic break", "a\n\n---\n\nb", R"(P{"a"} HR P{"b"})"},
    {"a pipe table gives every row the header's cells", "| a | b |\n|---|---|\n| 1 |\n| 1 | 2 | 3 |",
     R"(Table(TR(TH(P{"a"}) TH(P{"b"})) TR(TD(P{"1"}) TD()) TR(TD(P{"1"}) TD(P{"2"}))))"},
    {"HTML is text", "<b>bold</b> <!-- c -->", R"(P{"<b>bold</b> <!-- c -->"})"},
    {"an HTML block is text", "<div>\nx\n</div>", R"(P{"<div>" SB "x" SB "</div>"})"},
};
INSTANTIATE_TEST_SUITE_P(Blocks, MarkdownParseTest, testing::ValuesIn(BlockCases));

// A span prints as its delimiter and count, so *i* is *1 and **b** is *2, while one tilde and two
// both give ~2. The last case's tree is an ordinary string because raw strings take no escapes:
// its bytes are the UTF-8 forms of U+FFFD and of U+2267 with U+0338.
const ParseCase InlineCases[] = {
    {"emphasis, strong and strikethrough", "*i* **b** ~s~ ~~d~~", R"(P{*1{"i"} " " *2{"b"} " " ~2{"s"} " " ~2{"d"}})"},
    {"hard and soft breaks", "a  \nb\nc", R"(P{"a" BR "b" SB "c"})"},
    {"code spans keep their text", "`@x ==y==`", R"(P{`@x ==y==`})"},
    {"links, relative ones too", "[a](https://x.y/) [b](docs/a.md)", R"(P{Link<https://x.y/>{"a"} " " Link<docs/a.md>{"b"}})"},
    {"an image's inlines are its alternative text", "![the *alt*](https://i/p.png)", R"(P{Img<https://i/p.png>{"the " *1{"alt"}}})"},
    {"web addresses link, bare e-mail addresses do not", "https://x.y www.q.com a@b.com",
     R"(P{Link<https://x.y>{"https://x.y"} " " Link<http://www.q.com>{"www.q.com"} " a@b.com"})"},
    {"an e-mail autolink links to mailto", "<a@b.com>", R"(P{Link<mailto:a@b.com>{"a@b.com"}})"},
    {"an entity in an address is decoded", "[x](a?b=1&amp;c=2)", R"(P{Link<a?b=1&c=2>{"x"}})"},
    {"entities decode in text", "&amp; &#35; &#0; &bogus; &ngE;", "P{\"& # \xEF\xBF\xBD &bogus; \xE2\x89\xA7\xCC\xB8\"}"},
};
INSTANTIATE_TEST_SUITE_P(Inlines, MarkdownParseTest, testing::ValuesIn(InlineCases));

// C++ halves the backslashes: "\\==x==" is \==x==, an escaped delimiter, and "\\\\==y==" is
// \\==y==, a literal backslash before a real pair. Entities are decoded as text, so &#61;&#61;
// shows two equals signs but opens no pair. A pair must open and close within the same parent: ==a
// *b* c== stays literal, while *==a==* does form one.
const ParseCase ExtraCases[] = {
    {"marked, inserted and superscript pair", "==m== ++i++ 2^10^", R"(P{=2{"m"} " " +2{"i"} " 2" ^1{"10"}})"},
    {"pairs nest", "==a ++b++ c==", R"(P{=2{"a " +2{"b"} " c"}})"},
    {"an opener before a blank stays literal", "== x== a ^ b^", R"(P{"== x== a ^ b^"})"},
    {"a closer after a blank stays literal", "==x == ^y ^", R"(P{"==x == ^y ^"})"},
    {"runs of another length stay literal", "===x=== ^^y^^ +z+", R"(P{"===x=== ^^y^^ +z+"})"},
    {"an escaped delimiter stays literal", "\\==x== a\\^b^", R"(P{"==x== a^b^"})"},
    {"an escaped backslash does not escape the delimiter", "\\\\==y==", R"(P{"\" =2{"y"}})"},
    {"pairs take entities in", "==R&amp;D== &#61;&#61;x&#61;&#61;", R"(P{=2{"R&D"} " ==x=="})"},
    {"pairs never cross a span", "==a *b* c==", R"(P{"==a " *1{"b"} " c=="})"},
    {"pairs form inside a span", "*==a==*", R"(P{*1{=2{"a"}}})"},
    {"an unclosed opener inside a pair stays literal", "==a ^b==", R"(P{=2{"a ^b"}})"},
    {"pairs form inside links and cells", "[==a==](https://x/)\n\n| ^h^ |\n|---|", R"(P{Link<https://x/>{=2{"a"}}} Table(TR(TH(P{^1{"h"}}))))"},
};
INSTANTIATE_TEST_SUITE_P(Extras, MarkdownParseTest, testing::ValuesIn(ExtraCases));

// Follows first children only and stops at the first one that is not a quote. It loops rather than
// recurses, so its own stack use does not grow with the depth.
int QuoteDepth(const MarkdownBlock& root)
{
    int depth = 0;
    const MarkdownBlock* block = &root;
    while (!block->Children.empty() && block->Children.front().Kind == MarkdownBlockKind::Quote) {
        block = &block->Children.front();
        ++depth;
    }
    return depth;
}

TEST(MarkdownParserTest, QuotesDeeperThanTheLimitJoinTheDeepestKeptOne)
{
    // One line with 100,000 markers: a parser that kept every level would also have to compare,
    // print and destroy a tree that deep.
    const MarkdownTree tree = MarkdownParser::Parse(QString(100'000, u'>') + QStringLiteral(" deep"));
    EXPECT_EQ(QuoteDepth(tree.Root), MarkdownParser::MaxDepth);
    const MarkdownBlock* deepest = &tree.Root;
    for (int i = 0; i < MarkdownParser::MaxDepth; ++i)
        deepest = &deepest->Children.front();
    // The paragraph is the only child of the deepest quote, so the markers beyond the limit are
    // neither kept as quotes nor left over as text.
    EXPECT_EQ(test::BlocksText(deepest->Children), QStringLiteral(R"(P{"deep"})"));
}

TEST(MarkdownParserTest, ListsDeeperThanTheLimitKeepEveryItemsText)
{
    QString markdown;
    // Each item is indented two blanks more than the one before, which nests it in that item's
    // list: forty levels of one item each.
    for (int i = 0; i < 40; ++i)
        markdown += QString(i * 2, u' ') + QStringLiteral("- item %1\n").arg(i);
    const QString text = test::BlockText(MarkdownParser::Parse(markdown).Root);
    EXPECT_EQ(text.count(QStringLiteral("UL(")), MarkdownParser::MaxDepth);
    // The closing quote is part of the search, so that "item 1" is not found in "item 10".
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("\"item %1\"").arg(i))) << i;
}

TEST(MarkdownParserTest, DeeplyNestedSpansAreCapped)
{
    // Two separate nests in one paragraph: brackets ending in a link target, and asterisks that
    // could pair up as 1,500 strong spans.
    const QString markdown = QString(5'000, u'[') + QStringLiteral("x") + QString(5'000, u']') + QStringLiteral("(https://a/)")
        + QStringLiteral(" ") + QString(3'000, u'*') + QStringLiteral("y") + QString(3'000, u'*');
    const QString text = test::BlockText(MarkdownParser::Parse(markdown).Root);
    // The paragraph and every link, image or emphasis print one opening brace each, so counting
    // braces bounds the number of spans. The limit allows MaxDepth for each nest and two more, one
    // of which the paragraph itself uses.
    EXPECT_LE(text.count(QStringLiteral("{")), 2 * (MarkdownParser::MaxDepth + 1));
    EXPECT_TRUE(text.contains(u'x'));
    EXPECT_TRUE(text.contains(u'y'));
}

TEST(MarkdownParserTest, NulAndUnpairedSurrogatesBecomeReplacementCharacters)
{
    QString markdown = QStringLiteral("a?b?c `?`");
    markdown[1] = QChar(0);
    markdown[3] = QChar(0xD800);
    markdown[7] = QChar(0xDC00);
    EXPECT_EQ(test::BlockText(MarkdownParser::Parse(markdown).Root), QStringLiteral("P{\"a\uFFFDb\uFFFDc \" `\uFFFD`}"));
    // A proper pair must come through whole, so surrogates cannot simply be replaced one by one.
    EXPECT_EQ(test::BlockText(MarkdownParser::Parse(QStringLiteral("\U0001F600 ok")).Root), QStringLiteral("P{\"\U0001F600 ok\"}"));
}

// The code block is the most telling part: its lines are kept as written, so a carriage return
// left in them would make the trees differ.
TEST(MarkdownParserTest, CarriageReturnLineEndsGiveTheSameTree)
{
    EXPECT_EQ(MarkdownParser::Parse(QStringLiteral("# T\r\n\r\n- a\r\n- b\r\n\r\n```\r\nx\r\ny\r\n```\r\n")),
              MarkdownParser::Parse(QStringLiteral("# T\n\n- a\n- b\n\n```\nx\ny\n```\n")));
}

} // namespace
} // namespace velmor
