#pragma once

#include <QFrame>
#include <QPointer>

namespace velmor {

// A small pop-up panel shown at an anchor widget (a menu-like choice, a short form). It
// is a Qt::Popup: a click outside it or Escape closes it, and it takes the keyboard
// while open.
class Flyout final : public QFrame
{
    Q_OBJECT

public:
    explicit Flyout(QWidget* parent = nullptr);

    // Which edges of the flyout and its anchor line up.
    enum class Edge
    {
        Left,
        Right,
    };

    // Opens below the anchor, the given edges aligned; above it when there is no room
    // below, and moved sideways as needed to stay on the anchor's screen.
    void ShowAt(QWidget* anchor, Edge edge = Edge::Left);
    QWidget* Anchor() const { return m_anchor; }

signals:
    void Opened();
    void Closed();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> m_anchor;
};

} // namespace velmor
