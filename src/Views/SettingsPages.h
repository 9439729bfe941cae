#pragma once

#include <QWidget>

class QLineEdit;

namespace velmor {

class PathBinding;

// The settings pages of the General and Accounts slots. `view` is the SettingsView whose
// data context (the SettingsViewModel) the controls bind to; `slot` is the page's slot.
void BuildGeneralPage(QObject* view, QWidget* slot);
void BuildAccountsPage(QObject* view, QWidget* slot);

// Lets the pages' list values show as text (their labels); once per process.
void RegisterSettingsPageTypes();

// The text box writes its text to the path only when it loses focus (or Enter is
// pressed), not on every keystroke; the path's changes show at once.
PathBinding* BindTextOnEditingFinished(QObject* view, QLineEdit* edit, const QString& path);

// One connected account (its data context is an AccountItemViewModel): the badge, title
// and description, a progress bar while signing out, "Sign out", and the projects the
// inbox shows for it.
class AccountCard final : public QWidget
{
    Q_OBJECT

public:
    explicit AccountCard(QWidget* parent = nullptr);
};

} // namespace velmor
