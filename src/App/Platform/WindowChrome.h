#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace velmor {

// The title bar and frame of a window that draws its own: pressing on a caption area
// (anywhere in it not marked interactive) moves the window through the window system, a
// double click there maximises or restores it, and pressing within Edge pixels of a border
// of a window that is neither maximised nor full screen resizes it there. Caption areas
// are marked (a look may have several: title rows, empty strips) or set as the one title
// bar; the nearest mark above a pressed widget decides whether it drags.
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
    // Presses on `widget` or on its unmarked children drag the window.
    static void MarkCaptionArea(QWidget* widget, bool caption = true);
    static bool IsCaptionArea(const QWidget* widget);

    // The title bar: presses on it or on unmarked elements inside it drag the window.
    void SetCaptionArea(QWidget* area);
    // Whether a press on `widget` moves the window: the nearest of it and its ancestors
    // that is marked (or is the title bar) is a caption area.
    bool DragsWindow(const QWidget* widget) const;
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
