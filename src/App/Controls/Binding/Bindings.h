#pragma once

#include "App/Controls/Binding/PathBinding.h"

#include <QString>
#include <QVariant>

#include <functional>

class QAbstractButton;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace velmor {

class ElidedLabel;
class ItemsHost;

// Views bind to their view model by member names, never by calling it. A view declares
// its bindings once (usually in its constructor) and gets a data context later:
//
//     BindText(this, m_title, "Title");
//     BindCommand(this, m_refresh, "RefreshCommand");
//     ...
//     SetDataContext(view, viewModel);
//
// Each binding belongs to the `view` given when it was declared, reads that view's data
// context, and goes with the view. Paths are dotted ("Child.Name"): every hop is followed
// as it changes, and the fallback shows while a hop is null.

// Points every binding of `view` at `source`; null drops them from the old source, so the
// source may then be deleted.
void SetDataContext(QObject* view, QObject* source);
QObject* DataContext(const QObject* view);
// Calls `handler` with the new data context after every change of the view's data context,
// once its bindings read it; the connection goes with `context`.
void OnDataContextChanged(QObject* view, QObject* context, std::function<void(QObject*)> handler);

// One way: calls `setter` with the path's value now and after every change.
PathBinding* Bind(QObject* view, const QString& path, PathBinding::Setter setter, QVariant fallback = QVariant());

// Both ways: as Bind, and each emission of `changed` by `widget` writes its value back.
// Neither direction echoes: the value written does not come back into the widget, and
// the setter's own change of the widget is not written.
template <typename Widget, typename Signal>
PathBinding* BindTwoWay(QObject* view, const QString& path, PathBinding::Setter setter, Widget* widget, Signal changed,
                        QVariant fallback = QVariant())
{
    PathBinding* binding = Bind(view, path, std::move(setter), std::move(fallback));
    QObject::connect(widget, changed, binding, [binding](const auto& value) { binding->Write(QVariant::fromValue(value)); });
    return binding;
}

// The button runs the command at `path` (a `velmor::Command*`) with `parameter`, and is
// enabled only while the command can run (which an asynchronous command cannot while it
// runs).
void BindCommand(QObject* view, QAbstractButton* button, const QString& path, QVariant parameter = QVariant());
// The same for a menu item, except that an item without a command (its path cannot be read)
// stays enabled and does nothing when clicked.
void BindCommand(QObject* view, QAction* item, const QString& path, QVariant parameter = QVariant());

// Adds `className` to the widget's "styleClass" list while the path's value is true and
// takes it out otherwise, then polishes the widget again so that the style sheet's
// class rules apply.
void BindClass(QObject* view, QWidget* widget, const QString& path, const QString& className);

// Text from outside (names, titles, messages) is never read as markup: bound labels show
// plain text.
void BindText(QObject* view, QLabel* label, const QString& path, const QString& fallback = QString());
void BindText(QObject* view, ElidedLabel* label, const QString& path, const QString& fallback = QString());
// Two ways: what the user types is written back as it is typed.
void BindText(QObject* view, QLineEdit* edit, const QString& path);
// The widget's tool tip and accessible name; a tip shows its text as it is, never as
// markup.
void BindToolTip(QObject* view, QWidget* widget, const QString& path);
// A tip that shows `text` as it is: Qt reads a tip that looks like markup as rich text.
QString PlainToolTip(const QString& text);

// One way: the view model decides the state; clicks go to a command.
void BindChecked(QObject* view, QAbstractButton* button, const QString& path);

// The combo box shows the texts at `itemsPath` (a QStringList) and selects the index at
// `indexPath` both ways. Refilling the list keeps the view model's index: the refill is
// never written back.
void BindChoices(QObject* view, QComboBox* combo, const QString& itemsPath, const QString& indexPath);

// The host shows one row view per object of the ObjectListModel at `path`.
void BindItems(QObject* view, ItemsHost* host, const QString& path);

} // namespace velmor
