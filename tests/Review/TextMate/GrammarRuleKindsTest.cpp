// Each rule kind of the grammar format, exercised by a small hand-written grammar with
// the scope stack expected for every token.
#include "Review/TextMate/Grammar.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <map>

namespace velmor::textmate {
namespace {

// One grammar setup with its input and the full token list it must give. Name is a sentence for
// failure output, not a test identifier.
struct RuleKindCase
{
    const char* Name;
    // The grammar tokenized ("source.t") and any other grammars it includes.
    std::vector<const char*> Grammars;
    // Lines carry no line break, yet a rule can match one: "^---\\n" begins on the line "---", and
    // the expected token still ends at 3, the length of the text.
    QStringList Lines;
    // "LINE START-END scope scope ..." per token.
    QStringList Expected;
};

// Prints the sentence, so that a failing case is known by the behaviour it covers and not by its
// index alone.
std::ostream& operator<<(std::ostream& out, const RuleKindCase& row)
{
    return out << row.Name;
}

class GrammarRuleKindsTest : public ::testing::TestWithParam<RuleKindCase>
{
};

// Parses the case's grammars, tokenizes its lines in order with the one called "source.t", and
// writes each token in the form used by Expected. Precondition: every grammar has a string
// "scopeName" and one of them is "source.t"; otherwise the lookup of the root throws.
QStringList TokenizeWith(const RuleKindCase& row)
{
    // Keyed by scope name, so the order in which a case lists its grammars does not matter. The
    // map is declared before the grammar because the lookup below refers to it and must not
    // outlive it.
    std::map<std::string, RawGrammarPtr> grammars;
    for (const char* text : row.Grammars) {
        auto grammar = std::make_shared<const RawGrammar>(RawGrammar::parse(text));
        grammars[(*grammar)["scopeName"].get<std::string>()] = grammar;
    }
    // An empty theme is enough, since the expected values hold scopes and no colours.
    const Theme theme = Theme::Parse("{}");
    // Resolves includes of other grammars. In "<o!>x" the include of "source.other" comes through
    // here and gives "other.o"; the "!" then matches "base.bang", because $base leads from the
    // included grammar back to "source.t". An unknown scope yields null.
    Grammar grammar(grammars.at("source.t"), [&](const std::string& scope) {
        const auto it = grammars.find(scope);
        return it == grammars.end() ? nullptr : it->second;
    }, theme);
    QStringList tokens;
    // Carries what is still open from line to line, including text captured by a begin. After
    // "<<EOT" the end pattern stands for "^EOT$", so "EOT2" stays inside the heredoc, "EOT" closes
    // it and "x" has only the root scope.
    RuleStack state;
    for (qsizetype i = 0; i < row.Lines.size(); ++i) {
        const Grammar::ScopedLineResult line = grammar.TokenizeLineScopes(row.Lines[i], state, {});
        // Without this step every line would start afresh. It also shows rules that end: "##a"
        // captures "##", "##b" continues the block, and "#c" fails the while pattern, so it closes
        // that block and begins a new one with a single "#".
        state = line.State;
        // Line numbers start at one and offsets at zero, with the end excluded. For "a=1 b" the
        // pair gives 0-1, 1-2 and 2-3, and the unmatched rest is one token, 3-5, with the root
        // scope alone.
        for (const ScopedToken& token : line.Tokens)
            tokens.append(QStringLiteral("%1 %2-%3 %4").arg(i + 1).arg(token.Start).arg(token.End).arg(token.Scopes.join(QLatin1Char(' '))));
    }
    return tokens;
}

// Both lists are compared as one text, so a missing, extra or reordered token shows up as a line
// difference.
TEST_P(GrammarRuleKindsTest, GivesTheExpectedScopesPerToken)
{
    EXPECT_EQ(TokenizeWith(GetParam()).join(QLatin1Char('\n')).toStdString(), GetParam().Expected.join(QLatin1Char('\n')).toStdString());
}

// Expected must cover each line from end to end, unmatched text included. Neighbours with equal
// scopes stay separate where a match ended: "(a))" starts with 0-1 and 1-2, both in group. The two
// cases on that input differ only in applyEndPatternLast. At offset 2 both ")" and "))" match:
// with the flag the double takes 2-4 and group stays open; without it the end takes 2-3 and the
// last bracket falls outside.
const RuleKindCase Cases[] = {
    {"a match rule names its text and each capture",
     {R"j({"scopeName": "source.t", "patterns": [
          {"match": "(\\w+)=(\\d+)", "name": "meta.pair",
           "captures": {"1": {"name": "variable"}, "2": {"name": "constant.numeric"}}}]})j"},
     {"a=1 b"},
     {"1 0-1 source.t meta.pair variable", "1 1-2 source.t meta.pair", "1 2-3 source.t meta.pair constant.numeric",
      "1 3-5 source.t"}},
    {"a begin/end rule spans lines with its content name and its begin and end captures",
     {R"j({"scopeName": "source.t", "patterns": [
          {"begin": "(\")", "end": "(\")", "name": "string", "contentName": "string.content",
           "beginCaptures": {"1": {"name": "punctuation.begin"}}, "endCaptures": {"1": {"name": "punctuation.end"}}}]})j"},
     {"x \"ab", "cd\" y"},
     {"1 0-2 source.t", "1 2-3 source.t string punctuation.begin", "1 3-5 source.t string string.content",
      "2 0-2 source.t string string.content", "2 2-3 source.t string punctuation.end", "2 3-5 source.t"}},
    {"a begin/while rule lasts while each following line matches, with its while captures",
     {R"j({"scopeName": "source.t", "patterns": [
          {"begin": "^>", "while": "^>", "name": "quote",
           "beginCaptures": {"0": {"name": "mark"}}, "whileCaptures": {"0": {"name": "mark.more"}}}]})j"},
     {">a", ">b", "c"},
     {"1 0-1 source.t quote mark", "1 1-2 source.t quote", "2 0-1 source.t quote mark.more", "2 1-2 source.t quote",
      "3 0-1 source.t"}},
    {"a capture with patterns tokenizes the captured text again",
     {R"j({"scopeName": "source.t", "patterns": [
          {"match": "\\[(.*?)\\]", "name": "list",
           "captures": {"1": {"name": "items", "patterns": [{"match": "\\d+", "name": "number"}]}}}]})j"},
     {"[1,22]"},
     {"1 0-1 source.t list", "1 1-2 source.t list items number", "1 2-3 source.t list items",
      "1 3-5 source.t list items number", "1 5-6 source.t list"}},
    {"includes reach repository entries, the innermost repository first, and $self",
     {R"j({"scopeName": "source.t", "patterns": [{"include": "#block"}, {"include": "#word"}],
          "repository": {
            "block": {"begin": "\\{", "end": "\\}", "name": "block",
                      "patterns": [{"include": "#word"}, {"include": "$self"}],
                      "repository": {"word": {"match": "[a-z]+", "name": "inner.word"}}},
            "word": {"match": "[a-z]+", "name": "outer.word"}}})j"},
     {"{a{b}}c"},
     {"1 0-1 source.t block", "1 1-2 source.t block inner.word", "1 2-3 source.t block block",
      "1 3-4 source.t block block inner.word", "1 4-5 source.t block block", "1 5-6 source.t block",
      "1 6-7 source.t outer.word"}},
    {"another grammar is included by scope name or scope#entry, and its $base is the grammar tokenized",
     {R"j({"scopeName": "source.t", "patterns": [
          {"begin": "<", "end": ">", "name": "embed", "patterns": [{"include": "source.other"}]},
          {"include": "source.other#x"}, {"match": "!", "name": "base.bang"}]})j",
      R"j({"scopeName": "source.other", "patterns": [{"match": "o", "name": "other.o"}, {"include": "$base"}],
          "repository": {"x": {"match": "x", "name": "other.x"}}})j"},
     {"<o!>x"},
     {"1 0-1 source.t embed", "1 1-2 source.t embed other.o", "1 2-3 source.t embed base.bang", "1 3-4 source.t embed",
      "1 4-5 source.t other.x"}},
    {"a back-reference in end closes with the text that begin captured",
     {R"j({"scopeName": "source.t", "patterns": [{"begin": "<<(\\w+)", "end": "^\\1$", "name": "heredoc"}]})j"},
     {"<<EOT", "EOT2", "EOT", "x"},
     {"1 0-5 source.t heredoc", "2 0-4 source.t heredoc", "3 0-3 source.t heredoc", "4 0-1 source.t"}},
    {"a back-reference in while continues only with the text that begin captured",
     {R"j({"scopeName": "source.t", "patterns": [
          {"begin": "^(#+)", "while": "^\\1", "name": "block",
           "beginCaptures": {"1": {"name": "mark"}}, "whileCaptures": {"0": {"name": "mark.more"}}}]})j"},
     {"##a", "##b", "#c"},
     {"1 0-2 source.t block mark", "1 2-3 source.t block", "2 0-2 source.t block mark.more", "2 2-3 source.t block",
      "3 0-1 source.t block mark", "3 1-2 source.t block"}},
    {"\\G matches only where the enclosing rule began",
     {R"j({"scopeName": "source.t", "patterns": [
          {"begin": "fn", "end": "$", "name": "decl", "patterns": [
            {"match": "\\G\\s*(\\w+)", "captures": {"1": {"name": "entity.name"}}},
            {"match": "\\w+", "name": "other"}]}]})j"},
     {"fn foo bar"},
     {"1 0-2 source.t decl", "1 2-3 source.t decl", "1 3-6 source.t decl entity.name", "1 6-7 source.t decl",
      "1 7-10 source.t decl other"}},
    {"\\G matches at the start of each line inside a rule whose begin consumed the end of its line",
     {R"j({"scopeName": "source.t", "patterns": [
          {"begin": "^---\\n", "end": "^---$", "name": "front", "patterns": [{"match": "\\G\\w+", "name": "first"}, {"match": "\\w+", "name": "word"}]}]})j"},
     {"---", "ab cd", "ef", "---"},
     {"1 0-3 source.t front", "2 0-2 source.t front first", "2 2-3 source.t front", "2 3-5 source.t front word",
      "3 0-2 source.t front first", "4 0-3 source.t front"}},
    {"\\A matches only on the first line",
     {R"j({"scopeName": "source.t", "patterns": [{"match": "\\Ax", "name": "first"}]})j"},
     {"x", "x"},
     {"1 0-1 source.t first", "2 0-1 source.t"}},
    {"applyEndPatternLast lets the rule's own patterns win over its end at the same place",
     {R"j({"scopeName": "source.t", "patterns": [
          {"begin": "\\(", "end": "\\)", "applyEndPatternLast": 1, "name": "group",
           "patterns": [{"match": "\\)\\)", "name": "double"}]}]})j"},
     {"(a))"},
     {"1 0-1 source.t group", "1 1-2 source.t group", "1 2-4 source.t group double"}},
    {"without applyEndPatternLast the end wins at the same place",
     {R"j({"scopeName": "source.t", "patterns": [
          {"begin": "\\(", "end": "\\)", "name": "group", "patterns": [{"match": "\\)\\)", "name": "double"}]}]})j"},
     {"(a))"},
     {"1 0-1 source.t group", "1 1-2 source.t group", "1 2-3 source.t group", "1 3-4 source.t"}},
    {"an injection adds its patterns inside the scopes its selector matches",
     {R"j({"scopeName": "source.t", "patterns": [{"begin": "\"", "end": "\"", "name": "string"}],
          "injections": {"L:string - comment": {"patterns": [{"match": "TODO", "name": "keyword.todo"}]}}})j"},
     {"TODO \"a TODO\""},
     {"1 0-5 source.t", "1 5-6 source.t string", "1 6-8 source.t string", "1 8-12 source.t string keyword.todo",
      "1 12-13 source.t string"}},
    {"scope names take captured text with $N and ${N:/downcase}, and spaces push several scopes",
     {R"j({"scopeName": "source.t", "patterns": [{"match": "(\\w+):(\\w+)", "name": "meta.pair tag.$1.${2:/downcase}"}]})j"},
     {"a:BC"},
     {"1 0-4 source.t meta.pair tag.a.bc"}},
    {"a begin and end that consume nothing at the same place end the line instead of looping",
     {R"j({"scopeName": "source.t", "patterns": [{"begin": "(?=a)", "end": "(?=a)", "name": "empty"}, {"match": "b", "name": "bee"}]})j"},
     {"ab", "b"},
     {"1 0-2 source.t empty", "2 0-1 source.t empty"}},
};

// Cases has to stand above this line, since objects in one source file are initialised in order of
// definition. No name generator is given, so the tests are numbered by position, and inserting a
// case renumbers those after it.
INSTANTIATE_TEST_SUITE_P(RuleKinds, GrammarRuleKindsTest, ::testing::ValuesIn(Cases));

} // namespace
} // namespace velmor::textmate
