/*
 * Copies one scroll offset to every pane and to the shared bar. A pane's own scrolling comes in
 * through Follow, a move of the shared bar through the lambda in the constructor, and both end in
 * ScrollTo. While m_syncing is set, the signals raised by the copying are dropped. Range changes
 * take another path, which refits the shared bar and the horizontal bars. Deleted panes turn null
 * in m_panes and are skipped.
 */
#include "App/Controls/Text/PaneScrollSync.h"

#include "App/Controls/Text/RowTextArea.h"

#include <QScopeGuard>
#include <QScrollBar>

#include <algorithm>

namespace velmor {

PaneScrollSync::PaneScrollSync(QScrollBar& shared, QObject* parent)
    : QObject(parent)
    , m_shared(shared)
{
    m_shared.setOrientation(Qt::Vertical);
    connect(&m_shared, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_syncing || m_panes.empty() || !m_panes.front())
            return;
        // The shared bar knows only the vertical offset, so the horizontal one is taken from the
        // first pane.
        ScrollTo(QPoint(m_panes.front()->ScrollOffset().x(), value));
    });
}

void PaneScrollSync::SetPanes(const std::vector<RowTextArea*>& panes)
{
    // Without this, a pane that is no longer in the set would go on scrolling the others.
    for (const QMetaObject::Connection& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    m_panes.assign(panes.begin(), panes.end());
    for (RowTextArea* pane : panes) {
        pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_connections.push_back(connect(pane, &RowTextArea::ScrollOffsetChanged, this, [this, pane] { Follow(pane); }));
        m_connections.push_back(connect(pane->verticalScrollBar(), &QScrollBar::rangeChanged, this, &PaneScrollSync::UpdateRanges));
        m_connections.push_back(
            connect(pane->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &PaneScrollSync::UpdateHorizontalBars));
    }
    // Comes first because a horizontal bar takes height from a viewport, which can change the
    // vertical ranges read next.
    UpdateHorizontalBars();
    UpdateRanges();
}

void PaneScrollSync::ScrollTo(QPoint offset)
{
    {
        m_syncing = true;
        const auto clear = qScopeGuard([this] { m_syncing = false; });
        for (const QPointer<RowTextArea>& pane : m_panes) {
            if (pane)
                pane->SetScrollOffset(offset);
        }
        m_shared.setValue(offset.y());
    }
    // Emitted once the flag is clear, so a slot that scrolls a pane is followed as usual.
    emit Scrolled();
}

void PaneScrollSync::Follow(RowTextArea* source)
{
    if (m_syncing)
        return;
    ScrollTo(source->ScrollOffset());
}

void PaneScrollSync::UpdateRanges()
{
    int maximum = 0;
    int page = 1;
    int step = 1;
    for (const QPointer<RowTextArea>& pane : m_panes) {
        if (!pane)
            continue;
        const QScrollBar& bar = *pane->verticalScrollBar();
        // The longest pane decides: maxima of 300 and 320 give 320.
        maximum = std::max(maximum, bar.maximum());
        page = std::max(page, bar.pageStep());
        step = std::max(step, bar.singleStep());
    }
    // Changing the range can clamp the bar's value and emit valueChanged, which must not scroll
    // the panes.
    m_syncing = true;
    const auto clear = qScopeGuard([this] { m_syncing = false; });
    m_shared.setRange(0, maximum);
    m_shared.setPageStep(page);
    m_shared.setSingleStep(step);
    m_shared.setVisible(maximum > 0);
    // Set after the range, since setValue clamps to it.
    if (!m_panes.empty() && m_panes.front())
        m_shared.setValue(m_panes.front()->ScrollOffset().y());
}

void PaneScrollSync::UpdateHorizontalBars()
{
    // A bar on one area only would make its viewport shorter than the others'.
    const bool any = std::any_of(m_panes.begin(), m_panes.end(), [](const QPointer<RowTextArea>& pane) {
        return pane && pane->horizontalScrollBar()->maximum() > 0;
    });
    for (const QPointer<RowTextArea>& pane : m_panes) {
        if (pane)
            pane->setHorizontalScrollBarPolicy(any ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    }
}

} // namespace velmor
