/*
 * Shows one Markdown text as a widget: Rebuild() parses it into a QTextDocument, layouts ask
 * heightForWidth() for its height, and paintEvent() draws it with the selection. The document has
 * one text width at a time, so measuring and painting both go through LayOutFor(), and measured
 * heights are kept per width until the next Rebuild(). Text wider than the widget gets a
 * horizontal bar, made on first need, whose value shifts both the painting and the hit tests.
 * Mouse and keys move one cursor, m_selection, which painting and Copy() read.
 */
#include "App/Controls/Markdown/MarkdownBody.h"

#include "App/Controls/Markdown/MarkdownDocumentBuilder.h"
#include "App/Controls/Markdown/MarkdownDocumentPaint.h"
#include "App/Controls/Markdown/MarkdownLook.h"
#include "App/Controls/Markdown/MarkdownLookSource.h"
#include "App/Controls/Model/Markdown/MarkdownParser.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <cmath>

namespace velmor {

namespace {

// The keys that move the end of a selection, and where to.
std::optional<QTextCursor::MoveOperation> SelectionMoveOf(const QKeyEvent& event)
{
    static const std::pair<QKeySequence::StandardKey, QTextCursor::MoveOperation> moves[] = {
        {QKeySequence::SelectNextChar, QTextCursor::Right},
        {QKeySequence::SelectPreviousChar, QTextCursor::Left},
        {QKeySequence::SelectNextWord, QTextCursor::NextWord},
        {QKeySequence::SelectPreviousWord, QTextCursor::PreviousWord},
        {QKeySequence::SelectNextLine, QTextCursor::Down},
        {QKeySequence::SelectPreviousLine, QTextCursor::Up},
        {QKeySequence::SelectStartOfLine, QTextCursor::StartOfLine},
        {QKeySequence::SelectEndOfLine, QTextCursor::EndOfLine},
        {QKeySequence::SelectStartOfDocument, QTextCursor::Start},
        {QKeySequence::SelectEndOfDocument, QTextCursor::End},
    };
    // matches() goes by the platform's own bindings, so the keys differ between systems while the
    // moves stay the same.
    for (const auto& [key, move] : moves) {
        if (event.matches(key))
            return move;
    }
    return std::nullopt;
}

} // namespace

MarkdownBody::MarkdownBody(const ResourceRegistry& resources, QString markdown, MentionResolverFunction resolver,
                           std::optional<QString> suggestionBase, QWidget* parent)
    : QWidget(parent)
    , m_looks(MarkdownLookSource::For(resources))
    , m_markdown(std::move(markdown))
    , m_resolver(std::move(resolver))
    , m_suggestionBase(std::move(suggestionBase))
{
    // The widget needs the focus to receive the copy and selection keys, and a click gives it.
    setFocusPolicy(Qt::ClickFocus);
    // Without tracking, moves arrive only while a button is down and the cursor would not change
    // over links.
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&m_looks, &MarkdownLookSource::Changed, this, &MarkdownBody::Rebuild);
    Rebuild();
}

MarkdownBody::~MarkdownBody() = default;

void MarkdownBody::SetLinkLauncher(LinkLauncher launcher)
{
    m_launcher = std::move(launcher);
}

// Makes the document again from the kept Markdown text, at construction and whenever the looks
// change. The new document is complete before it replaces the old one.
void MarkdownBody::Rebuild()
{
    m_look = m_looks.Look();
    auto document = std::make_unique<QTextDocument>();
    MarkdownDocumentBuilder(*document, *m_look, m_resolver, m_suggestionBase).Build(MarkdownParser::Parse(m_markdown));
    m_document = std::move(document);
    // The old cursor belonged to the old document, so a selection does not survive a rebuild.
    m_selection = QTextCursor(m_document.get());
    // These heights were measured on the old document and have to go before the layouts ask again.
    // m_hintWidth stays, so the next sizeHint() measures at the last measured width.
    m_heights.clear();
    updateGeometry();
    if (m_bar)
        UpdateBar();
    update();
}

QString MarkdownBody::PlainText() const
{
    return m_document->toPlainText();
}

QString MarkdownBody::SelectedText() const
{
    return m_selection.selection().toPlainText();
}

void MarkdownBody::LayOutFor(int width) const
{
    // Setting even the same width lays the whole document out again.
    if (m_document->textWidth() != width)
        m_document->setTextWidth(std::max(0, width));
}

int MarkdownBody::BarHeight() const
{
    // Before the bar exists, the style's scroll bar extent stands in for its height.
    return m_bar ? m_bar->sizeHint().height() : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

// Lays the text out once per width and remembers the height. Text that cannot wrap into the width
// also gets room for the bar: a document 520 wide and 100 high, asked for at 400, answers 100 plus
// BarHeight().
int MarkdownBody::heightForWidth(int width) const
{
    // This is the width sizeHint() reports before the first measure, so the question comes back
    // here and is answered without a layout.
    if (width >= UnmeasuredWidth)
        return EstimatedHeight();
    const auto known = m_heights.constFind(width);
    if (known != m_heights.constEnd())
        return *known;
    LayOutFor(width);
    const QSizeF size = m_document->size();
    int height = static_cast<int>(std::ceil(size.height()));
    if (size.width() > width + 0.5)
        height += BarHeight();
    m_heights.insert(width, height);
    // Set by a fresh measure only; a remembered height returns above and leaves it alone.
    m_hintWidth = width;
    return height;
}

QSize MarkdownBody::sizeHint() const
{
    // Layouts size the body by its height for their width; the hint only has to be near
    // it, and laying the text out for a width it may never get would be wasted.
    // Containers measure themselves for their hints at the width the hints add up to:
    // after a measure that is the width the text is laid out for; before it, a width no
    // window has, which is answered without laying the text out.
    if (m_hintWidth > 0)
        return {m_hintWidth, heightForWidth(m_hintWidth)};
    return {UnmeasuredWidth, EstimatedHeight()};
}

int MarkdownBody::EstimatedHeight() const
{
    // Counts source lines and ignores wrapping: two line breaks make three lines, and an empty
    // text counts as one.
    const int lines = static_cast<int>(m_markdown.count(QLatin1Char('\n'))) + 1;
    return lines * m_look->BodyLineSpacing;
}

// Fits the bar to the current size and overflow. Once made, the bar is kept and merely hidden when
// the text fits.
void MarkdownBody::UpdateBar()
{
    if (width() <= 0)
        return;
    LayOutFor(width());
    // Half a pixel is tolerated: in a width of 400, a document of 400.4 gives 0 and needs no bar,
    // while one of 520.2 gives 120.
    const int overflow = static_cast<int>(std::ceil(m_document->size().width() - width() - 0.5));
    if (overflow <= 0 && !m_bar)
        return;
    if (!m_bar) {
        m_bar = new QScrollBar(Qt::Horizontal, this);
        connect(m_bar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    }
    // A range of 0 to 0 also brings the value back to 0, so text that fits again is not drawn
    // shifted.
    m_bar->setRange(0, std::max(0, overflow));
    m_bar->setPageStep(width());
    const int barHeight = m_bar->sizeHint().height();
    m_bar->setGeometry(0, height() - barHeight, width(), barHeight);
    m_bar->setVisible(overflow > 0);
}

void MarkdownBody::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A width the layouts measured is laid out already; any other waits for the paint.
    if (m_bar || m_heights.contains(width()))
        UpdateBar();
}

QPointF MarkdownBody::DocumentPoint(QPoint point) const
{
    return QPointF(point.x() + (m_bar ? m_bar->value() : 0), point.y());
}

int MarkdownBody::PositionAt(QPoint point) const
{
    // A hit test without a result returns -1, which is not a valid cursor position. The fuzzy test
    // lets a press beside the text find a position near it.
    return std::max(0, m_document->documentLayout()->hitTest(DocumentPoint(point), Qt::FuzzyHit));
}

std::optional<QUrl> MarkdownBody::LinkAt(QPoint point) const
{
    return MarkdownDocumentPaint::LinkAt(*m_document, DocumentPoint(point));
}

void MarkdownBody::paintEvent(QPaintEvent* event)
{
    // A height asked for another width may have left the document laid out for that one.
    LayOutFor(width());
    // Making and placing a child widget is left to the event loop, outside the paint. This paint
    // shows the text unshifted.
    if (!m_bar && m_document->size().width() > width() + 0.5)
        QMetaObject::invokeMethod(this, &MarkdownBody::UpdateBar, Qt::QueuedConnection);
    QPainter painter(this);
    const int offset = m_bar ? m_bar->value() : 0;
    painter.translate(-offset, 0);
    // The painter is shifted left by the offset, so the exposed area moves right by as much to be
    // in document coordinates: at an offset of 120, the widget's left edge is 120 in the document.
    const QRectF visible = QRectF(event->rect()).translated(offset, 0);

    MarkdownDocumentPaint::Draw(painter, *m_document, *m_look, visible, palette(), m_selection);
}

void MarkdownBody::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int position = PositionAt(event->position().toPoint());
    // Shift keeps the anchor and extends the selection; a plain press moves both ends and so
    // clears it.
    m_selection.setPosition(position, event->modifiers() & Qt::ShiftModifier ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    m_selecting = true;
    update();
    event->accept();
}

void MarkdownBody::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    setCursor(LinkAt(point) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (m_selecting && (event->buttons() & Qt::LeftButton)) {
        m_selection.setPosition(PositionAt(point), QTextCursor::KeepAnchor);
        update();
    }
    event->accept();
}

void MarkdownBody::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_selecting = false;
    event->accept();
    // A release that ends a selection is not a click on a link, even when the pointer is over one.
    if (m_selection.hasSelection())
        return;
    const std::optional<QUrl> link = LinkAt(event->position().toPoint());
    if (!link || !MarkdownView::IsOpenable(*link))
        return;
    // A launcher that was set takes the place of the desktop's own handler.
    if (m_launcher)
        m_launcher(*link);
    else
        QDesktopServices::openUrl(*link);
}

void MarkdownBody::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    m_selection.setPosition(PositionAt(event->position().toPoint()));
    m_selection.select(QTextCursor::WordUnderCursor);
    // Ends the drag, so that a small move before the release does not change the selected word.
    m_selecting = false;
    update();
    event->accept();
}

void MarkdownBody::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        Copy();
    } else if (event->matches(QKeySequence::SelectAll)) {
        m_selection.select(QTextCursor::Document);
        update();
    } else if (const std::optional<QTextCursor::MoveOperation> move = SelectionMoveOf(*event)) {
        m_selection.movePosition(*move, QTextCursor::KeepAnchor);
        update();
    } else {
        // Other keys go to the base class, which ignores what it does not handle so that the
        // parent gets it.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void MarkdownBody::wheelEvent(QWheelEvent* event)
{
    // Only a sideways wheel is the body's, and only while its text is wider than it; the
    // rest goes on to the card and the diff.
    if (m_bar && m_bar->isVisible() && event->angleDelta().x() != 0 && event->angleDelta().y() == 0) {
        // The bar changes its value, and its valueChanged signal repaints the body.
        QCoreApplication::sendEvent(m_bar, event);
        return;
    }
    event->ignore();
}

void MarkdownBody::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("Copy"), this, &MarkdownBody::Copy);
    copy->setEnabled(m_selection.hasSelection());
    menu.addAction(QStringLiteral("Select All"), this, [this] {
        m_selection.select(QTextCursor::Document);
        update();
    });
    // exec() returns when the menu closes, so a menu on the stack lives long enough.
    menu.exec(event->globalPos());
}

void MarkdownBody::Copy() const
{
    // With no selection the clipboard keeps its content; the copy key gets here without the check
    // the menu makes.
    if (m_selection.hasSelection())
        QGuiApplication::clipboard()->setText(SelectedText());
}

} // namespace velmor
