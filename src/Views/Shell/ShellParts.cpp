/*
 * Creates the containers and icon buttons that the shells are assembled from, and connects an
 * update pill to a shell's model through bindings made on the shell.
 */
#include "Views/Shell/ShellParts.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Widgets/StyleClass.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace velmor {

QWidget* ShellPlace(const QString& name, QWidget* parent)
{
    auto* place = new QWidget(parent);
    place->setObjectName(name);
    // Without this attribute a plain container may not paint the background and border that a
    // style sheet gives it by name.
    place->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return place;
}

QPushButton* ShellIconButton(const QString& name, const QString& styleClass, Geometry geometry, const QString& geometryKey, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    SetStyleClass(button, styleClass, true);
    auto* icon = new Icon(button);
    // The geometry wins over the key, so the key is ignored when both are given.
    if (geometry)
        icon->SetData(std::move(geometry));
    else
        icon->SetDataKey(geometryKey);
    icon->SetForegroundKey(QStringLiteral("TextPrimaryBrush"));
    icon->setFixedSize(16, 16);
    // The icon covers the middle of the button, so mouse events must pass through it to reach the
    // button.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(icon, 0, Qt::AlignCenter);
    return button;
}

void BindUpdatePill(QWidget* shell, QPushButton* pill)
{
    // Keeps the pill hidden from the start, until the binding reports an update.
    pill->hide();
    Bind(shell, QStringLiteral("Updates.IsUpdateAvailable"), [pill](const QVariant& value) { pill->setVisible(value.toBool()); }, false);
    Bind(shell, QStringLiteral("Updates.BadgeText"), [pill](const QVariant& value) { pill->setText(value.toString()); }, QString());
    BindToolTip(shell, pill, QStringLiteral("Updates.AvailableTitle"));
    BindCommand(shell, pill, QStringLiteral("OpenUpdateSettingsCommand"));
}

} // namespace velmor
