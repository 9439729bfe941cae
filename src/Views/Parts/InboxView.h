#pragma once

#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QWidget>

#include <optional>
#include <vector>

class QKeyEvent;
class QScrollArea;
class QVBoxLayout;

namespace velmor {

class InboxRowButton;
class ObjectListModel;
class VirtualItemsHost;

// The inbox page (data context: an InboxViewModel): a sidebar with the five sections and
// their counts, the settings entry and the accounts; beside it the section title, the
// account filter, the sort order, the refresh button, the error and sign-in bars, a
// progress bar and the pull requests grouped by day, or the empty-state text, and a note
// about the rows the account filter hides.
//
// Up, Down, Home and End move between the rows when a row, or nothing in particular, has
// the keyboard focus; they are seen before the focused control (an application event
// filter, installed while the view is shown in a window). Each time the view model
// replaces its rows, the focus returns to the row of the same pull request, or to the
// first row. Only the rows near the scrolled part have widgets.
class InboxView final : public QWidget
{
    Q_OBJECT

public:
    explicit InboxView(QWidget* parent = nullptr);
    ~InboxView() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    bool event(QEvent* event) override;

private:
    QWidget* BuildSidebar();
    QWidget* BuildSectionEntry(const QString& name, const QString& text, const QString& flag, int section, const QString& icon,
                               const QString& count, bool accent);
    QWidget* BuildSettingsEntry();
    QWidget* BuildContent();
    QWidget* BuildHeader();
    QWidget* BuildBars();
    QWidget* BuildBody();
    QWidget* BuildHiddenByFilterRow();

    void ShowAccounts(const QVariantList& accounts);
    void ShowGroups(const QVariantList& groups);
    void OpenSettings();

    // Joins the window the view is shown in, or leaves it (hidden, moved or gone).
    void UpdateWindow();
    // The row navigation; whether the key was used.
    bool OnWindowKeyDown(QKeyEvent* event);
    void OnRowGotFocus(InboxRowButton* row);
    void FocusAfterRebuild();
    // The position of the focused row in the list; none when no row has the focus.
    std::optional<int> FocusedRowIndex() const;
    // The focused widget of the view's window; none without a window.
    QWidget* FocusedElement() const;
    // Nothing, the window or this view has the focus.
    bool IsWindowItself(const QWidget* focused) const;
    // Scrolls the row at `index` into view and gives it the focus.
    void MoveFocusTo(int index);

    QPointer<QWidget> m_window;
    // The address of the row that last had the focus (absent until one had it, and for a
    // row without one).
    std::optional<QUrl> m_rememberedUrl;
    QWidget* m_accountsList = nullptr;
    QVBoxLayout* m_accountsLayout = nullptr;
    QScrollArea* m_scroll = nullptr;
    ObjectListModel* m_entries = nullptr;
    VirtualItemsHost* m_rows = nullptr;
};

} // namespace velmor
