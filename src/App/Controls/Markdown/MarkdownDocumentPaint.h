#pragma once

#include <QRectF>
#include <QUrl>

#include <optional>

class QPainter;
class QPalette;
class QTextCursor;
class QTextDocument;
class QTextFrame;

namespace velmor {

struct MarkdownLook;

// Drawing a comment's laid-out document as the Markdown views show it, and finding its
// links: shared by the text browser of long texts and the light bodies of the cards.
namespace MarkdownDocumentPaint {

// A frame's rectangle in the document. (The layout's own answer for a table is off by its
// first cell's padding.)
QRectF FrameRect(const QTextDocument& document, QTextFrame* frame);

// Draws the part of the document within `visible` (document coordinates, the painter
// already translated to them): the text in the palette's colours with the selection (if
// the cursor has one) highlighted, clipped by the rounded corners of code and suggestions,
// then the quotes' edges, the rules and the suggestions' borders.
void Draw(QPainter& painter, const QTextDocument& document, const MarkdownLook& look, const QRectF& visible, const QPalette& palette,
          const QTextCursor& selection);

// The target of the link run at a document point, if any.
std::optional<QUrl> LinkAt(const QTextDocument& document, QPointF point);

} // namespace MarkdownDocumentPaint

} // namespace velmor
