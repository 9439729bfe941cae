/*
 * Turns small source texts into coloured spans and checks each stage on the way: the path's
 * extension picks a grammar, the grammar cuts a line into tokens, and the theme turns each token
 * into a span with start, length, colour and font style. Some tests call a single stage directly,
 * others go through Tokenize or TokenizeInBlocks, which must agree line by line. Each tokenizer
 * gets a line time limit of zero before its first use, and the lines still come out coloured, so
 * zero does not mean giving up at once. The last part compares parallel calls with calls made one
 * after another.
 */
#include "App/Services/SyntaxTokenizer.h"

#include "Core/TextDecoder.h"
#include "Foundation/InvalidOperationException.h"
#include "Review/TextMate/EmbeddedGrammars.h"
#include "Review/TextMate/TokenMetadata.h"

#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Goes through UTF-8 bytes and the decoder, so the text is split into lines by the code under
// test. Where a test dereferences the result inside a call, that temporary pointer lasts only
// until the end of the statement.
TextDocumentPtr Document(const QString& text)
{
    return TextDecoder::Decode(text.toUtf8());
}

// The grammar set, counting how often an extension is asked for.
class CountingGrammars final : public textmate::GrammarSource
{
public:
    std::optional<std::string> GetScopeByExtension(const QString& extension) override
    {
        // Counted before the lookup, so an extension without a grammar counts as well.
        ++Lookups[extension];
        return textmate::EmbeddedGrammars::Instance().GetScopeByExtension(extension);
    }
    textmate::RawGrammarPtr GetGrammar(const std::string& scopeName) override
    {
        return textmate::EmbeddedGrammars::Instance().GetGrammar(scopeName);
    }

    // The keys compare case-sensitively, so .cs and .CS have separate counts. Reading with [] adds
    // a missing key with zero, which is why a test for absence has to use count().
    std::map<QString, int> Lookups;
};

// The foreground of the span that starts at `start` on `line`.
std::uint32_t ForegroundAt(const SyntaxHighlighting& highlighting, qsizetype line, int start)
{
    // A span covers its start but not its end, so {4, 6} answers for columns 4 to 9. Any column
    // inside the span will do, not just its first one.
    for (const SyntaxSpan& span : highlighting[line])
        if (span.Start <= start && start < span.Start + span.Length)
            return span.Foreground;
    // Zero is also the value for "no colour", so the failure is recorded here to tell the two
    // apart.
    ADD_FAILURE() << "no span covers " << start << " on line " << line;
    return 0;
}

// The colours expected from one theme, with alpha in the top byte. The values are filled in by
// position, so the field order must match the lists in the instantiation.
struct ThemeColours
{
    bool Dark;
    std::uint32_t Keyword, String, Comment, Type, Default;
};

// Holds no state of its own; it only lets the same test body run once for each theme.
class SyntaxThemeColoursTest : public ::testing::TestWithParam<ThemeColours>
{
};

TEST_P(SyntaxThemeColoursTest, GivesTheThemeColoursOfKeywordsStringsCommentsAndTypes)
{
    SyntaxTokenizer tokenizer(GetParam().Dark);
    tokenizer.SetLineTimeLimit(std::chrono::milliseconds(0));
    const SyntaxHighlighting result =
        tokenizer.Tokenize(*Document(QStringLiteral("class Widget {};\nauto s = \"text\"; // note\n")), QStringLiteral("src/a.cpp"), {});
    // The final line break does not open a third line.
    ASSERT_EQ(result.Lines->size(), 2u);
    // Columns count from zero and may fall inside a word: in the second line, 11 is the e of text
    // and 21 is the o of note.
    EXPECT_EQ(ForegroundAt(result, 0, 0), GetParam().Keyword);  // class
    EXPECT_EQ(ForegroundAt(result, 0, 6), GetParam().Type);     // Widget
    EXPECT_EQ(ForegroundAt(result, 1, 11), GetParam().String);  // text
    EXPECT_EQ(ForegroundAt(result, 1, 21), GetParam().Comment); // note
    EXPECT_EQ(ForegroundAt(result, 1, 5), GetParam().Default);  // s
    for (const SyntaxSpan& span : result[1])
        EXPECT_EQ(span.FontStyle, SyntaxFontStyle::None);
}

// The last argument names each case by its theme. The names must differ, as the framework refuses
// duplicates.
INSTANTIATE_TEST_SUITE_P(Themes, SyntaxThemeColoursTest,
                         ::testing::Values(ThemeColours{true, 0xFFF2A272, 0xFF8FC8FF, 0xFF7D8590, 0xFF7FD4C1, 0xFFD6DAE0},
                                           ThemeColours{false, 0xFFB3401A, 0xFF0A5A9C, 0xFF6A737D, 0xFF0E7366, 0xFF1F2328}),
                         [](const auto& info) { return std::string(info.param.Dark ? "Dark" : "Light"); });

TEST(SyntaxTokenizerTest, ParseColorReadsSixAndEightDigitColours)
{
    // Six digits get full alpha. With eight, the alpha stands last in the text and moves to the
    // front of the number: #D6DAE080 becomes 0x80D6DAE0. Leading # signs are optional and may
    // repeat, while a wrong length or a digit that is not hexadecimal gives 0.
    const struct
    {
        const char* Text;
        std::uint32_t Expected;
    } cases[] = {
        {"#D6DAE0", 0xFFD6DAE0}, {"#D6DAE080", 0x80D6DAE0}, {"#FFF", 0}, {"##123456", 0xFF123456},
        {"#GGGGGG", 0}, {"", 0}, {"123456", 0xFF123456},
    };
    for (const auto& row : cases)
        EXPECT_EQ(SyntaxTokenizer::ParseColor(QString::fromLatin1(row.Text)), row.Expected) << row.Text;
    EXPECT_EQ(SyntaxTokenizer::ParseColor(std::nullopt), 0u);
}

TEST(SyntaxTokenizerTest, ToSpansCutsTheLineAtEachTokenStartAndSkipsEmptyTokens)
{
    SyntaxTokenizer tokenizer(true);
    tokenizer.SetLineTimeLimit(std::chrono::milliseconds(0));
    using textmate::TokenMetadata::With;
    // The third argument, 2, comes out as bold and the fourth is the colour id, here 1, which the
    // dark theme maps to 0xFFD6DAE0. Colour id 0 in the next value gives no colour.
    const std::uint32_t bold = With(0, 0, 2, 1, 0);
    const std::uint32_t plain = With(0, 0, 0, 0, 0);
    // Pairs of start column and metadata. A token ends where the next one starts and the last one
    // ends at the line length, so with length 10 the lengths are 4 - 0 = 4 and 10 - 4 = 6.
    const std::vector<std::uint32_t> tokens{0, bold, 4, plain};
    EXPECT_EQ(tokenizer.ToSpans(tokens, 10),
              (std::vector<SyntaxSpan>{{0, 4, 0xFFD6DAE0, SyntaxFontStyle::Bold}, {4, 6, 0, SyntaxFontStyle::None}}));
    // Two tokens start at 0, so the first has length 0 and is dropped. The plain one runs from 0
    // to 3 and the last from 3 to 5.
    const std::vector<std::uint32_t> withEmpty{0, bold, 0, plain, 3, bold};
    EXPECT_EQ(tokenizer.ToSpans(withEmpty, 5),
              (std::vector<SyntaxSpan>{{0, 3, 0, SyntaxFontStyle::None}, {3, 2, 0xFFD6DAE0, SyntaxFontStyle::Bold}}));
    // A colour id past the theme's colour map gives no colour.
    EXPECT_EQ(tokenizer.ToSpans(std::vector<std::uint32_t>{0, With(0, 0, 0, 400, 0)}, 2),
              (std::vector<SyntaxSpan>{{0, 2, 0, SyntaxFontStyle::None}}));
}

TEST(SyntaxTokenizerTest, NothingToColourGivesTheSharedEmptyResult)
{
    SyntaxTokenizer tokenizer(false);
    tokenizer.SetLineTimeLimit(std::chrono::milliseconds(0));
    const TextDocumentPtr code = Document(QStringLiteral("int x;\n"));
    // No extension, an extension without a grammar, and a dot that belongs to the folder and not
    // to the file name all end in the same way.
    EXPECT_EQ(tokenizer.Tokenize(*code, QStringLiteral("Makefile"), {}), SyntaxHighlighting::Empty());
    EXPECT_EQ(tokenizer.Tokenize(*code, QStringLiteral("notes.unknownext"), {}), SyntaxHighlighting::Empty());
    EXPECT_EQ(tokenizer.Tokenize(*code, QStringLiteral("dir.d/file"), {}), SyntaxHighlighting::Empty());
    EXPECT_EQ(tokenizer.Tokenize(*TextDocument::Binary(10), QStringLiteral("a.cpp"), {}), SyntaxHighlighting::Empty());
    EXPECT_EQ(tokenizer.Tokenize(*TextDocument::Empty(), QStringLiteral("a.cpp"), {}), SyntaxHighlighting::Empty());

    // The stop is requested before the call, so the result is empty. The same 300 lines give 300
    // results with a default token, which can never be stopped, so the text itself is not the
    // cause.
    std::stop_source cancelled;
    cancelled.request_stop();
    QString many;
    for (int i = 0; i < 300; ++i)
        many += QStringLiteral("int x%1;\n").arg(i);
    EXPECT_EQ(tokenizer.Tokenize(*Document(many), QStringLiteral("a.cpp"), cancelled.get_token()), SyntaxHighlighting::Empty());
    EXPECT_EQ(tokenizer.Tokenize(*Document(many), QStringLiteral("a.cpp"), {}).Lines->size(), 300u);
}

TEST(SyntaxTokenizerTest, GrammarsAreCachedPerExtensionCaseSensitivelyIncludingNone)
{
    CountingGrammars grammars;
    SyntaxTokenizer tokenizer(true, grammars);
    tokenizer.SetLineTimeLimit(std::chrono::milliseconds(0));
    EXPECT_EQ(tokenizer.GetGrammar(QStringLiteral(".nosuch")), nullptr);
    // The second question must be answered from the cache: a failed lookup is remembered just like
    // a found grammar.
    EXPECT_EQ(tokenizer.GetGrammar(QStringLiteral(".nosuch")), nullptr);
    EXPECT_EQ(grammars.Lookups[QStringLiteral(".nosuch")], 1);

    textmate::Grammar* lower = tokenizer.GetGrammar(QStringLiteral(".cs"));
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->ScopeName(), "source.cs");
    // Upper case is a key of its own and costs its own lookup, while the repeated .cs below costs
    // none.
    tokenizer.GetGrammar(QStringLiteral(".CS"));
    tokenizer.GetGrammar(QStringLiteral(".cs"));
    EXPECT_EQ(grammars.Lookups[QStringLiteral(".cs")], 1);
    EXPECT_EQ(grammars.Lookups[QStringLiteral(".CS")], 1);
    // An empty extension is turned away before the grammar source is asked.
    EXPECT_EQ(tokenizer.GetGrammar(QString()), nullptr);
    EXPECT_EQ(grammars.Lookups.count(QString()), 0u);
}

TEST(SyntaxTokenizerTest, AnOverlongLineIsSkippedAndTheNextGoesOnFromTheLineBefore)
{
    SyntaxTokenizer tokenizer(true);
    tokenizer.SetLineTimeLimit(std::chrono::milliseconds(0));
    // Tokenized, the long line would close the comment; skipped, the comment goes on.
    const QString longLine = QStringLiteral("*/") + QString(9999, QLatin1Char('x'));
    // 2 + 9999 characters, one more than the longest line that is still tokenized.
    ASSERT_EQ(longLine.size(), 10001);
    const SyntaxHighlighting result =
        tokenizer.Tokenize(*Document(QStringLiteral("/* open\n") + longLine + QStringLiteral("\nstill comment */ int\n")),
                           QStringLiteral("a.cpp"), {});
    ASSERT_EQ(result.Lines->size(), 3u);
    // A skipped line keeps its place with an empty list, so the lines after it keep their numbers.
    EXPECT_TRUE(result[1].empty());
    EXPECT_EQ(ForegroundAt(result, 2, 0), 0xFF7D8590u);
    EXPECT_EQ(ForegroundAt(result, 2, 17), 0xFF7FD4C1u); // int: a primitive type again after the comment

    // Exactly 10000 characters are still coloured, so the limit itself is allowed.
    const QString limit(10000, QLatin1Char('x'));
    EXPECT_FALSE(tokenizer.Tokenize(*Document(limit), QStringLiteral("a.cpp"), {})[0].empty());
}

TEST(SyntaxTokenizerTest, BlocksComeFromTheTopOfBothDocumentsAndAddUpToTheWholeColouring)
{
    SyntaxTokenizer tokenizer(true);
    tokenizer.SetLineTimeLimit(std::chrono::milliseconds(0));
    QString left;
    QString right;
    for (int i = 0; i < 1000; ++i) {
        left += QStringLiteral("int value%1 = %1; /* note */\n").arg(i);
        right += QStringLiteral("char* text%1 = \"%1\";\n").arg(i);
    }
    // This array keeps the documents alive; the plain pointers in the next one are valid only as
    // long as it is.
    const TextDocumentPtr documents[] = {Document(left), Document(right), TextDocument::Binary(10)};
    const TextDocument* given[] = {documents[0].get(), documents[1].get(), documents[2].get()};
    std::vector<SyntaxTokenizer::Block> blocks;
    // The blocks are collected without a lock and read right after the call, so the callbacks must
    // not overlap and must all have run when it returns.
    ASSERT_TRUE(tokenizer.TokenizeInBlocks(given, QStringLiteral("a.cpp"), {}, [&blocks](SyntaxTokenizer::Block block) {
        blocks.push_back(std::move(block));
    }));

    // The first screen of each document comes first, each as one block.
    ASSERT_GE(blocks.size(), 2u);
    for (int d = 0; d < 2; ++d) {
        EXPECT_EQ(blocks[static_cast<size_t>(d)].Document, d);
        EXPECT_EQ(blocks[static_cast<size_t>(d)].FirstLine, 0);
        EXPECT_GE(blocks[static_cast<size_t>(d)].Lines.size(), static_cast<size_t>(SyntaxTokenizer::FirstBlockLines));
    }
    for (int d = 0; d < 2; ++d) {
        const SyntaxHighlighting whole = tokenizer.Tokenize(*documents[d], QStringLiteral("a.cpp"), {});
        size_t next = 0;
        for (const SyntaxTokenizer::Block& block : blocks) {
            // Blocks of both documents may alternate, so each pass picks out one document. Its
            // blocks must then join without a gap or overlap: each starts at the number of lines
            // seen so far.
            if (block.Document != d)
                continue;
            ASSERT_EQ(block.FirstLine, static_cast<int>(next));
            for (const SyntaxSpanList& line : block.Lines)
                EXPECT_EQ(*line, whole[static_cast<qsizetype>(next++)]) << "line " << next - 1;
        }
        // Catches lines missing at the end, which the comparison above would not notice.
        EXPECT_EQ(next, 1000u);
    }
    // The binary document gives nothing.
    EXPECT_TRUE(std::none_of(blocks.begin(), blocks.end(), [](const SyntaxTokenizer::Block& block) { return block.Document == 2; }));

    std::stop_source stop;
    stop.request_stop();
    // False stands both for a stop and for a path without a grammar.
    EXPECT_FALSE(tokenizer.TokenizeInBlocks(given, QStringLiteral("a.cpp"), stop.get_token(), [](SyntaxTokenizer::Block) {}));
    EXPECT_FALSE(tokenizer.TokenizeInBlocks(given, QStringLiteral("a.unknown"), {}, [](SyntaxTokenizer::Block) {}));
}

TEST(SyntaxTokenizerTest, TheIndexerGivesEmptySpansOutsideTheLines)
{
    SyntaxTokenizer tokenizer(true);
    tokenizer.SetLineTimeLimit(std::chrono::milliseconds(0));
    const SyntaxHighlighting result = tokenizer.Tokenize(*Document(QStringLiteral("int x;\n")), QStringLiteral("a.cpp"), {});
    EXPECT_FALSE(result[0].empty());
    // With one line only index 0 is valid. An index on either side gives an empty list instead of
    // failing, and so does index 0 of a result without lines.
    EXPECT_TRUE(result[-1].empty());
    EXPECT_TRUE(result[1].empty());
    EXPECT_TRUE(SyntaxHighlighting::Empty()[0].empty());
}

TEST(SyntaxTokenizerTest, AThemeThatIsNotEmbeddedFailsWithASentence)
{
    try {
        // Called without a tokenizer. The message is compared as a whole because it has to carry
        // the name that was asked for.
        SyntaxTokenizer::DesignThemeOptions::LoadTheme(QStringLiteral("syntax-blue.json"));
        FAIL() << "no failure";
    } catch (const InvalidOperationException& failure) {
        EXPECT_EQ(failure.Message(), QStringLiteral("The syntax theme syntax-blue.json is not embedded."));
    }
}

TEST(SyntaxTokenizerTest, EveryListedLanguageHasAGrammar)
{
    SyntaxTokenizer tokenizer(false);
    tokenizer.SetLineTimeLimit(std::chrono::milliseconds(0));
    for (const char* extension : {".c", ".cpp", ".h", ".cs", ".java", ".kt", ".go", ".rs", ".py", ".rb", ".php", ".js", ".ts",
                                  ".jsx", ".tsx", ".html", ".css", ".scss", ".json", ".yaml", ".yml", ".toml", ".xml", ".md",
                                  ".sh", ".ps1", ".sql", ".swift", ".dockerfile", ".mk", ".cmake", ".diff"}) {
        // A missing grammar does not end the loop, so one run names all the extensions that lack
        // one.
        EXPECT_NE(tokenizer.GetGrammar(QString::fromLatin1(extension)), nullptr) << extension;
    }
}

} // namespace
} // namespace velmor

namespace velmor {
namespace {

TEST(SyntaxTokenizerConcurrencyTest, CallsFromSeveralPoolThreadsGiveTheSameColoursAsOneAfterAnother)
{
    SyntaxTokenizer dark(true);
    dark.SetLineTimeLimit(std::chrono::milliseconds(0));
    SyntaxTokenizer light(false);
    light.SetLineTimeLimit(std::chrono::milliseconds(0));
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("export function f%1(x: number): string { return `v${x}`; } // %1\n").arg(i);
    const TextDocumentPtr document = Document(text);
    // Computed before any thread starts, as the reference for the parallel runs.
    const SyntaxHighlighting darkAlone = dark.Tokenize(*document, QStringLiteral("a.ts"), {});
    const SyntaxHighlighting lightAlone = light.Tokenize(*document, QStringLiteral("a.ts"), {});

    std::vector<QFuture<SyntaxHighlighting>> runs;
    for (int i = 0; i < 4; ++i) {
        // Even runs use the dark tokenizer and odd ones the light, so two calls can be inside the
        // same tokenizer while the other theme is at work too.
        SyntaxTokenizer* tokenizer = i % 2 == 0 ? &dark : &light;
        runs.push_back(QtConcurrent::run([tokenizer, document] { return tokenizer->Tokenize(*document, QStringLiteral("a.ts"), {}); }));
    }
    for (int i = 0; i < 4; ++i) {
        const SyntaxHighlighting& alone = i % 2 == 0 ? darkAlone : lightAlone;
        // Waits for that run to finish.
        const SyntaxHighlighting result = runs[static_cast<std::size_t>(i)].result();
        // Checked first because the indexer answers a missing line with an empty list, which would
        // blur the cause of a difference.
        ASSERT_EQ(result.Lines->size(), alone.Lines->size());
        for (qsizetype line = 0; line < static_cast<qsizetype>(alone.Lines->size()); ++line)
            EXPECT_EQ(result[line], alone[line]) << "line " << line;
    }
}

} // namespace
} // namespace velmor
