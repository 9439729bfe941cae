#pragma once

#include <QObject>
#include <QTextFormat>

namespace velmor {
namespace MarkdownBlockRoleMeta {
Q_NAMESPACE

// What a block of a Markdown view's document shows; kept on the block as RoleProperty.
enum class MarkdownBlockRole {
    Paragraph,
    Heading,
    Code,
    Rule,
    ListMarker,
    SuggestionCaption,
    SuggestionSign,
    SuggestionLine,
    // A leaf without inlines, shown as its raw lines.
    Literal,
    // A block of a kind the view does not know.
    Empty,
};
Q_ENUM_NS(MarkdownBlockRole)

} // namespace MarkdownBlockRoleMeta
using MarkdownBlockRoleMeta::MarkdownBlockRole;

// Properties of the blocks, frames and cells of a Markdown view's document.
namespace MarkdownProperty {
// Block: the MarkdownBlockRole (int); blocks without one only separate frames.
inline constexpr int Role = QTextFormat::UserProperty + 1;
// Block: how many quotes enclose it.
inline constexpr int QuoteDepth = QTextFormat::UserProperty + 2;
// Block: the heading's level.
inline constexpr int Level = QTextFormat::UserProperty + 3;
// Block: its clickable runs (QList<MarkdownView::LinkSpan>).
inline constexpr int Links = QTextFormat::UserProperty + 4;
// Frame or cell: the fill it was given (QColor).
inline constexpr int Fill = QTextFormat::UserProperty + 5;
// Frame: the MarkdownFrameKind (int).
inline constexpr int FrameKind = QTextFormat::UserProperty + 6;
// Cell of a pipe table: it belongs to the header row.
inline constexpr int Header = QTextFormat::UserProperty + 7;
} // namespace MarkdownProperty

// What a table of the document holds. The view decorates some from their rectangles: a
// quote's left edge, the rounded corners of code, a suggestion's rounded border.
enum class MarkdownFrameKind {
    None,
    Quote,
    Code,
    Suggestion,
    List,
    Grid,
};

} // namespace velmor
