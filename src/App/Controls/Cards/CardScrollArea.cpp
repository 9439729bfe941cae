#include "App/Controls/Cards/CardScrollArea.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace velmor {

namespace {

// A line of a wheel or an arrow key, in pixels.
constexpr int SingleStep = 20;
// Room kept around a child that the focus brings into view.
constexpr int VisibleMargin = 50;

} // namespace

CardScrollArea::CardScrollArea(QWidget* parent)
    : QWidget(parent)
    , m_content(new QWidget(this))
{
    // A tab stop whose keys scroll, as a scroll area is.
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int CardScrollArea::heightForWidth(int width) const
{
    const int height = m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : -1;
    return height >= 0 ? height : m_content->sizeHint().height();
}

QSize CardScrollArea::sizeHint() const
{
    return m_content->sizeHint();
}

QScrollBar* CardScrollArea::Bar() const
{
    if (!m_bar) {
        auto* self = const_cast<CardScrollArea*>(this);
        m_bar = new QScrollBar(Qt::Vertical, self);
        m_bar->setObjectName(QStringLiteral("ScrollBar"));
        m_bar->setSingleStep(SingleStep);
        m_bar->setRange(0, m_range);
        m_bar->setPageStep(height());
        m_bar->setValue(m_offset);
        m_bar->hide();
        connect(m_bar, &QScrollBar::valueChanged, self, &CardScrollArea::ScrollTo);
    }
    return m_bar;
}

bool CardScrollArea::event(QEvent* event)
{
    // The content laid itself out again: place it anew, and when it now needs another
    // height (a composer grew), let the card measure again.
    if (event->type() == QEvent::LayoutRequest) {
        const int placed = m_placedHeight;
        Place();
        if (m_placedHeight != placed)
            updateGeometry();
    }
    return QWidget::event(event);
}

void CardScrollArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Place();
}

void CardScrollArea::Place()
{
    // The content gets the whole width, and at least the area's height.
    m_placedHeight = heightForWidth(width());
    const int contentHeight = std::max(height(), m_placedHeight);
    m_range = contentHeight - height();
    m_offset = std::clamp(m_offset, 0, m_range);
    m_content->setGeometry(0, -m_offset, width(), contentHeight);
    if (!m_bar && m_range <= 0)
        return;
    Bar();
    const QSignalBlocker quiet(m_bar);
    m_bar->setRange(0, m_range);
    m_bar->setPageStep(height());
    m_bar->setValue(m_offset);
    const int barWidth = m_bar->sizeHint().width();
    m_bar->setGeometry(width() - barWidth, 0, barWidth, height());
    m_bar->setVisible(m_range > 0);
    m_bar->raise();
}

void CardScrollArea::ScrollTo(int offset)
{
    offset = std::clamp(offset, 0, std::max(0, m_range));
    if (offset == m_offset)
        return;
    m_offset = offset;
    m_content->move(0, -m_offset);
    if (m_bar)
        m_bar->setValue(m_offset);
}

void CardScrollArea::wheelEvent(QWheelEvent* event)
{
    // Only an upright wheel, and only while there is somewhere to go: the bar takes it
    // when it moves, and leaves it for the diff when it cannot.
    const bool sideways = std::abs(event->angleDelta().x()) > std::abs(event->angleDelta().y());
    if (sideways || m_range <= 0) {
        event->ignore();
        return;
    }
    QCoreApplication::sendEvent(Bar(), event);
}

void CardScrollArea::keyPressEvent(QKeyEvent* event)
{
    if (m_range > 0 && event->matches(QKeySequence::MoveToPreviousPage))
        Bar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    else if (m_range > 0 && event->matches(QKeySequence::MoveToNextPage))
        Bar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    else if (m_range > 0 && event->key() == Qt::Key_Up)
        Bar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (m_range > 0 && event->key() == Qt::Key_Down)
        Bar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    else
        return QWidget::keyPressEvent(event);
    event->accept();
}

bool CardScrollArea::focusNextPrevChild(bool next)
{
    if (!QWidget::focusNextPrevChild(next))
        return false;
    if (const QWidget* focused = focusWidget(); focused && m_content->isAncestorOf(focused))
        EnsureVisible(*focused);
    return true;
}

void CardScrollArea::EnsureVisible(const QWidget& child)
{
    const int top = child.mapTo(m_content, QPoint(0, 0)).y();
    const int bottom = top + child.height() - 1;
    if (top >= m_offset && bottom < m_offset + height())
        return;
    const int marginTop = top - VisibleMargin;
    const int marginBottom = bottom + VisibleMargin;
    if (marginBottom - marginTop + 1 > height())
        ScrollTo((marginTop + marginBottom) / 2 - height() / 2);
    else if (marginBottom >= m_offset + height())
        ScrollTo(marginBottom - height() + 1);
    else
        ScrollTo(marginTop);
}

} // namespace velmor
