#pragma once

#include <QString>

class QComboBox;
class QLabel;
class QObject;
class QWidget;

namespace velmor {

class InfoBar;
class SettingsCard;
class ToggleSwitch;

// The pieces the settings pages are made of.

// A card with the icon resource `iconKey`, its header and description; the page sets
// its content.
SettingsCard* SettingsPageCard(QWidget* parent, const QString& iconKey, const QString& header, const QString& description);

// A bold heading above a group of cards.
QLabel* SettingsSectionHeading(const QString& text, QWidget* parent);

// A combo box of the texts at `itemsPath` whose selected index is bound both ways to
// `indexPath`.
QComboBox* SettingsChoiceBox(QObject* view, const QString& itemsPath, const QString& indexPath, const QString& accessibleName,
                             int minimumWidth, QWidget* parent);

// An on/off switch checked both ways with the bool at `path`.
ToggleSwitch* SettingsSwitch(QObject* view, const QString& path, const QString& accessibleName, QWidget* parent);

// An error bar titled `title` that shows the text at `path` while it is neither null nor
// empty.
InfoBar* SettingsErrorBar(QObject* view, const QString& path, const QString& title, QWidget* parent);

} // namespace velmor
