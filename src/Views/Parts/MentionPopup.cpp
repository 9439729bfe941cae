/*
 * Keeps a list of suggestions directly below a text box while it is open and the box is visible.
 * SetOpen records the wish and Update turns it into showing or hiding, moving the popup into the
 * box's current window first. Event filters on the box and its ancestors call back into Place or
 * Update when something moves, resizes, appears or changes parent.
 */
#include "Views/Parts/MentionPopup.h"

#include <QEvent>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace velmor {

// Made hidden under its anchor; it moves to the anchor's window when it opens, so that a
// window holds only the pop-ups that were shown in it.
MentionPopup::MentionPopup(QWidget* anchor)
    : QFrame(anchor)
    , m_anchor(anchor)
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("MentionPopup"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_StyledBackground);
    m_list->setObjectName(QStringLiteral("MentionList"));
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(m_list);
    hide();
    // This filter stays for the popup's life, so showing and hiding of the box is noticed even
    // before the first opening.
    anchor->installEventFilter(this);
}

void MentionPopup::SetOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    if (open)
        WatchAnchorChain();
    Update();
}

void MentionPopup::Place()
{
    if (!m_anchor || !parentWidget())
        return;
    const int rows = m_list->count();
    // The first row's height stands for all rows. Five rows of 24 with no frame make a list 120
    // high; an empty list gets only its frame.
    const int rowHeight = rows > 0 ? std::max(m_list->sizeHintForRow(0), 1) : 0;
    m_list->setFixedHeight(rows * rowHeight + 2 * m_list->frameWidth());
    const QSize fitted = sizeHint();
    resize(std::max(MinimumWidth, fitted.width()), fitted.height());
    move(m_anchor->mapTo(parentWidget(), QPoint(0, m_anchor->height())));
    raise();
}

bool MentionPopup::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        if (isVisible())
            Place();
        break;
    case QEvent::Show:
    case QEvent::Hide:
        if (watched == m_anchor)
            Update();
        break;
    case QEvent::ParentChange:
        // The text box moved to other ancestors, or another window.
        WatchAnchorChain();
        Update();
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void MentionPopup::Update()
{
    const bool shown = m_open && m_anchor && m_anchor->isVisible();
    if (!shown) {
        hide();
        return;
    }
    // The parent has to be right before Place, which maps coordinates into it. Changing the parent
    // also hides a widget, hence the show() at the end.
    if (QWidget* window = m_anchor->window(); parentWidget() != window)
        setParent(window);
    Place();
    show();
}

void MentionPopup::WatchAnchorChain()
{
    for (const QPointer<QWidget>& widget : m_watched) {
        // The anchor's own filter comes from the constructor and must survive a rebuild of the
        // chain.
        if (widget && widget != m_anchor)
            widget->removeEventFilter(this);
    }
    m_watched.clear();
    if (!m_anchor)
        return;
    // Stops below the window: the popup is the window's child and travels with it.
    for (QWidget* widget = m_anchor->parentWidget(); widget && !widget->isWindow(); widget = widget->parentWidget()) {
        widget->installEventFilter(this);
        m_watched.emplace_back(widget);
    }
}

} // namespace velmor
