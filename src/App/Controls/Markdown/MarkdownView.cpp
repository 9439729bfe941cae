#include "App/Controls/Markdown/MarkdownView.h"

#include "App/Controls/Markdown/MarkdownBlockRole.h"
#include "App/Controls/Markdown/MarkdownDocumentBuilder.h"
#include "App/Controls/Markdown/MarkdownLook.h"
#include "App/Controls/Model/Markdown/MarkdownParser.h"
#include "App/Themes/ResourceRegistry.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cmath>

namespace velmor {
namespace {

constexpr double Rounding = 6;
constexpr double QuoteEdgeWidth = 3;

MarkdownFrameKind KindOf(const QTextFrame& frame)
{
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
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return found;
}

} // namespace

MarkdownView::MarkdownView(const ResourceRegistry& resources, QWidget* parent)
    : QTextBrowser(parent)
    , m_resources(resources)
{
    setFrameShape(QFrame::NoFrame);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setLineWrapMode(QTextEdit::WidgetWidth);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&m_resources, &ResourceRegistry::Changed, this, &MarkdownView::Rebuild);
    Rebuild();
}

MarkdownView::~MarkdownView() = default;

void MarkdownView::SetMarkdown(const QString& markdown)
{
    m_markdown = markdown;
    Rebuild();
}

void MarkdownView::SetMentionResolver(MentionResolverFunction resolver)
{
    m_resolver = std::move(resolver);
    Rebuild();
}

void MarkdownView::SetSuggestionBase(std::optional<QString> base)
{
    m_suggestionBase = std::move(base);
    Rebuild();
}

void MarkdownView::SetLinkLauncher(LinkLauncher launcher)
{
    m_launcher = std::move(launcher);
}

void MarkdownView::Rebuild()
{
    m_look = std::make_unique<MarkdownLook>(MarkdownLook::Resolve(m_resources));
    // A new document, filled before the view lays it out once.
    auto* document = new QTextDocument(this);
    MarkdownDocumentBuilder(*document, *m_look, m_resolver, m_suggestionBase).Build(MarkdownParser::Parse(m_markdown));
    // The text control deletes the document it made itself; the ones made here go here.
    const QPointer<QTextDocument> old = QTextBrowser::document();
    setDocument(document);
    if (old && old->parent() == this)
        delete old;
    m_measure.reset();
    updateGeometry();
    viewport()->update();
}

bool MarkdownView::IsOpenable(const QUrl& url)
{
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return !url.host().isEmpty();
    return scheme == u"mailto" && !url.path().isEmpty();
}

std::optional<QUrl> MarkdownView::LinkAt(QPoint point) const
{
    const QPointF contents(point.x() + horizontalScrollBar()->value(), point.y() + verticalScrollBar()->value());
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    const int position = layout->hitTest(contents, Qt::ExactHit);
    if (position < 0)
        return std::nullopt;
    const QTextBlock block = document()->findBlock(position);
    const QList<LinkSpan> spans = block.blockFormat().property(MarkdownProperty::Links).value<QList<LinkSpan>>();
    const int offset = position - block.position();
    for (const LinkSpan& span : spans) {
        if (span.Start <= offset && offset < span.Start + span.Length)
            return span.Target;
    }
    return std::nullopt;
}

int MarkdownView::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins() + viewportMargins();
    const double textWidth = std::max(0, width - margins.left() - margins.right());
    // The shown document answers for the width it is laid out at, and a hidden view's
    // document may be laid out at any width (showing it lays it out for its own); other
    // widths are measured on a copy, so that the shown layout stays as it is.
    QTextDocument* measured = document();
    if (isVisible() && document()->textWidth() != textWidth) {
        if (!m_measure) {
            m_measure.reset(document()->clone());
            m_measure->setParent(nullptr);
        }
        measured = m_measure.get();
    }
    // Setting even the same width lays the whole document out again.
    if (measured->textWidth() != textWidth)
        measured->setTextWidth(textWidth);
    const QSizeF size = measured->size();
    int height = static_cast<int>(std::ceil(size.height())) + margins.top() + margins.bottom();
    if (size.width() > textWidth + 0.5)
        height += horizontalScrollBar()->sizeHint().height();
    return height;
}

QSize MarkdownView::sizeHint() const
{
    const int width = QTextBrowser::sizeHint().width();
    return {width, heightForWidth(this->width() > 0 ? this->width() : width)};
}

QSize MarkdownView::minimumSizeHint() const
{
    return {0, 0};
}

void MarkdownView::resizeEvent(QResizeEvent* event)
{
    QTextBrowser::resizeEvent(event);
    updateGeometry();
}

void MarkdownView::mouseMoveEvent(QMouseEvent* event)
{
    QTextBrowser::mouseMoveEvent(event);
    viewport()->setCursor(LinkAt(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void MarkdownView::mouseReleaseEvent(QMouseEvent* event)
{
    QTextBrowser::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || textCursor().hasSelection())
        return;
    const std::optional<QUrl> link = LinkAt(event->position().toPoint());
    if (!link || !IsOpenable(*link))
        return;
    event->accept();
    if (m_launcher)
        m_launcher(*link);
    else
        QDesktopServices::openUrl(*link);
}

QRectF MarkdownView::FrameRect(QTextFrame* frame) const
{
    QRectF rect = document()->documentLayout()->frameBoundingRect(frame);
    // The layout adds the content offset of the cell at the frame's first position, which
    // for a table is its own first cell: its padding inside the table's padding.
    if (auto* table = qobject_cast<QTextTable*>(frame)) {
        const QTextTableCellFormat cell = table->cellAt(0, 0).format().toTableCellFormat();
        const double padding = table->format().padding();
        rect.translate(-(padding + cell.leftPadding()), -(padding + cell.topPadding()));
    }
    return rect;
}

QPainterPath MarkdownView::CornerClip(const QRectF& visible) const
{
    QPainterPath clip;
    clip.addRect(visible);
    for (QTextFrame* frame : DecoratedFrames(*document())) {
        if (KindOf(*frame) == MarkdownFrameKind::Quote)
            continue;
        const QRectF rect = FrameRect(frame);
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

void MarkdownView::PaintDecorations(QPainter& painter, const QRectF& visible) const
{
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().intProperty(MarkdownProperty::Role) != static_cast<int>(MarkdownBlockRole::Rule)
            || !block.blockFormat().hasProperty(MarkdownProperty::Role))
            continue;
        const QRectF rect = layout->blockBoundingRect(block);
        if (rect.intersects(visible))
            painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), 1), m_look->Separator);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (QTextFrame* frame : DecoratedFrames(*document())) {
        const QRectF rect = FrameRect(frame);
        switch (KindOf(*frame)) {
        case MarkdownFrameKind::Quote:
            painter.fillRect(QRectF(rect.left(), rect.top(), QuoteEdgeWidth, rect.height()), m_look->Separator);
            break;
        case MarkdownFrameKind::Suggestion:
            painter.setPen(QPen(m_look->ThreadBorder, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), Rounding, Rounding);
            break;
        default:
            break;
        }
    }
}

void MarkdownView::paintEvent(QPaintEvent* event)
{
    // The document is drawn here rather than by the base class so that the rounded
    // corners of code and suggestions can clip it.
    QPainter painter(viewport());
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.translate(-offset);
    const QRectF visible = QRectF(event->rect()).translated(offset);

    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = visible;
    context.palette = palette();
    context.cursorPosition = -1;
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = cursor;
        selection.format.setBackground(context.palette.brush(QPalette::Highlight));
        selection.format.setForeground(context.palette.brush(QPalette::HighlightedText));
        context.selections.append(selection);
    }
    painter.save();
    painter.setClipPath(CornerClip(visible));
    document()->documentLayout()->draw(&painter, context);
    painter.restore();
    PaintDecorations(painter, visible);
}

} // namespace velmor
