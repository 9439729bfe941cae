/*
 * Paints a laid-out text document and maps a point in it back to a link. Draw lets the document's
 * layout paint the text under a clip that cuts off the corners of code and suggestion frames, then
 * paints rules, quote edges and suggestion borders on top. Both passes take their frames from
 * DecoratedFrames and their rectangles from FrameRect, so clip and border follow the same outline.
 * What to decorate and where links lie is read from properties stored in the block and frame
 * formats.
 */
#include "App/Controls/Markdown/MarkdownDocumentPaint.h"

#include "App/Controls/Markdown/MarkdownBlockRole.h"
#include "App/Controls/Markdown/MarkdownLook.h"
#include "App/Controls/Markdown/MarkdownView.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPalette>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <vector>

namespace velmor {
namespace {

constexpr double Rounding = 6;
constexpr double QuoteEdgeWidth = 3;

MarkdownFrameKind KindOf(const QTextFrame& frame)
{
    // A frame without the property reads as kind 0, because intProperty returns 0 for a missing
    // one.
    return static_cast<MarkdownFrameKind>(frame.frameFormat().intProperty(MarkdownProperty::FrameKind));
}

// Every frame of the document with a kind the view decorates, outermost first. Walked
// with an explicit stack: nesting is bounded by the parser, but no recursion is needed.
std::vector<QTextFrame*> DecoratedFrames(const QTextDocument& document)
{
    std::vector<QTextFrame*> found;
    std::vector<QTextFrame*> pending{document.rootFrame()};
    while (!pending.empty()) {
        QTextFrame* frame = pending.back();
        pending.pop_back();
        const MarkdownFrameKind kind = KindOf(*frame);
        if (kind == MarkdownFrameKind::Quote || kind == MarkdownFrameKind::Code || kind == MarkdownFrameKind::Suggestion)
            found.push_back(frame);
        const QList<QTextFrame*> children = frame->childFrames();
        // Children go on in reverse so that the first is popped first: for a root with children A
        // and B, where A holds A1, the visits run A, A1, B.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return found;
}

} // namespace

namespace MarkdownDocumentPaint {

namespace {

QPainterPath CornerClip(const QTextDocument& document, const QRectF& visible)
{
    // Starts as the visible rectangle and loses the four corner slivers of each code or suggestion
    // frame in view, each sliver being the square rectangle minus the rounded one. Quotes keep
    // square corners.
    QPainterPath clip;
    clip.addRect(visible);
    for (QTextFrame* frame : DecoratedFrames(document)) {
        if (KindOf(*frame) == MarkdownFrameKind::Quote)
            continue;
        const QRectF rect = FrameRect(document, frame);
        if (!rect.intersects(visible))
            continue;
        QPainterPath corners;
        corners.addRect(rect);
        QPainterPath rounded;
        rounded.addRoundedRect(rect, Rounding, Rounding);
        clip = clip.subtracted(corners.subtracted(rounded));
    }
    return clip;
}

void PaintDecorations(QPainter& painter, const QTextDocument& document, const MarkdownLook& look, const QRectF& visible)
{
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A block without a role also reads as 0, so hasProperty keeps it from passing as a rule
        // should Rule have that value.
        if (block.blockFormat().intProperty(MarkdownProperty::Role) != static_cast<int>(MarkdownBlockRole::Rule)
            || !block.blockFormat().hasProperty(MarkdownProperty::Role))
            continue;
        const QRectF rect = layout->blockBoundingRect(block);
        if (rect.intersects(visible))
            painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), 1), look.Separator);
    }
    // Switched on only after the rules, whose thin lines would blur at fractional positions. It
    // stays on for the caller's painter, as do the pen and brush set below.
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (QTextFrame* frame : DecoratedFrames(document)) {
        const QRectF rect = FrameRect(document, frame);
        switch (KindOf(*frame)) {
        case MarkdownFrameKind::Quote:
            painter.fillRect(QRectF(rect.left(), rect.top(), QuoteEdgeWidth, rect.height()), look.Separator);
            break;
        case MarkdownFrameKind::Suggestion:
            painter.setPen(QPen(look.ThreadBorder, 1));
            painter.setBrush(Qt::NoBrush);
            // The pen is centred on its path, so half a unit of inset keeps the stroke inside the
            // frame: a rectangle from 0 to 100 gets a path from 0.5 to 99.5 and ink from 0 to 100.
            painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), Rounding, Rounding);
            break;
        default:
            break;
        }
    }
}

} // namespace

QRectF FrameRect(const QTextDocument& document, QTextFrame* frame)
{
    QRectF rect = document.documentLayout()->frameBoundingRect(frame);
    // The layout's rectangle holds the frame's top margin (the gap above it), and for a
    // table it is one padding too wide and too high. It starts at the top of that margin,
    // except for a table: there it starts at the content of the table's first cell, its
    // padding inside the table's.
    const double margin = frame->frameFormat().topMargin();
    if (auto* table = qobject_cast<QTextTable*>(frame)) {
        const QTextTableCellFormat cell = table->cellAt(0, 0).format().toTableCellFormat();
        const double padding = table->format().padding();
        // With table padding 2, cell paddings 6 and top margin 8, a layout rectangle at x 20, 302
        // wide and 110 high moves left and up by 8, to x 12, and shrinks to 300 by 100.
        rect.translate(-(padding + cell.leftPadding()), -(padding + cell.topPadding()));
        rect.setSize(rect.size() - QSizeF(padding, padding + margin));
    } else {
        // Only the top edge moves, so the height shrinks by the margin and the bottom stays put.
        rect.adjust(0, margin, 0, 0);
    }
    return rect;
}

void Draw(QPainter& painter, const QTextDocument& document, const MarkdownLook& look, const QRectF& visible, const QPalette& palette,
          const QTextCursor& selection)
{
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = visible;
    context.palette = palette;
    // No text cursor is drawn at -1.
    context.cursorPosition = -1;
    if (selection.hasSelection()) {
        QAbstractTextDocumentLayout::Selection selected;
        selected.cursor = selection;
        selected.format.setBackground(palette.brush(QPalette::Highlight));
        selected.format.setForeground(palette.brush(QPalette::HighlightedText));
        context.selections.append(selected);
    }
    // The corner clip must end with the text pass, or it would also trim the antialiased borders
    // drawn afterwards.
    painter.save();
    painter.setClipPath(CornerClip(document, visible));
    document.documentLayout()->draw(&painter, context);
    painter.restore();
    PaintDecorations(painter, document, look, visible);
}

std::optional<QUrl> LinkAt(const QTextDocument& document, QPointF point)
{
    // An exact hit gives -1 away from text, so the empty space beside a line does not count as its
    // nearest link.
    const int position = document.documentLayout()->hitTest(point, Qt::ExactHit);
    if (position < 0)
        return std::nullopt;
    const QTextBlock block = document.findBlock(position);
    const QList<MarkdownView::LinkSpan> spans = block.blockFormat().property(MarkdownProperty::Links).value<QList<MarkdownView::LinkSpan>>();
    const int offset = position - block.position();
    for (const MarkdownView::LinkSpan& span : spans) {
        // Spans count from the start of the block and exclude their end: Start 5 with Length 3
        // matches offsets 5, 6 and 7.
        if (span.Start <= offset && offset < span.Start + span.Length)
            return span.Target;
    }
    return std::nullopt;
}

} // namespace MarkdownDocumentPaint

} // namespace velmor
