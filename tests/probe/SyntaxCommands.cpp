// Probe commands of syntax colouring: the coloured spans of a file, and the scope stack of
// every token.
#include "ProbeArgs.h"
#include "ProbeRegistry.h"

#include "App/Services/SyntaxTokenizer.h"
#include "Core/TextDecoder.h"
#include "Foundation/VelmorException.h"
#include "Review/TextMate/EmbeddedGrammars.h"

#include <QFileInfo>

namespace velmor::probe {
namespace {

// Pads to eight digits, so a colour with zero alpha keeps its full width: 0x1E90FF becomes
// "001E90FF".
QString Hex(std::uint32_t value)
{
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

// Prints per line "N: start+length ARGB style, ...".
const ProbeRegistration tokenize("tokenize", "tokenize [--dark|--light] FILE", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const bool light = args.Flag(QStringLiteral("--light"));
    // Dark is the default and also wins when both flags are given; only --light on its own makes
    // this false.
    const bool dark = args.Flag(QStringLiteral("--dark")) || !light;
    const QString path = args.Required(QStringLiteral("FILE"));
    const TextDocumentPtr document = TextDecoder::Decode(ReadFileBytes(path));
    SyntaxTokenizer tokenizer(dark);
    const SyntaxHighlighting highlighting = tokenizer.Tokenize(*document, path, {});
    // A file that gets no colouring is a normal answer: one line names it and the exit code stays
    // 0.
    if (highlighting == SyntaxHighlighting::Empty()) {
        PrintLine(QStringLiteral("No colouring for %1.").arg(QFileInfo(path).fileName()));
        co_return 0;
    }
    // Printed line numbers start at 1 while the index starts at 0. A line without spans still
    // prints its number, so the output has one line for each entry in the highlighting.
    for (qsizetype i = 0; i < static_cast<qsizetype>(highlighting.Lines->size()); ++i) {
        QStringList spans;
        for (const SyntaxSpan& span : highlighting[i])
            spans.append(QStringLiteral("%1+%2 %3 %4").arg(span.Start).arg(span.Length).arg(Hex(span.Foreground), EnumName(span.FontStyle)));
        PrintLine(QStringLiteral("%1: %2").arg(i + 1).arg(spans.join(QStringLiteral(", "))));
    }
    co_return 0;
});

// Prints per token "N start-end scope scope ...".
const ProbeRegistration scopes("scopes", "scopes [--scope SCOPE] FILE", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const std::optional<QString> forced = args.Option(QStringLiteral("--scope"));
    const QString path = args.Required(QStringLiteral("FILE"));
    const TextDocumentPtr document = TextDecoder::Decode(ReadFileBytes(path));
    textmate::GrammarSource& grammars = textmate::EmbeddedGrammars::Instance();
    // The dark theme is fixed here because the command prints scopes and positions, not colours.
    SyntaxTokenizer::DesignThemeOptions options(grammars, SyntaxTokenizer::DesignThemeOptions::LoadTheme(QStringLiteral("syntax-dark.json")));
    textmate::Registry registry(options);
    const QString suffix = QFileInfo(path).suffix();
    // A scope given by option wins over the file name. Otherwise the last suffix decides:
    // "main.cpp" is looked up as ".cpp" and "a.tar.gz" as ".gz", while a name without a suffix is
    // looked up as a bare ".".
    const std::optional<std::string> scope =
        forced ? std::optional<std::string>(forced->toStdString()) : grammars.GetScopeByExtension(QStringLiteral(".") + suffix);
    // An unknown extension and a scope without a grammar both end as a null pointer, so one check
    // covers both.
    textmate::Grammar* grammar = scope ? registry.LoadGrammar(*scope) : nullptr;
    if (!grammar)
        throw VelmorException(QStringLiteral("No grammar covers %1.").arg(QFileInfo(path).fileName()));
    // Lives outside the loop because tokenizing a line depends on what earlier lines left open.
    // The first line starts from the default state.
    textmate::RuleStack state;
    for (std::size_t i = 0; i < document->Lines().size(); ++i) {
        textmate::Grammar::ScopedLineResult line = grammar->TokenizeLineScopes(document->Lines()[i].Text, state, {});
        state = line.State;
        for (const textmate::ScopedToken& token : line.Tokens)
            PrintLine(QStringLiteral("%1 %2-%3 %4").arg(i + 1).arg(token.Start).arg(token.End).arg(token.Scopes.join(QLatin1Char(' '))));
    }
    co_return 0;
});

} // namespace
} // namespace velmor::probe
