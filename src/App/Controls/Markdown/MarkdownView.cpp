#include "App/Controls/Markdown/MarkdownView.h"

#include "App/Controls/Markdown/MarkdownBlockRole.h"
#include "App/Controls/Markdown/MarkdownDocumentBuilder.h"
#include "App/Controls/Markdown/MarkdownDocumentPaint.h"
#include "App/Controls/Markdown/MarkdownLook.h"
#include "App/Controls/Markdown/MarkdownLookSource.h"
#include "App/Controls/Model/Markdown/MarkdownParser.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextFrame>

#include <cmath>

namespace velmor {

MarkdownView::MarkdownView(const ResourceRegistry& resources, QWidget* parent)
    : QTextBrowser(parent)
    , m_looks(MarkdownLookSource::For(resources))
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
    connect(&m_looks, &MarkdownLookSource::Changed, this, &MarkdownView::Rebuild);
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
    m_look = m_looks.Look();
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
    return MarkdownDocumentPaint::LinkAt(*document(), QPointF(point.x() + horizontalScrollBar()->value(), point.y() + verticalScrollBar()->value()));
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
    return MarkdownDocumentPaint::FrameRect(*document(), frame);
}

void MarkdownView::paintEvent(QPaintEvent* event)
{
    // The document is drawn here rather than by the base class so that the rounded
    // corners of code and suggestions can clip it.
    QPainter painter(viewport());
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.translate(-offset);
    const QRectF visible = QRectF(event->rect()).translated(offset);

    MarkdownDocumentPaint::Draw(painter, *document(), *m_look, visible, palette(), textCursor());
}

} // namespace velmor
