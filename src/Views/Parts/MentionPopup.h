#pragma once

#include <QFrame>
#include <QPointer>

#include <vector>

class QListWidget;

namespace velmor {

// The list of people a mention may name, shown under a text box with the left edges
// aligned. It is a child of the text box's window rather than a pop-up window: a pop-up
// would take the keyboard from the text box and close at any click outside. Lying on the
// window, no card clips it; it follows the text box when that moves, and hides while the
// text box is hidden. Neither it nor its list takes the focus.
class MentionPopup : public QFrame
{
    Q_OBJECT

public:
    // The list's rows and the popup's width (at least MinimumWidth) are sized to the
    // candidates; `anchor` is the text box, which must outlive the popup's placing.
    explicit MentionPopup(QWidget* anchor);

    static constexpr int MinimumWidth = 200;

    QListWidget* List() const { return m_list; }
    bool IsOpen() const { return m_open; }
    // Opens or closes the popup; an open one shows whenever its text box shows.
    void SetOpen(bool open);
    // Fits the popup to its rows and puts it under the text box.
    void Place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Update();
    void WatchAnchorChain();

    QPointer<QWidget> m_anchor;
    QListWidget* m_list;
    bool m_open = false;
    // The text box and its ancestors, whose moves and resizes move the popup.
    std::vector<QPointer<QWidget>> m_watched;
};

} // namespace velmor
