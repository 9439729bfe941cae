#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace velmor {

// The title bar and frame of a window that draws its own: pressing on the caption area
// (anywhere not marked interactive) moves the window through the window system, a double
// click there maximises or restores it, and pressing within Edge pixels of a border of a
// window that is neither maximised nor full screen resizes it there.
class WindowChrome final : public QObject
{
    Q_OBJECT

public:
    static constexpr int Edge = 6;

    explicit WindowChrome(QWidget* window);
    ~WindowChrome() override;

    // Input on `widget` and inside it goes to its controls, not to moving the window.
    static void MarkInteractive(QWidget* widget, bool interactive = true);
    // `widget` or one of its ancestors below `area` is marked interactive.
    static bool IsInteractive(const QWidget* widget, const QWidget* area);

    // The title bar: presses on it or on unmarked elements inside it drag the window.
    void SetCaptionArea(QWidget* area);
    // Off (a frame the window system draws): neither the caption nor the edges act.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }

    // The window's edges under a point in window coordinates, or none.
    static Qt::Edges EdgesAt(QPoint point, QSize size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool OnCaptionPress(QWidget* target, QPoint globalPosition);
    bool OnEdgePress(QWidget* target, QPoint globalPosition);
    void ToggleMaximized();

    QWidget* m_window;
    QPointer<QWidget> m_captionArea;
    bool m_enabled = true;
};

} // namespace velmor
