#pragma once

#include "App/Commands/AppCommandId.h"

#include <QMenuBar>
#include <QVariant>

#include <optional>

class QAction;
class QMenu;

namespace velmor {

// The KDE look's menu bar (data context: the MainWindowViewModel): File, View, Go, Review,
// Settings and Help, drawn by the window rather than the desktop. Every item runs a
// command it reaches by path; an item whose path cannot be read does nothing. A gesture
// text follows the item's text after a tab, but the keys themselves belong to the
// window's bindings, so no item has a shortcut of its own.
class KdeMenuBar final : public QMenuBar
{
    Q_OBJECT

public:
    explicit KdeMenuBar(QWidget* parent = nullptr);

    // Items whose click the shell handles itself.
    QAction* CollapseUnchangedItem() const { return m_collapseUnchanged; }
    QAction* NextChangeItem() const { return m_nextChange; }
    QAction* PreviousChangeItem() const { return m_previousChange; }
    QMenu* ReviewMenu() const { return m_review; }

    // An access-key text from a header written with "_" before its access key ("__" for
    // a literal "_"): "_" becomes "&", and a literal "&" is doubled so that it shows.
    static QString AccessText(const QString& header);
    // What an item shows: its text without access-key marks, before any gesture text.
    static QString ShownText(const QString& text);
    // The gesture text after the item's tab, or an empty string.
    static QString GestureText(const QString& text);

private:
    QMenu* AddMenu(const QString& header);
    // An item that runs the command at `path` with `parameter`; its gesture text is the
    // KDE look's first gesture of `gesture` when one is given.
    QAction* AddItem(QMenu* menu, const QString& header, const QString& path, QVariant parameter = QVariant(),
                     std::optional<AppCommandId> gesture = std::nullopt);
    // Shown while the flag at `path` is true, and when it cannot be read.
    void ShowWhile(QAction* item, const QString& path);

    void BuildFileMenu();
    void BuildViewMenu();
    void BuildGoMenu();
    void BuildReviewMenu();
    void BuildSettingsAndHelpMenus();

    QAction* m_collapseUnchanged = nullptr;
    QAction* m_nextChange = nullptr;
    QAction* m_previousChange = nullptr;
    QMenu* m_review = nullptr;
};

} // namespace velmor
