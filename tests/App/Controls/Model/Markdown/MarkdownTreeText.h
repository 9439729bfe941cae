/*
 * Prints a parsed Markdown tree as one line, so that a test can compare a whole tree with a single
 * string. BlockText gives a block its label and puts the children in brackets; for paragraphs and
 * headings it prints the inlines in braces instead. The functions for one node and for a list of
 * nodes call each other down to the leaves, which is why the list versions are declared ahead.
 * Text is not escaped, so a quote or brace in it looks the same as one from the notation.
 */
#pragma once

#include "App/Controls/Model/Markdown/MarkdownTree.h"

#include <QStringList>

namespace velmor::test {

// A parsed tree in one short line, for tables of cases: blocks as P, H2, Q(...), UL(...),
// OL3)(...), LI(...), Code[info](lines), HR, Table(...), TR(...), TH(...), TD(...);
// inlines as "text", `code`, BR, SB, Link<target>{...}, Img<target>{...},
// =2{...} (delimiter and count), [x] and [ ].
inline QString InlinesText(const std::vector<MarkdownInline>& inlines);

// The texts of the items, space-separated.
template <typename Item, typename TextOf>
QString Joined(const std::vector<Item>& items, TextOf textOf)
{
    // An empty list gives an empty string: a cell without content prints as TD() and a document
    // without blocks as nothing.
    QStringList parts;
    for (const Item& item : items)
        parts.append(textOf(item));
    return parts.join(u' ');
}

inline QString InlineText(const MarkdownInline& node)
{
    switch (node.Kind) {
    case MarkdownInlineKind::Text:
        return u'"' + node.Text + u'"';
    case MarkdownInlineKind::CodeSpan:
        return u'`' + node.Text + u'`';
    case MarkdownInlineKind::LineBreak:
        return QStringLiteral("BR");
    case MarkdownInlineKind::SoftBreak:
        return QStringLiteral("SB");
    case MarkdownInlineKind::Link:
        return QStringLiteral("Link<%1>{%2}").arg(node.Target, InlinesText(node.Children));
    case MarkdownInlineKind::Image:
        return QStringLiteral("Img<%1>{%2}").arg(node.Target, InlinesText(node.Children));
    case MarkdownInlineKind::Emphasis:
        // The children go in last. Each arg call searches the whole string again, so a %1 in the
        // text would otherwise be taken for a place marker.
        return QStringLiteral("%1%2{%3}").arg(node.Delimiter).arg(node.DelimiterCount).arg(InlinesText(node.Children));
    case MarkdownInlineKind::TaskBox:
        return node.Checked ? QStringLiteral("[x]") : QStringLiteral("[ ]");
    }
    // The switch has no default, which lets a compiler warn when a new kind is not handled. Such a
    // kind would print as nothing.
    return {};
}

inline QString InlinesText(const std::vector<MarkdownInline>& inlines)
{
    return Joined(inlines, InlineText);
}

inline QString BlocksText(const std::vector<MarkdownBlock>& blocks);

inline QString BlockText(const MarkdownBlock& block)
{
    const QString children = u'(' + BlocksText(block.Children) + u')';
    switch (block.Kind) {
    case MarkdownBlockKind::Document:
        // The root has no label or brackets, so an expected string starts with the first block.
        return BlocksText(block.Children);
    case MarkdownBlockKind::Paragraph:
        return QStringLiteral("P{%1}").arg(InlinesText(block.Inlines));
    case MarkdownBlockKind::Heading:
        return QStringLiteral("H%1{%2}").arg(block.Level).arg(InlinesText(block.Inlines));
    case MarkdownBlockKind::Quote:
        return u'Q' + children;
    case MarkdownBlockKind::List:
        // Start 3 with delimiter ")" prints as OL3)(...): the first bracket belongs to the marker
        // and only the second opens the items.
        return (block.Ordered ? QStringLiteral("OL") + block.Start + block.Delimiter : QStringLiteral("UL")) + children;
    case MarkdownBlockKind::ListItem:
        return QStringLiteral("LI") + children;
    case MarkdownBlockKind::Code:
        // Joined with a backslash and an n, not a line end, so that the output stays on one line.
        return QStringLiteral("%1[%2](%3)").arg(block.Fenced ? QStringLiteral("Code") : QStringLiteral("Indented"), block.Info,
                                               block.Lines.join(QStringLiteral("\\n")));
    case MarkdownBlockKind::ThematicBreak:
        return QStringLiteral("HR");
    case MarkdownBlockKind::Table:
        return QStringLiteral("Table") + children;
    case MarkdownBlockKind::TableRow:
        return QStringLiteral("TR") + children;
    case MarkdownBlockKind::TableCell:
        return (block.Header ? QStringLiteral("TH") : QStringLiteral("TD")) + children;
    }
    return {};
}

inline QString BlocksText(const std::vector<MarkdownBlock>& blocks)
{
    return Joined(blocks, BlockText);
}

} // namespace velmor::test
