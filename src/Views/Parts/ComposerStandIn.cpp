#include "Views/Parts/ComposerStandIn.h"

#include "App/ViewModels/CommentComposerViewModel.h"
#include "Views/Parts/CommentComposer.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>

#include <type_traits>
#include <vector>

namespace velmor {

namespace {

// The editor's document keeps QTextDocument's margin around its text.
constexpr int DocumentMargin = 4;
// The editor's width hint, QAbstractScrollArea's.
constexpr int EditorHintWidth = 256;

// Sends `moved`, a copy of `original` placed for `target`, and hands back what the target
// made of it.
template <typename Event>
bool SendMoved(QWidget* target, QEvent& original, Event& moved)
{
    QApplication::sendEvent(target, &moved);
    if constexpr (std::is_base_of_v<QDropEvent, Event>)
        static_cast<QDropEvent&>(original).setDropAction(moved.dropAction());
    original.setAccepted(moved.isAccepted());
    return true;
}

} // namespace

ComposerStandIn::ComposerStandIn(std::unique_ptr<CommentComposerViewModel> composer, const ResourceRegistry& resources, QWidget* parent)
    : QFrame(parent)
    , m_model(std::move(composer))
    , m_resources(resources)
    , m_placeholder(m_model->Placeholder())
{
    setObjectName(QStringLiteral("ComposerStandIn"));
    // The editor's frame, text size, cursor and manners.
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    QFont text;
    text.setPixelSize(CommentComposer::EditorTextSize);
    setFont(text);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    setAcceptDrops(true);
    setAccessibleName(m_placeholder);
}

ComposerStandIn::~ComposerStandIn() = default;

QSize ComposerStandIn::sizeHint() const
{
    return {EditorHintWidth, CommentComposer::EditorHeight(*this, 1, DocumentMargin)};
}

QSize ComposerStandIn::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

bool ComposerStandIn::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        TurnReal(static_cast<const QFocusEvent*>(event)->reason());
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        TurnReal(Qt::MouseFocusReason);
        break;
    case QEvent::KeyPress:
        TurnReal(Qt::OtherFocusReason);
        break;
    case QEvent::DragEnter:
        // A drag on its way elsewhere takes no focus.
        TurnReal(std::nullopt);
        break;
    default:
        break;
    }
    return (m_composer && HandOn(*event)) || QFrame::event(event);
}

void ComposerStandIn::paintEvent(QPaintEvent* event)
{
    {
        // What the editor's viewport paints while its document is empty.
        QPainter painter(this);
        const QRect viewport = contentsRect();
        painter.setClipRect(viewport);
        painter.fillRect(viewport, palette().base());
        painter.setPen(palette().placeholderText().color());
        painter.drawText(QRectF(viewport).adjusted(DocumentMargin, DocumentMargin, 0, 0), Qt::AlignTop | Qt::TextWordWrap, m_placeholder);
    }
    QFrame::paintEvent(event);
}

void ComposerStandIn::TurnReal(std::optional<Qt::FocusReason> focus)
{
    const bool first = !m_composer;
    if (first) {
        QWidget* parent = parentWidget();
        auto* composer = new CommentComposer(m_resources, parent);
        composer->Adopt(std::move(m_model));
        m_composer = composer;
        QLayout* layout = parent ? parent->layout() : nullptr;
        delete (layout ? layout->replaceWidget(this, composer) : nullptr);
        // Placed now, so that the event that made it reaches the editor where it was aimed.
        composer->setGeometry(geometry());
        composer->setVisible(!isHidden());
        TakeTabOrder(*composer);
    }
    // The editor takes the focus before this one hides, which would pass it on.
    if (focus)
        m_composer->Editor()->setFocus(*focus);
    if (first) {
        hide();
        deleteLater();
    }
}

void ComposerStandIn::TakeTabOrder(QWidget& composer)
{
    // A new widget joins the end of its window's chain, its children after it.
    std::vector<QWidget*> stops;
    for (QWidget* widget = composer.nextInFocusChain(); composer.isAncestorOf(widget); widget = widget->nextInFocusChain()) {
        if (widget->focusPolicy() != Qt::NoFocus)
            stops.push_back(widget);
    }
    QWidget* previous = this;
    for (QWidget* stop : stops) {
        QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
}

bool ComposerStandIn::HandOn(QEvent& event)
{
    QPlainTextEdit* editor = m_composer->Editor();
    QWidget* viewport = editor->viewport();
    // The same place on the screen, in the viewport.
    const auto there = [this, viewport](QPointF position) { return viewport->mapFromGlobal(mapToGlobal(position)); };
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        QApplication::sendEvent(editor, &event);
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        QMouseEvent moved(mouse.type(), there(mouse.position()), mouse.scenePosition(), mouse.globalPosition(),
                          mouse.button(), mouse.buttons(), mouse.modifiers(), mouse.pointingDevice());
        return SendMoved(viewport, event, moved);
    }
    case QEvent::ContextMenu: {
        const auto& menu = static_cast<const QContextMenuEvent&>(event);
        QContextMenuEvent moved(menu.reason(), there(menu.pos()).toPoint(), menu.globalPos(), menu.modifiers());
        return SendMoved(viewport, event, moved);
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // The application hands moves and the drop to the widget that took the last enter,
        // this one: an enter of the viewport first makes it that widget.
        const auto& drop = static_cast<const QDropEvent&>(event);
        const QPoint at = there(drop.position()).toPoint();
        QDragEnterEvent enter(at, drop.possibleActions(), drop.mimeData(), drop.buttons(), drop.modifiers());
        SendMoved(viewport, event, enter);
        if (event.type() == QEvent::DragMove) {
            QDragMoveEvent moved(at, drop.possibleActions(), drop.mimeData(), drop.buttons(), drop.modifiers());
            return SendMoved(viewport, event, moved);
        }
        if (event.type() == QEvent::Drop) {
            QDropEvent moved(at, drop.possibleActions(), drop.mimeData(), drop.buttons(), drop.modifiers());
            moved.setDropAction(drop.dropAction());
            return SendMoved(viewport, event, moved);
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace velmor
