/*
 * Builds one settings row from the values of the struct: title and explanation stacked in the
 * column that takes the spare width, and a switch after it. Make hands the empty explanation label
 * back through its reference parameter, so the caller can set or bind its text afterwards.
 */
#include "Views/SetupOptionRow.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Icon.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Controls/Widgets/ToggleSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmor {

QFrame* SetupOptionRow::Make(QObject* view, QWidget* parent, QLabel*& explanation, Icon* icon) const
{
    auto* row = new QFrame(parent);
    SetStyleClass(row, QStringLiteral("row"), true);
    SetStyleClass(row, QStringLiteral("next"), Next);
    row->setMinimumHeight(MinimumHeight);

    auto* title = new QLabel(Title, row);
    title->setTextFormat(Qt::PlainText);
    SetStyleClass(title, QStringLiteral("rowTitle"), true);
    explanation = new QLabel(row);
    explanation->setTextFormat(Qt::PlainText);
    SetStyleClass(explanation, QStringLiteral("caption"), true);
    explanation->setWordWrap(true);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(title);
    texts->addWidget(explanation);

    auto* toggle = new ToggleSwitch(row);
    toggle->setObjectName(SwitchName);
    toggle->setAccessibleName(Title);
    // The member drives the switch through setChecked, and the switch's toggled signal carries a
    // user's change the other way.
    BindTwoWay(view, Bound, [toggle](const QVariant& value) { toggle->setChecked(value.toBool()); }, toggle, &QAbstractButton::toggled,
               false);

    auto* columns = new QHBoxLayout(row);
    columns->setContentsMargins(18, VerticalPadding, 18, VerticalPadding);
    columns->setSpacing(16);
    if (icon) {
        // The row owns the icon from here on, so a caller may create it without a parent.
        icon->setParent(row);
        columns->addWidget(icon, 0, Qt::AlignVCenter);
    }
    columns->addLayout(texts, 1);
    columns->addWidget(toggle, 0, Qt::AlignVCenter);
    return row;
}

} // namespace velmor
