#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace velmor {
namespace MarkdownTreeMeta {
Q_NAMESPACE

// The kinds of block a comment's Markdown parses into.
enum class MarkdownBlockKind {
    Document,
    Paragraph,
    Heading,
    Quote,
    List,
    ListItem,
    Code,
    ThematicBreak,
    Table,
    TableRow,
    TableCell,
};
Q_ENUM_NS(MarkdownBlockKind)

// The kinds of inline inside a paragraph, heading or table cell.
enum class MarkdownInlineKind {
    Text,       // literal text, character references decoded
    CodeSpan,   // the text of a code span
    LineBreak,  // a hard line break
    SoftBreak,  // a line end inside a paragraph
    Link,       // its inlines link to Target (automatic links too)
    Image,      // its inlines are the alternative text of the picture at Target
    Emphasis,   // its inlines, emphasised by DelimiterCount times Delimiter
    TaskBox,    // the box of a task-list item (Checked)
};
Q_ENUM_NS(MarkdownInlineKind)

} // namespace MarkdownTreeMeta
using MarkdownTreeMeta::MarkdownBlockKind;
using MarkdownTreeMeta::MarkdownInlineKind;

struct MarkdownInline
{
    MarkdownInlineKind Kind = MarkdownInlineKind::Text;
    QString Text;
    QString Target;
    // '*' (emphasis and strong emphasis), '~' (strikethrough), '=' (marked), '+'
    // (inserted) or '^' (superscript).
    QChar Delimiter;
    int DelimiterCount = 0;
    bool Checked = false;
    std::vector<MarkdownInline> Children;

    bool operator==(const MarkdownInline&) const = default;
};

struct MarkdownBlock
{
    MarkdownBlockKind Kind = MarkdownBlockKind::Document;
    // The heading's level (1 to 6).
    int Level = 0;
    // Lists: ordered or not, the start number as written and the delimiter ('.' or ')').
    bool Ordered = false;
    QString Start;
    QChar Delimiter;
    // Code: fenced (or indented), the info string's first word and the raw lines.
    bool Fenced = false;
    QString Info;
    QStringList Lines;
    // A table cell of the header row.
    bool Header = false;
    std::vector<MarkdownBlock> Children;
    std::vector<MarkdownInline> Inlines;

    bool operator==(const MarkdownBlock&) const = default;
};

// A parsed comment: its root block, of kind Document.
struct MarkdownTree
{
    MarkdownBlock Root;

    bool operator==(const MarkdownTree&) const = default;
};

} // namespace velmor
