#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <vector>

class QScrollBar;

namespace velmor {

class RowTextArea;

// Keeps side-by-side text areas facing each other row for row: they scroll together on
// both axes, one shared vertical scroll bar stands for all of them (their own vertical bars
// stay hidden), and either every area shows a horizontal bar or none does, so that their
// viewports are equally tall and the same offset shows the same rows down to the end of the
// text. The diff panes use it, and so will the merge tool's three and four panes.
class PaneScrollSync : public QObject
{
    Q_OBJECT

public:
    // `shared` is the bar the areas share; it must outlive the helper's use of it.
    explicit PaneScrollSync(QScrollBar& shared, QObject* parent = nullptr);

    // Synchronises these areas from now on (earlier ones are let go).
    void SetPanes(const std::vector<RowTextArea*>& panes);
    const std::vector<QPointer<RowTextArea>>& Panes() const { return m_panes; }
    QScrollBar& SharedBar() const { return m_shared; }

    // Sets the offset on every area (and the shared bar).
    void ScrollTo(QPoint offset);

signals:
    // An area scrolled (by the user, a key, a jump or the shared bar); all now show the
    // same offset.
    void Scrolled();

private:
    void Follow(RowTextArea* source);
    void UpdateRanges();
    void UpdateHorizontalBars();

    QScrollBar& m_shared;
    std::vector<QPointer<RowTextArea>> m_panes;
    std::vector<QMetaObject::Connection> m_connections;
    // Set while offsets are being copied, so that the copies do not echo back.
    bool m_syncing = false;
};

} // namespace velmor
