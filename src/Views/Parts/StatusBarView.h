#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;

namespace velmor {

// The thin bar at the bottom of a document (data context: the active document): how many
// files changed, the compared file's encodings and line endings, an update badge whose
// slot only the KDE shell turns on, and the key hints the main window writes.
class StatusBarView : public QWidget
{
    Q_OBJECT

public:
    explicit StatusBarView(QWidget* parent = nullptr);

    // Shows the hints joined by four blanks; replaces the whole line.
    void SetHints(const QStringList& hints);
    const QStringList& Hints() const { return m_hints; }

    // The update slot shows only once this is set.
    bool ShowsUpdates() const { return m_showsUpdates; }
    void SetShowsUpdates(bool shows);

    QLabel* FileSummaryText() const { return m_fileSummaryText; }
    QLabel* EncodingText() const { return m_encodingText; }
    QWidget* UpdateSlot() const { return m_updateSlot; }
    QPushButton* UpdateBadge() const { return m_updateBadge; }
    QLabel* ShortcutHints() const { return m_shortcutHints; }

private:
    // The badge reads the window model's updates, through the document's `Window`.
    void BindUpdateBadge();

    QLabel* m_fileSummaryText;
    QLabel* m_encodingText;
    QWidget* m_updateSlot;
    QPushButton* m_updateBadge;
    QLabel* m_shortcutHints;
    QStringList m_hints;
    bool m_showsUpdates = false;
};

} // namespace velmor
