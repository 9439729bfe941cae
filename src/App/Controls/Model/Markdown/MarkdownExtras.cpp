/*
 * Pairs the emphasis delimiters =, + and ^ in literal text and builds nested inline nodes from
 * them. PairMarkdownExtras joins the pieces into one string and records which positions may not
 * delimit, FindPairs matches openers with closers on that string, and the joined text is then cut
 * at the pairs into text and emphasis nodes. Positions are indexes into the joined string.
 */
#include "App/Controls/Model/Markdown/MarkdownExtras.h"

#include <QSet>

#include <algorithm>

namespace velmor {
namespace {

int DelimiterCountOf(QChar c)
{
    switch (c.unicode()) {
    case u'=':
    case u'+':
        return 2;
    case u'^':
        return 1;
    default:
        return 0;
    }
}

struct Delimiter
{
    qsizetype Position = 0;
    QChar Character;
};

struct Pair
{
    Delimiter Opener;
    qsizetype Closer = 0;
};

// The pairs of one run, in the order of their openers; pairs never overlap without nesting.
std::vector<Pair> FindPairs(const QString& text, const QSet<qsizetype>& escaped, int maxDepth)
{
    std::vector<Pair> pairs;
    std::vector<Delimiter> openers;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        const int count = DelimiterCountOf(c);
        if (count == 0 || escaped.contains(i)) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < text.size() && text[end] == c && !escaped.contains(end))
            ++end;
        // A run counts only at its exact length, so === is skipped whole rather than read as ==
        // and a stray character.
        if (end - i == count) {
            const bool canOpen = end < text.size() && !text[end].isSpace();
            const bool canClose = i > 0 && !text[i - 1].isSpace();
            const auto match = std::find_if(openers.rbegin(), openers.rend(), [c](const Delimiter& d) { return d.Character == c; });
            if (canClose && match != openers.rend()) {
                // base() of a reverse iterator points one past its element, hence the step back.
                // Erasing from the opener on also drops unclosed openers inside it, which keeps
                // pairs from crossing: in "==a ^b== c^" both carets stay literal.
                const auto opener = std::prev(match.base());
                pairs.push_back(Pair{*opener, i});
                openers.erase(opener, openers.end());
            } else if (canOpen && static_cast<int>(openers.size()) < maxDepth) {
                openers.push_back(Delimiter{i, c});
            }
        }
        i = end;
    }
    // Pairs were stored as they closed, inner before outer, but the tree is built from the outside
    // in.
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.Opener.Position < b.Opener.Position; });
    return pairs;
}

void AddText(std::vector<MarkdownInline>& into, const QString& text)
{
    if (text.isEmpty())
        return;
    if (!into.empty() && into.back().Kind == MarkdownInlineKind::Text)
        into.back().Text += text;
    else
        into.push_back(MarkdownInline{.Kind = MarkdownInlineKind::Text, .Text = text});
}

} // namespace

std::vector<MarkdownInline> PairMarkdownExtras(const std::vector<MarkdownTextPiece>& run, int maxDepth)
{
    QString text;
    QSet<qsizetype> escaped;
    for (const MarkdownTextPiece& piece : run) {
        if (piece.Inert) {
            for (qsizetype i = 0; i < piece.Text.size(); ++i)
                escaped.insert(text.size() + i);
        } else if (piece.Escaped) {
            escaped.insert(text.size());
        }
        text += piece.Text;
    }
    const std::vector<Pair> pairs = FindPairs(text, escaped, maxDepth);

    // Open emphases, innermost last, each with the position where it closes.
    struct Open
    {
        MarkdownInline Node;
        qsizetype Closer;
    };
    std::vector<MarkdownInline> result;
    std::vector<Open> open;
    auto children = [&]() -> std::vector<MarkdownInline>& { return open.empty() ? result : open.back().Node.Children; };
    qsizetype position = 0;
    // Closes each open node whose closer lies before the limit, innermost first. The node leaves
    // the stack before it is stored, so that children() then names its parent's list.
    auto closeUpTo = [&](qsizetype limit) {
        while (!open.empty() && open.back().Closer < limit) {
            AddText(children(), text.mid(position, open.back().Closer - position));
            position = open.back().Closer + open.back().Node.DelimiterCount;
            MarkdownInline done = std::move(open.back().Node);
            open.pop_back();
            children().push_back(std::move(done));
        }
    };
    for (const Pair& pair : pairs) {
        closeUpTo(pair.Opener.Position);
        AddText(children(), text.mid(position, pair.Opener.Position - position));
        const int count = DelimiterCountOf(pair.Opener.Character);
        open.push_back(Open{MarkdownInline{.Kind = MarkdownInlineKind::Emphasis, .Delimiter = pair.Opener.Character, .DelimiterCount = count},
                            pair.Closer});
        position = pair.Opener.Position + count;
    }
    // Every closer lies below this limit, so nothing stays open. In "a ==b== c" this adds b to the
    // node, moves the position from 4 to 7 and leaves " c" for the line below.
    closeUpTo(text.size() + 1);
    AddText(result, text.mid(position));
    return result;
}

} // namespace velmor
