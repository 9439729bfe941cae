/*
 * Builds a column of widgets and binds each to a view model property by name. The constructor
 * creates and names the widgets, lays them out and then binds them; the text label, the edit and
 * the elided label share the Text property.
 */
#include "KitDemoView.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Binding/ItemsHost.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/Controls/Widgets/OneWayToggle.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmor::test {

namespace {

// Returns the widget with its own type, so that creating and naming fit into one member
// initializer.
template <typename T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Ignores its argument: the label is passed to BindText as both the bound view and the target, so
// each row binds to its own Name.
QWidget* MakeItemRow(QObject*)
{
    auto* row = Named(new QLabel, "DemoItem");
    BindText(row, row, QStringLiteral("Name"));
    return row;
}

} // namespace

KitDemoView::KitDemoView(QWidget* parent)
    : QWidget(parent)
    , m_label(Named(new QLabel, "DemoLabel"))
    , m_edit(Named(new QLineEdit, "DemoEdit"))
    , m_button(Named(new QPushButton(QStringLiteral("Run slowly")), "DemoButton"))
    , m_childName(Named(new QLabel, "DemoChildName"))
    , m_choices(Named(new QComboBox, "DemoChoices"))
    , m_toggle(Named(new OneWayToggle(QStringLiteral("Selected")), "DemoToggle"))
    , m_elided(Named(new ElidedLabel, "DemoElided"))
    , m_items(Named(new ItemsHost(&MakeItemRow), "DemoItems"))
{
    m_elided->setFixedWidth(ElidedWidth);

    auto* column = new QVBoxLayout(this);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_label, m_edit, m_button, m_childName, m_choices, m_toggle, m_elided, m_items})
        column->addWidget(widget, 0, Qt::AlignLeft);
    // Takes the spare height, which keeps the widgets together at the top.
    column->addStretch(1);

    BindText(this, m_label, QStringLiteral("Text"));
    BindText(this, m_edit, QStringLiteral("Text"));
    BindCommand(this, m_button, QStringLiteral("SlowCommand"));
    // The path goes through Child, which ReplaceChild can set to null.
    BindText(this, m_childName, QStringLiteral("Child.Name"), QStringLiteral("(no child)"));
    BindChoices(this, m_choices, QStringLiteral("Choices"), QStringLiteral("ChoiceIndex"));
    // The check state comes from IsSelected, while the command only raises ToggleCount.
    BindChecked(this, m_toggle, QStringLiteral("IsSelected"));
    BindCommand(this, m_toggle, QStringLiteral("ToggleCommand"));
    BindText(this, m_elided, QStringLiteral("Text"));
    BindItems(this, m_items, QStringLiteral("Items"));
}

} // namespace velmor::test
