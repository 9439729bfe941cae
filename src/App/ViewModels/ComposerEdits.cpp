/*
 * Computes text edits for a Markdown editor without holding any state. The toolbar functions take
 * the text and a selection, and return the new text with the selection to set in it; positions are
 * clamped first, so reversed or out-of-range ones are accepted. MentionStart finds the mention
 * being typed at a caret. ToReadable and ToService convert mentions between the service's form and
 * "@" plus a display name, sharing the same bounded, literal replacement.
 */
#include "App/ViewModels/ComposerEdits.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace velmor::ComposerEdits {
namespace {

const QString Fence = QStringLiteral("```");

// A stretch of text from Start up to but not including End; equal values mean a bare caret.
struct Range
{
    int Start;
    int End;
};

// Also puts the ends in order: for a text of 5 characters, 9 and 2 become 2 to 5.
Range Clamped(const QString& text, int a, int b)
{
    const int length = static_cast<int>(text.size());
    a = std::clamp(a, 0, length);
    b = std::clamp(b, 0, length);
    return {std::min(a, b), std::max(a, b)};
}

// The selection positions count in the resulting text, not in the one passed in.
ComposerEdit Replace(const QString& text, Range range, const QString& insertion, int selectionStart, int selectionEnd)
{
    return {text.left(range.Start) + insertion + text.mid(range.End), selectionStart, selectionEnd};
}

// A literal text that no word character (in Unicode's sense) or "-" follows.
QRegularExpression Bounded(const QString& literal)
{
    // Escaping keeps characters such as "." in a name from acting as pattern syntax. The lookahead
    // keeps "@Ann" from matching inside "@Anna" or "@Ann-Marie", and the Unicode option makes it
    // treat accented letters as word characters too.
    return QRegularExpression(QRegularExpression::escape(literal) + QStringLiteral("(?![\\w-])"),
                              QRegularExpression::UseUnicodePropertiesOption);
}

// Replaces every match with `replacement` taken literally (no "$" or "\" references).
QString ReplaceLiterally(const QString& text, const QRegularExpression& pattern, const QString& replacement, bool& matched)
{
    QString result;
    qsizetype from = 0;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // The text is copied up to the match and the replacement is appended. Matching runs on the
        // original text, so inserted text is not searched again in the same pass.
        result += text.mid(from, match.capturedStart() - from) + replacement;
        from = match.capturedEnd();
        matched = true;
    }
    return result + text.mid(from);
}

} // namespace

// Wrapping 4 to 6 of "say hi" in "**" gives "say **hi**" with 6 to 8 selected, so the markers stay
// outside the selection. Without a selection the placeholder is inserted and selected, ready to be
// typed over.
ComposerEdit Wrap(const QString& text, int start, int end, const QString& before, const QString& after,
                  const QString& placeholder)
{
    const Range range = Clamped(text, start, end);
    const QString selected = text.mid(range.Start, range.End - range.Start);
    const QString inner = selected.isEmpty() ? placeholder : selected;
    const int innerStart = range.Start + static_cast<int>(before.size());
    return Replace(text, range, before + inner + after, innerStart, innerStart + static_cast<int>(inner.size()));
}

ComposerEdit Code(const QString& text, int start, int end)
{
    const Range range = Clamped(text, start, end);
    // Inline backticks serve a selection within one line; one that contains a line break gets a
    // fenced block with the fences on their own lines.
    if (!text.mid(range.Start, range.End - range.Start).contains(QLatin1Char('\n')))
        return Wrap(text, start, end, QStringLiteral("`"), QStringLiteral("`"), QStringLiteral("code"));
    return Wrap(text, start, end, Fence + QLatin1Char('\n'), QLatin1Char('\n') + Fence, QStringLiteral("code"));
}

ComposerEdit List(const QString& text, int start, int end)
{
    const Range selection = Clamped(text, start, end);
    // The range grows back to the start of its first line so that the marker lands there: in
    // "a\nbc" with 3 to 4 selected, the break at 1 gives a start of 2. A start of 0 is handled
    // apart because lastIndexOf takes -1 as the last character.
    const Range range{selection.Start == 0 ? 0 : static_cast<int>(text.lastIndexOf(QLatin1Char('\n'), selection.Start - 1)) + 1,
                      selection.End};
    QStringList lines = text.mid(range.Start, range.End - range.Start).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        // Lines that already carry the marker are left as they are, so repeating the command does
        // not double it. An empty line gets a marker too.
        if (!line.startsWith(QLatin1String("- ")))
            line.prepend(QLatin1String("- "));
    }
    const QString listed = lines.join(QLatin1Char('\n'));
    const int caret = range.Start + static_cast<int>(listed.size());
    return Replace(text, range, listed, caret, caret);
}

ComposerEdit Suggest(const QString& text, int start, int end, const QString& anchoredText)
{
    const Range range = Clamped(text, start, end);
    // A fence has to begin its own line, so a break is added when the insertion point is inside
    // one. After "ab" the opening has 15 characters, which puts the selected anchored text at 17.
    const bool midLine = range.Start > 0 && text.at(range.Start - 1) != QLatin1Char('\n');
    const QString opening = (midLine ? QStringLiteral("\n") : QString()) + Fence + QStringLiteral("suggestion\n");
    const QString block = opening + anchoredText + QLatin1Char('\n') + Fence + QLatin1Char('\n');
    const int inner = range.Start + static_cast<int>(opening.size());
    return Replace(text, range, block, inner, inner + static_cast<int>(anchoredText.size()));
}

ComposerEdit Mention(const QString& text, int start, int end)
{
    const Range range = Clamped(text, start, end);
    // The space before "@" is needed because MentionStart accepts "@" only at the start of the
    // text or after whitespace. "hi" with the caret at 2 becomes "hi @" with the caret at 4.
    const bool startsWord = range.Start == 0 || text.at(range.Start - 1).isSpace();
    const QString insertion = startsWord ? QStringLiteral("@") : QStringLiteral(" @");
    const int caret = range.Start + static_cast<int>(insertion.size());
    return Replace(text, range, insertion, caret, caret);
}

// Scans backwards from the caret and stops at the first whitespace or "@". "hi @ad" with the caret
// at 6 gives 3, while "me@ad" gives none because the "@" is inside a word.
std::optional<int> MentionStart(const QString& text, int caret)
{
    caret = std::clamp(caret, 0, static_cast<int>(text.size()));
    for (int i = caret - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c.isSpace())
            return std::nullopt;
        if (c == QLatin1Char('@')) {
            if (i == 0 || text.at(i - 1).isSpace())
                return i;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

QString ToReadable(QString text, const std::vector<ReviewIdentity>& candidates,
                   const std::function<QString(const ReviewIdentity&)>& formatMention,
                   std::map<QString, ReviewIdentity>& found)
{
    if (!formatMention)
        return text;
    for (const ReviewIdentity& candidate : candidates) {
        const QString form = formatMention(candidate);
        // An empty form would yield a pattern that matches between characters and scatter the name
        // through the text.
        if (form.isEmpty())
            continue;
        bool matched = false;
        text = ReplaceLiterally(text, Bounded(form), QLatin1Char('@') + candidate.DisplayName, matched);
        if (matched)
            found[candidate.DisplayName] = candidate;
    }
    return text;
}

QString ToService(QString text, const std::map<QString, ReviewIdentity>& mentions,
                  const std::function<QString(const ReviewIdentity&)>& formatMention)
{
    if (!formatMention)
        return text;
    // Points at the map's own entries, which stay in place because the map is not changed here.
    std::vector<const std::pair<const QString, ReviewIdentity>*> longestFirst;
    for (const auto& entry : mentions) {
        // An empty name would turn a lone "@" into a mention.
        if (!entry.first.isEmpty())
            longestFirst.push_back(&entry);
    }
    // Longer names go first because a space ends a bounded match: with "Ann" before "Ann Lee", the
    // text "@Ann Lee" would become Ann's mention followed by " Lee".
    std::stable_sort(longestFirst.begin(), longestFirst.end(),
                     [](const auto* a, const auto* b) { return a->first.size() > b->first.size(); });
    for (const auto* entry : longestFirst) {
        bool matched = false;
        text = ReplaceLiterally(text, Bounded(QLatin1Char('@') + entry->first), formatMention(entry->second), matched);
    }
    return text;
}

} // namespace velmor::ComposerEdits
