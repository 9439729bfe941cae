// The scope stack of every token of short samples, as the reference JavaScript engine
// gives it for the same embedded grammars (goldens made by tests/tools/syntax-reference.mjs).
#include "App/Services/SyntaxTokenizer.h"
#include "Core/TextDecoder.h"
#include "Review/TextMate/EmbeddedGrammars.h"
#include "common/Fixtures.h"

#include <gtest/gtest.h>

namespace velmor::textmate {
namespace {

// Sample names both the input under samples and, with ".scopes" appended, the golden file. Scope
// is the root scope name by which the registry loads the grammar.
struct GoldenCase
{
    const char* Sample;
    const char* Scope;
};

// The test framework prints parameters through this operator; without it a failure would show the
// raw bytes of two pointers.
std::ostream& operator<<(std::ostream& out, const GoldenCase& row)
{
    return out << row.Sample;
}

class GoldenScopesTest : public ::testing::TestWithParam<GoldenCase>
{
};

TEST_P(GoldenScopesTest, AgreesTokenForTokenWithTheReferenceEngine)
{
    const QString sample = QString::fromLatin1(GetParam().Sample);
    const TextDocumentPtr document = TextDecoder::Decode(test::ReadFixture(QStringLiteral("Syntax/samples/") + sample));
    SyntaxTokenizer::DesignThemeOptions options(EmbeddedGrammars::Instance(),
                                                SyntaxTokenizer::DesignThemeOptions::LoadTheme(QStringLiteral("syntax-dark.json")));
    Registry registry(options);
    Grammar* grammar = registry.LoadGrammar(GetParam().Scope);
    ASSERT_NE(grammar, nullptr);

    QStringList actual;
    // The first line starts from an empty state and each later line from the state the previous
    // one left, so a construct spanning lines keeps its scopes. Lines must therefore run in
    // document order.
    RuleStack state;
    for (std::size_t i = 0; i < document->Lines().size(); ++i) {
        const Grammar::ScopedLineResult line = grammar->TokenizeLineScopes(document->Lines()[i].Text, state, {});
        state = line.State;
        // Written as in the goldens: a line number from one, then character offsets from zero with
        // the end excluded, then the scopes from outermost to innermost.
        for (const ScopedToken& token : line.Tokens)
            actual.append(QStringLiteral("%1 %2-%3 %4").arg(i + 1).arg(token.Start).arg(token.End).arg(token.Scopes.join(QLatin1Char(' '))));
    }
    // Joining puts newlines only between tokens, so one is added to match the golden file's final
    // newline.
    const QString expected = QString::fromUtf8(test::ReadFixture(QStringLiteral("Syntax/goldens/") + sample + QStringLiteral(".scopes")));
    EXPECT_EQ((actual.join(QLatin1Char('\n')) + QLatin1Char('\n')).toStdString(), expected.toStdString());
}

// Test names may hold only letters, digits and underscores, so "sample.cpp" becomes "sample_cpp".
INSTANTIATE_TEST_SUITE_P(Samples, GoldenScopesTest,
                         ::testing::Values(GoldenCase{"sample.cpp", "source.cpp"}, GoldenCase{"sample.ts", "source.ts"},
                                           GoldenCase{"sample.py", "source.python"}, GoldenCase{"sample.json", "source.json"},
                                           GoldenCase{"sample.md", "text.html.markdown"}, GoldenCase{"sample.sh", "source.shell"}),
                         [](const auto& info) { return QString::fromLatin1(info.param.Sample).replace(QLatin1Char('.'), QLatin1Char('_')).toStdString(); });

} // namespace
} // namespace velmor::textmate
