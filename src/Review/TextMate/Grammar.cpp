/*
 * Compiles a raw TextMate grammar into rules and uses them to tokenize text one line at a time.
 * The constructor compiles the root rule and the injections; scanners are built from the rules on
 * first use and cached in them. Each line starts from the rule stack the previous line ended with,
 * and a null stack means the first line. Tokenizing writes to the scanner caches, the line serial
 * and the compile time without locking here, so calls on one Grammar must not overlap.
 */
#include "Review/TextMate/Grammar.h"

#include "Review/TextMate/LineTokenizer.h"
#include "Review/TextMate/RuleFactory.h"
#include "Review/TextMate/TokenMetadata.h"

#include <algorithm>
#include <ctime>

namespace velmor::textmate {
namespace {

// The standard token type a scope gives: the first of "comment", "string", "regex" or
// "meta.embedded" (which resets to "other") among its dotted segments, -1 for none.
int StandardTokenType(std::string_view scope)
{
    std::size_t start = 0;
    // The bound includes size() so that an empty last segment ends the loop normally; find and
    // substr both accept that position.
    while (start <= scope.size()) {
        std::size_t end = scope.find('.', start);
        if (end == std::string_view::npos)
            end = scope.size();
        const std::string_view segment = scope.substr(start, end - start);
        if (segment == "comment")
            return 1;
        if (segment == "string")
            return 2;
        if (segment == "regex")
            return 3;
        // The name must end there or go on with a dot. In "meta.embedded.block" end is 4, the nine
        // characters from there are ".embedded", and index 13 is a dot, so the result is 0;
        // "meta.embeddedx" does not match.
        if (segment == "meta" && scope.substr(end, 9) == ".embedded"
            && (end + 9 == scope.size() || scope[end + 9] == '.'))
            return 0;
        start = end + 1;
    }
    return -1;
}

} // namespace

Grammar::Grammar(RawGrammarPtr grammar, RawGrammarLookup lookup, const Theme& theme)
    : m_theme(theme)
{
    if (grammar->is_object() && grammar->contains("scopeName") && (*grammar)["scopeName"].is_string())
        m_scopeName = (*grammar)["scopeName"].get<std::string>();
    // The factory fills m_rules, and the rule ids kept in m_rootId and m_injections refer to what
    // it compiled.
    RuleFactory factory(grammar, std::move(lookup), m_rules);
    m_rootId = factory.CompileRoot();
    if (const auto injections = grammar->find("injections"); injections != grammar->end() && injections->is_object()) {
        for (const auto& [selector, rule] : injections->items()) {
            const int ruleId = factory.CompileBaseRule(rule);
            if (ruleId <= 0)
                continue;
            // One selector text can parse into several selectors; each gets its own entry with the
            // same rule id.
            for (ScopeSelector& parsed : ScopeSelector::Parse(selector))
                m_injections.push_back({std::move(parsed), ruleId});
        }
    }
}

Grammar::~Grammar() = default;

RuleStack Grammar::InitialState()
{
    const StyleAttributes& defaults = m_theme.Defaults();
    auto root = std::make_shared<ScopeNode>();
    root->Name = m_scopeName;
    const StyleAttributes style = m_theme.Match(m_scopeName, nullptr);
    // Two layers: the theme's defaults first, then the style matched for the root scope on top. A
    // negative default font style is raised to 0 for the base.
    const std::uint32_t base = TokenMetadata::With(0, 0, std::max(defaults.FontStyle, 0), defaults.Foreground, defaults.Background);
    root->Metadata = TokenMetadata::With(base, StandardTokenType(m_scopeName), style.FontStyle, style.Foreground, style.Background);
    auto frame = std::make_shared<StateFrame>();
    frame->RuleId = m_rootId;
    frame->NameScopes = root;
    frame->ContentScopes = root;
    return frame;
}

// Adds one node per space-separated name, each the child of the one before, and returns the
// innermost. An empty path returns the parent itself; otherwise the parent must not be null,
// because its metadata is the base for the new node's.
ScopePtr Grammar::PushScopes(const ScopePtr& parent, std::string_view path)
{
    ScopePtr current = parent;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find(' ', start);
        if (end == std::string_view::npos)
            end = path.size();
        // Skips the empty pieces that repeated spaces leave.
        if (end > start) {
            auto node = std::make_shared<ScopeNode>();
            node->Parent = current;
            node->Name = std::string(path.substr(start, end - start));
            // Matched against the chain built so far, so the second name of a path is styled with
            // the first as its parent.
            const StyleAttributes style = m_theme.Match(node->Name, current.get());
            node->Metadata = TokenMetadata::With(current->Metadata, StandardTokenType(node->Name), style.FontStyle,
                                                 style.Foreground, style.Background);
            current = std::move(node);
        }
        start = end + 1;
    }
    return current;
}

void Grammar::CollectPatterns(const Rule& rule, std::vector<const Rule*>& out, std::vector<int>& expanded)
{
    for (const int id : rule.Patterns) {
        const Rule& pattern = GetRule(id);
        if (pattern.Kind == RuleKind::IncludeOnly) {
            // Each repository entry is expanded once per scanner: a second copy of its
            // patterns could never win, and a cycle of includes would never end.
            if (std::find(expanded.begin(), expanded.end(), id) != expanded.end())
                continue;
            // Marked before descending, so a pattern list that includes itself meets its own id
            // and stops.
            expanded.push_back(id);
            CollectPatterns(pattern, out, expanded);
        } else {
            out.push_back(&pattern);
        }
    }
}

// Adds the patterns in the order they are to be tried: the end pattern comes before the children,
// or after them with endLast. hasAnchor tells the caller whether the anchor flags can make a
// difference to this scanner.
std::shared_ptr<OnigScanner> Grammar::BuildScanner(const Rule& rule, const std::string* end, bool endLast,
                                                   bool includePatterns, bool allowA, bool allowG, bool& hasAnchor)
{
    auto scanner = std::make_shared<OnigScanner>();
    hasAnchor = false;
    std::optional<RegexSource> endSource;
    if (end) {
        endSource.emplace(*end);
        hasAnchor = endSource->HasAnchor();
    }
    // A reserved id in place of a rule id, so a match of the end or while pattern can be told from
    // a match of a child.
    const int endId = rule.Kind == RuleKind::BeginWhile ? WhileRuleId : EndRuleId;
    if (endSource && !endLast)
        scanner->Add(endSource->WithAnchors(allowA, allowG), endId);
    if (includePatterns) {
        std::vector<const Rule*> patterns;
        std::vector<int> expanded;
        CollectPatterns(rule, patterns, expanded);
        for (const Rule* pattern : patterns) {
            hasAnchor = hasAnchor || pattern->Begin.HasAnchor();
            scanner->Add(pattern->Begin.WithAnchors(allowA, allowG), pattern->Id);
        }
    }
    if (endSource && endLast)
        scanner->Add(endSource->WithAnchors(allowA, allowG), endId);
    timespec before{};
    timespec after{};
    // Thread CPU time, so time spent waiting for a processor is not counted.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
    scanner->Compile();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
    // The nanosecond difference may be negative and still sums correctly: from 1.9 s to 2.1 s
    // gives 1 s minus 800 ms, which is 200 ms.
    m_compileTime += std::chrono::seconds(after.tv_sec - before.tv_sec) + std::chrono::nanoseconds(after.tv_nsec - before.tv_nsec);
    return scanner;
}

OnigScanner& Grammar::Scanner(Rule& rule, const std::optional<std::string>& endRule, bool allowA, bool allowG)
{
    // A BeginWhile rule gets no end pattern here; its condition is tested through WhileScanner.
    const bool hasEnd = rule.Kind == RuleKind::BeginEnd;
    // An end pattern passed in differs from one use of the rule to another, so its scanners are
    // cached by its text and not in the rule's common set.
    Rule::ScannerSet& set = hasEnd && endRule ? rule.ResolvedScanners[*endRule] : rule.Scanners;
    // Packs the two flags into an index from 0 to 3: allowA alone gives 1, allowG alone 2, both 3.
    const int variant = (allowA ? 1 : 0) | (allowG ? 2 : 0);
    if (!set[static_cast<std::size_t>(variant)]) {
        const std::string* end = nullptr;
        if (hasEnd)
            end = endRule ? &*endRule : &rule.End.Source();
        bool hasAnchor = false;
        auto scanner = BuildScanner(rule, end, rule.ApplyEndPatternLast, true, allowA, allowG, hasAnchor);
        if (hasAnchor)
            set[static_cast<std::size_t>(variant)] = std::move(scanner);
        else
            set.fill(scanner); // every variant is the same
    }
    return *set[static_cast<std::size_t>(variant)];
}

OnigScanner& Grammar::WhileScanner(Rule& rule, const std::optional<std::string>& endRule, bool allowA, bool allowG)
{
    // Same caching as in Scanner, but the scanner holds the while pattern alone, without the
    // rule's child patterns.
    Rule::ScannerSet& set = endRule ? rule.ResolvedWhileScanners[*endRule] : rule.WhileScanners;
    const int variant = (allowA ? 1 : 0) | (allowG ? 2 : 0);
    if (!set[static_cast<std::size_t>(variant)]) {
        bool hasAnchor = false;
        auto scanner = BuildScanner(rule, endRule ? &*endRule : &rule.End.Source(), false, false, allowA, allowG, hasAnchor);
        if (hasAnchor)
            set[static_cast<std::size_t>(variant)] = std::move(scanner);
        else
            set.fill(scanner);
    }
    return *set[static_cast<std::size_t>(variant)];
}

bool Grammar::Tokenize(const OnigLine& line, RuleStack& stack, TokenSink& sink, std::chrono::milliseconds timeLimit)
{
    // Read before the initial state is filled in; afterwards the stack is no longer null and the
    // first line could not be recognised.
    const bool isFirstLine = !stack;
    if (!stack)
        stack = InitialState();
    // Every call takes a new serial, so two lines never share one.
    LineTokenizer tokenizer(*this, sink, ++m_lineSerial, timeLimit);
    return tokenizer.Run(line, isFirstLine, stack);
}

template <typename Result, typename Sink>
Result Grammar::TokenizeWith(QStringView text, const RuleStack& previous, std::chrono::milliseconds timeLimit)
{
    const OnigLine line(text);
    Result result;
    // A copy that Tokenize advances, so the caller's previous state stays usable for tokenizing
    // the same line again.
    result.State = previous;
    Sink sink;
    result.StoppedEarly = Tokenize(line, result.State, sink, timeLimit);
    // Must follow Tokenize, since the sink completes its tokens with the state the line ended in.
    result.Tokens = sink.Result(result.State, line);
    return result;
}

// The two public forms run the same tokenizer and differ only in the sink that collects the
// tokens.
Grammar::LineResult Grammar::TokenizeLine(QStringView text, const RuleStack& previous, std::chrono::milliseconds timeLimit)
{
    return TokenizeWith<LineResult, BinaryTokens>(text, previous, timeLimit);
}

Grammar::ScopedLineResult Grammar::TokenizeLineScopes(QStringView text, const RuleStack& previous,
                                                      std::chrono::milliseconds timeLimit)
{
    return TokenizeWith<ScopedLineResult, ScopedTokens>(text, previous, timeLimit);
}

} // namespace velmor::textmate
