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

    // Opens below the anchor, left edges aligned; above it when there is no room below,
    // and moved left as needed to stay on the anchor's screen.
    void ShowAt(QWidget* anchor);
    QWidget* Anchor() const { return m_anchor; }

signals:
    void Closed();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> m_anchor;
};

} // namespace velmor
