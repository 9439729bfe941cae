#pragma once

#include <QStringList>
#include <QWidget>

namespace velmor {

// The status bar below a document's diff; its data context is the active document. What
// the main window calls of it is here; the bar's own content fills it.
class StatusBarView : public QWidget
{
    Q_OBJECT

public:
    explicit StatusBarView(QWidget* parent = nullptr);

    // Shows the key hints joined by four blanks.
    void SetHints(const QStringList& hints);
    const QStringList& Hints() const { return m_hints; }

    // The update slot shows only once this is set.
    bool ShowsUpdates() const { return m_showsUpdates; }
    void SetShowsUpdates(bool shows);

private:
    QStringList m_hints;
    bool m_showsUpdates = false;
};

} // namespace velmor
