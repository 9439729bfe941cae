/*
 * Creates the recurring widgets of the settings pages. The given parent owns each one, and the
 * caller still has to put it in a layout or a card. Functions that take a view also bind the
 * widget, so a page needs only the property path.
 */
#include "Views/SettingsPageParts.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/InfoBar.h"
#include "App/Controls/SettingsCard.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Controls/Widgets/ToggleSwitch.h"

#include <QComboBox>
#include <QLabel>

namespace velmor {

SettingsCard* SettingsPageCard(QWidget* parent, const QString& iconKey, const QString& header, const QString& description)
{
    auto* card = new SettingsCard(parent);
    card->SetIconKey(iconKey);
    card->SetHeader(header);
    card->SetDescription(description);
    return card;
}

QLabel* SettingsSectionHeading(const QString& text, QWidget* parent)
{
    auto* heading = new QLabel(text, parent);
    SetStyleClass(heading, QStringLiteral("section"), true);
    return heading;
}

QComboBox* SettingsChoiceBox(QObject* view, const QString& itemsPath, const QString& indexPath, const QString& accessibleName,
                             int minimumWidth, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setMinimumWidth(minimumWidth);
    box->setAccessibleName(accessibleName);
    // Items and index are bound by one call, so both paths must belong to the same data context.
    BindChoices(view, box, itemsPath, indexPath);
    return box;
}

ToggleSwitch* SettingsSwitch(QObject* view, const QString& path, const QString& accessibleName, QWidget* parent)
{
    auto* toggle = new ToggleSwitch(parent);
    toggle->setAccessibleName(accessibleName);
    // A null value reads as off.
    BindTwoWay(view, path, [toggle](const QVariant& value) { toggle->setChecked(value.toBool()); }, toggle, &ToggleSwitch::toggled);
    return toggle;
}

InfoBar* SettingsErrorBar(QObject* view, const QString& path, const QString& title, QWidget* parent)
{
    auto* error = new InfoBar(parent);
    error->SetSeverity(InfoBarSeverity::Error);
    error->SetTitle(title);
    // Keeps an empty bar from showing before the binding has delivered a text.
    error->hide();
    Bind(view, path, [error](const QVariant& value) {
        // The text is replaced even when the bar hides, so an old error cannot reappear with the
        // next one.
        const QString message = value.isNull() ? QString() : value.toString();
        error->SetMessage(message);
        error->setVisible(!message.isEmpty());
    });
    return error;
}

} // namespace velmor
