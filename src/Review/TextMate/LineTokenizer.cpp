/*
 * Walks one line from left to right with the rule stack left by the previous line. Open while
 * rules are checked first; then a loop searches from the current offset, reports the text before
 * and inside the match to the sink, and pushes or pops a frame. Captures may start the same loop
 * again on a part of the line. Frames are shared between stacks, so a change is made on a copy,
 * and the caller's stack variable is replaced. Matches that consume nothing are watched
 * throughout, because they could keep the loop at one offset.
 */
#include "Review/TextMate/LineTokenizer.h"

#include <algorithm>
#include <cctype>
#include <ctime>

namespace velmor::textmate {
namespace {

// CPU time of the calling thread: the time limit measures the work done on a line, so
// that a busy machine does not cut lines short and colour a file differently.
std::chrono::nanoseconds ThreadCpuTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Copies the frame instead of changing it, since other stacks may hold the same one. Scopes are
// compared by pointer, so a rule without a content name can often keep its frame.
RuleStack WithContentScopes(const RuleStack& frame, ScopePtr scopes)
{
    if (frame->ContentScopes == scopes)
        return frame;
    auto copy = std::make_shared<StateFrame>(*frame);
    copy->ContentScopes = std::move(scopes);
    return copy;
}

RuleStack WithEndRule(const RuleStack& frame, std::string endRule)
{
    auto copy = std::make_shared<StateFrame>(*frame);
    copy->EndRule = std::move(endRule);
    return copy;
}

} // namespace

// The time budget runs from construction, on the constructing thread's clock, so an object should
// be made just before its line and run on the same thread.
LineTokenizer::LineTokenizer(Grammar& grammar, TokenSink& sink, std::uint64_t lineSerial, std::chrono::milliseconds timeLimit)
    : m_grammar(grammar)
    , m_sink(sink)
    , m_serial(lineSerial)
    , m_timeLimit(timeLimit)
    , m_start(ThreadCpuTime())
    , m_compileTimeAtStart(grammar.CompileTime())
{
}

bool LineTokenizer::TimeIsUp() const
{
    // Reading the thread's CPU clock is a system call: look every few steps only.
    if (m_timeLimit.count() <= 0 || ++m_checks % 8 != 0)
        return false;
    // With a limit of 10 ms, 30 ms used and 25 ms of them spent compiling scanners, only 5 ms
    // count and the line goes on.
    const auto compiling = m_grammar.CompileTime() - m_compileTimeAtStart;
    return ThreadCpuTime() - m_start - compiling > m_timeLimit;
}

bool LineTokenizer::Run(const OnigLine& line, bool isFirstLine, RuleStack& stack)
{
    return TokenizeString(line, isFirstLine, 0, stack, true, true);
}

// Both scope lists start out the same; the caller replaces the content scopes later if the rule
// has a content name. The line serial is stored because the two positions are offsets that mean
// something on this line only.
RuleStack LineTokenizer::Push(const RuleStack& parent, int ruleId, int enterPos, int anchorPos, bool capturedEol,
                              ScopePtr scopes) const
{
    auto frame = std::make_shared<StateFrame>();
    frame->Parent = parent;
    frame->RuleId = ruleId;
    frame->EnterPos = enterPos;
    frame->AnchorPos = anchorPos;
    frame->LineSerial = m_serial;
    frame->BeginRuleCapturedEol = capturedEol;
    frame->NameScopes = scopes;
    frame->ContentScopes = std::move(scopes);
    return frame;
}

// Advances `linePos` until nothing matches, a match makes no progress or time runs out. On a
// timeout it returns true without reporting the rest of the line, and `stack` holds the state
// reached.
bool LineTokenizer::TokenizeString(const OnigLine& line, bool isFirstLine, int linePos, RuleStack& stack,
                                   bool checkWhile, bool useTimeLimit)
{
    const int lineLength = line.Length();
    // No offset equals -1, so \G is not allowed until a rule sets an anchor.
    int anchorPosition = -1;
    if (checkWhile)
        CheckWhileConditions(line, isFirstLine, linePos, stack, anchorPosition);

    while (true) {
        if (useTimeLimit && TimeIsUp())
            return true;

        const std::optional<ScanResult> found = MatchRuleOrInjections(line, isFirstLine, linePos, stack, anchorPosition);
        if (!found) {
            // No pattern matches in the rest of the line: it belongs to the current scopes.
            m_sink.Produce(stack, lineLength);
            return false;
        }
        const OnigMatch& match = found->Match;
        const bool hasAdvanced = match.End() > linePos;

        if (found->RuleId == EndRuleId) {
            Rule& popped = m_grammar.GetRule(stack->RuleId);
            m_sink.Produce(stack, match.Start());
            // The end match lies outside the content name, so the content scopes go back to the
            // name scopes before its captures build on them.
            stack = WithContentScopes(stack, stack->NameScopes);
            HandleCaptures(line, isFirstLine, stack, popped.EndCaptures, match);
            m_sink.Produce(stack, match.End());
            // The popped frame is kept for two uses: it holds the anchor that was valid before its
            // rule was pushed, and it may have to be put back below.
            const RuleStack frame = stack;
            stack = stack->Parent;
            anchorPosition = frame->AnchorPosOn(m_serial);
            if (!hasAdvanced && frame->EnterPosOn(m_serial) == linePos) {
                // The rule was pushed and popped at the same place without consuming
                // anything: keep it and give up on the rest of the line, or this repeats.
                stack = frame;
                m_sink.Produce(stack, lineLength);
                return false;
            }
        } else {
            Rule& rule = m_grammar.GetRule(found->RuleId);
            m_sink.Produce(stack, match.Start());
            const RuleStack beforePush = stack;
            const ScopePtr nameScopes = m_grammar.PushScopes(stack->ContentScopes, ResolveName(rule.Name, line, match));
            // The enter position is where the search began, not where the match starts, because
            // the loop guards compare it with `linePos`. The old anchor is saved in the frame so
            // that the pop can restore it.
            stack = Push(stack, rule.Id, linePos, anchorPosition, match.End() == lineLength, nameScopes);

            if (rule.Kind == RuleKind::BeginEnd || rule.Kind == RuleKind::BeginWhile) {
                HandleCaptures(line, isFirstLine, stack, rule.BeginCaptures, match);
                m_sink.Produce(stack, match.End());
                anchorPosition = match.End();
                // Content scopes are added only after the begin captures are handled, so the begin
                // text carries the name but not the content name.
                stack = WithContentScopes(stack, m_grammar.PushScopes(nameScopes, ResolveName(rule.ContentName, line, match)));
                // The end pattern depends on the text just matched, so it belongs to the frame and
                // not to the shared rule. If the begin pattern captured EOT and the end pattern is
                // \1, this frame ends at EOT.
                if (rule.End.HasBackReferences())
                    stack = WithEndRule(stack, rule.End.ResolveBackReferences(line, match));
                if (!hasAdvanced) {
                    // The same rule entered again at the same place would loop forever.
                    bool same = false;
                    // Looks only at frames entered at this same offset. If rule 7 pushed rule 9 at
                    // offset 3 and rule 9 now pushes 7 there again, the walk passes 9, finds 7 and
                    // stops the cycle; the new frame is then dropped.
                    for (const StateFrame* frame = beforePush.get(); frame && frame->EnterPosOn(m_serial) == stack->EnterPosOn(m_serial);
                         frame = frame->Parent.get()) {
                        if (frame->RuleId == stack->RuleId) {
                            same = true;
                            break;
                        }
                    }
                    if (same) {
                        stack = stack->Parent;
                        m_sink.Produce(stack, lineLength);
                        return false;
                    }
                }
            } else {
                // A plain match rule needs its frame only while its own text and captures are
                // reported, so it is popped at once and the anchor stays as it was.
                HandleCaptures(line, isFirstLine, stack, rule.BeginCaptures, match);
                m_sink.Produce(stack, match.End());
                stack = stack->Parent;
                if (!hasAdvanced) {
                    // A match rule that consumes nothing makes no progress: leave the
                    // current rule and end the line.
                    if (stack->Parent)
                        stack = stack->Parent;
                    m_sink.Produce(stack, lineLength);
                    return false;
                }
            }
        }

        // Once text has been consumed, \A can no longer match, so the first-line flag is dropped
        // together with the move.
        if (match.End() > linePos) {
            linePos = match.End();
            isFirstLine = false;
        }
    }
}

// Changes its arguments for the main loop: `linePos` ends up after the markers consumed, and
// `stack` loses the rules that closed.
void LineTokenizer::CheckWhileConditions(const OnigLine& line, bool& isFirstLine, int& linePos, RuleStack& stack,
                                         int& anchorPosition)
{
    // A begin match that reached the end of its line leaves the anchor at the start of this one,
    // so \G can match at offset 0.
    anchorPosition = stack->BeginRuleCapturedEol ? 0 : -1;
    std::vector<RuleStack> whileFrames;
    for (RuleStack frame = stack; frame; frame = frame->Parent) {
        if (m_grammar.GetRule(frame->RuleId).Kind == RuleKind::BeginWhile)
            whileFrames.push_back(frame);
    }
    // From the outermost: a while rule that no longer matches closes, with every rule
    // opened inside it.
    for (auto it = whileFrames.rbegin(); it != whileFrames.rend(); ++it) {
        const RuleStack& frame = *it;
        Rule& rule = m_grammar.GetRule(frame->RuleId);
        // While rules reuse the end fields: the frame's resolved end pattern is the while pattern,
        // and the end captures are its captures.
        OnigScanner& scanner = m_grammar.WhileScanner(rule, frame->EndRule, isFirstLine, anchorPosition == linePos);
        const std::optional<ScanResult> found = scanner.FindNextMatch(line, linePos);
        if (!found || found->RuleId != WhileRuleId) {
            // Markers already matched by outer rules stay consumed. If an outer rule took 2 bytes
            // and the inner one fails at offset 2, the main loop starts at 2 in the inner rule's
            // parent.
            stack = frame->Parent;
            return;
        }
        const OnigMatch& match = found->Match;
        // Reported with the while rule's own frame, not the top of the stack, so the marker does
        // not get the scopes of rules nested inside it.
        m_sink.Produce(frame, match.Start());
        HandleCaptures(line, isFirstLine, frame, rule.EndCaptures, match);
        m_sink.Produce(frame, match.End());
        anchorPosition = match.End();
        if (match.End() > linePos) {
            linePos = match.End();
            isFirstLine = false;
        }
    }
}

std::optional<ScanResult> LineTokenizer::MatchRuleOrInjections(const OnigLine& line, bool isFirstLine, int linePos,
                                                               const RuleStack& stack, int anchorPosition)
{
    Rule& rule = m_grammar.GetRule(stack->RuleId);
    std::optional<ScanResult> ruleMatch =
        m_grammar.Scanner(rule, stack->EndRule, isFirstLine, linePos == anchorPosition).FindNextMatch(line, linePos);
    if (m_grammar.Injections().empty())
        return ruleMatch;
    std::optional<Match> injected = MatchInjections(line, isFirstLine, linePos, stack, anchorPosition);
    if (!injected)
        return ruleMatch;
    if (!ruleMatch)
        return std::move(injected->Result);
    const int ruleStart = ruleMatch->Match.Start();
    const int injectedStart = injected->Result.Match.Start();
    // The earlier match wins. With both at offset 5, the injection wins only if it has priority
    // over the rule; at offset 4 it wins either way.
    if (injectedStart < ruleStart || (injected->BeforeRule && injectedStart == ruleStart))
        return std::move(injected->Result);
    return ruleMatch;
}

std::optional<LineTokenizer::Match> LineTokenizer::MatchInjections(const OnigLine& line, bool isFirstLine, int linePos,
                                                                   const RuleStack& stack, int anchorPosition)
{
    std::vector<std::string> scopes;
    // The walk goes from the innermost scope outwards, while the selector is given the outermost
    // first, hence the reversal.
    for (const ScopeNode* node = stack->ContentScopes.get(); node; node = node->Parent.get())
        scopes.push_back(node->Name);
    std::reverse(scopes.begin(), scopes.end());

    std::optional<Match> best;
    for (const Grammar::Injection& injection : m_grammar.Injections()) {
        if (!injection.Selector.Matches(scopes))
            continue;
        Rule& rule = m_grammar.GetRule(injection.RuleId);
        std::optional<ScanResult> found =
            m_grammar.Scanner(rule, std::nullopt, isFirstLine, linePos == anchorPosition).FindNextMatch(line, linePos);
        // Only a strictly earlier start replaces the best, so among equal starts the injection
        // listed first is kept.
        if (!found || (best && found->Match.Start() >= best->Result.Match.Start()))
            continue;
        best = Match{std::move(*found), injection.Selector.Priority() < 0};
        // No match can start before the search offset, so the remaining injections cannot do
        // better.
        if (best->Result.Match.Start() == linePos)
            break;
    }
    return best;
}

// Keeps a stack of the captures still open, so nested groups inherit the scopes of the outer ones.
// With group 0 at 0-10 and group 1 at 2-5, both named, it reports group 0's scopes up to 2, both
// up to 5, then group 0's up to 10.
void LineTokenizer::HandleCaptures(const OnigLine& line, bool isFirstLine, const RuleStack& stack,
                                   const CaptureList& captures, const OnigMatch& match)
{
    if (captures.empty())
        return;
    struct Open
    {
        ScopePtr Scopes;
        int End;
    };
    std::vector<Open> open;
    const int maxEnd = match.End();
    const std::size_t count = std::min(captures.size(), match.Starts.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!captures[i])
            continue;
        const CaptureRule& capture = *captures[i];
        const int start = match.Starts[i];
        const int end = match.Ends[i];
        if (start < 0 || end <= start)
            continue; // the group did not take part, or captured nothing
        if (start > maxEnd)
            break; // a look-ahead group past what the match consumes
        // Captures that end at or before this start are closed first, innermost first, as the sink
        // takes ends in rising order.
        while (!open.empty() && open.back().End <= start) {
            m_sink.ProduceFromScopes(open.back().Scopes, open.back().End);
            open.pop_back();
        }
        if (!open.empty())
            m_sink.ProduceFromScopes(open.back().Scopes, start);
        else
            m_sink.Produce(stack, start);

        if (capture.RetokenizeRuleId > 0) {
            // The captured text is tokenized again with the capture's patterns, as a line
            // that ends where the capture ends.
            const ScopePtr nameScopes = m_grammar.PushScopes(stack->ContentScopes, ResolveName(capture.Name, line, match));
            const ScopePtr contentScopes = m_grammar.PushScopes(nameScopes, ResolveName(capture.ContentName, line, match));
            RuleStack inner = Push(stack, capture.RetokenizeRuleId, start, -1, false, nameScopes);
            inner = WithContentScopes(inner, contentScopes);
            // The prefix still begins at the start of the line, so offsets reported from it fit
            // the whole line. While rules are not checked again, and `inner` is dropped, so rules
            // left open in the capture do not leak into the line.
            const OnigLine prefix(line, end);
            TokenizeString(prefix, isFirstLine && start == 0, start, inner, false, false);
            continue;
        }
        const std::string name = ResolveName(capture.Name, line, match);
        if (!name.empty()) {
            // A capture without a name opens nothing, so its text keeps the scopes of the
            // enclosing capture or of the stack.
            const ScopePtr& base = open.empty() ? stack->ContentScopes : open.back().Scopes;
            open.push_back({m_grammar.PushScopes(base, name), end});
        }
    }
    while (!open.empty()) {
        m_sink.ProduceFromScopes(open.back().Scopes, open.back().End);
        open.pop_back();
    }
}

std::string LineTokenizer::ResolveName(const ScopeName& name, const OnigLine& line, const OnigMatch& match)
{
    if (!name.HasCaptureReferences)
        return name.Text;
    // "$N" and "${N:/downcase}" / "${N:/upcase}" become the text of group N (leading dots
    // dropped); a reference to a group that did not take part stays as written.
    const std::string& text = name.Text;
    std::string result;
    std::size_t i = 0;
    // `ok` separates a group that took no part from one whose text is empty or only dots; the
    // latter is replaced by nothing.
    auto captured = [&](std::size_t group, bool& ok) {
        ok = group < match.Starts.size() && match.Starts[group] >= 0;
        if (!ok)
            return std::string();
        std::string value = line.Bytes().substr(static_cast<std::size_t>(match.Starts[group]),
                                                static_cast<std::size_t>(match.Ends[group] - match.Starts[group]));
        const auto firstNonDot = value.find_first_not_of('.');
        return firstNonDot == std::string::npos ? std::string() : value.substr(firstNonDot);
    };
    while (i < text.size()) {
        if (text[i] == '$' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
            std::size_t j = i + 1;
            std::size_t group = 0;
            // Takes all digits that follow, so $12 is group 12 and not group 1 followed by a 2.
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
                group = group * 10 + static_cast<std::size_t>(text[j++] - '0');
            bool ok = false;
            const std::string value = captured(group, ok);
            result += ok ? value : text.substr(i, j - i);
            i = j;
            continue;
        }
        if (text.compare(i, 2, "${") == 0) {
            std::size_t j = i + 2;
            std::size_t group = 0;
            const std::size_t digits = j;
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
                group = group * 10 + static_cast<std::size_t>(text[j++] - '0');
            // The lengths 11 and 9 include the closing brace. With DIV in group 2, ${2:/downcase}
            // gives div, while a form without a case change, such as ${2}, falls through and is
            // copied as it stands.
            const bool down = text.compare(j, 11, ":/downcase}") == 0;
            const bool up = text.compare(j, 9, ":/upcase}") == 0;
            if (j > digits && (down || up)) {
                const std::size_t after = j + (down ? 11 : 9);
                bool ok = false;
                std::string value = captured(group, ok);
                if (ok) {
                    for (char& ch : value)
                        ch = static_cast<char>(down ? std::tolower(static_cast<unsigned char>(ch))
                                                    : std::toupper(static_cast<unsigned char>(ch)));
                    result += value;
                } else {
                    result += text.substr(i, after - i);
                }
                i = after;
                continue;
            }
        }
        result += text[i++];
    }
    return result;
}

} // namespace velmor::textmate
