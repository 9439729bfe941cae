/*
 * Shows the summary as a framed list with one row per item of the bound Summary list. The page
 * hands SummaryRowView to an ItemsHost, which uses it to make the rows; each row binds its labels
 * and its button to its own data context, while the page binds the list and its own visibility.
 */
#include "Views/SetupSummaryPage.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Binding/ItemsHost.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "Views/SetupBindings.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmor {

namespace {

// One SetupSummaryRow, with a divider on top (the first row's too).
QWidget* SummaryRowView(QObject*)
{
    // Made without a parent, as the host that calls this function places it. A QFrame, because the
    // window's style sheet matches rows as QFrame.
    auto* row = new QFrame();
    row->setObjectName(QStringLiteral("SummaryRow"));
    SetStyleClass(row, QStringLiteral("row"), true);
    SetStyleClass(row, QStringLiteral("next"), true);
    row->setMinimumHeight(56);
    auto* name = new QLabel(row);
    name->setObjectName(QStringLiteral("SummaryName"));
    SetStyleClass(name, QStringLiteral("rowTitle"), true);
    auto* value = new QLabel(row);
    value->setObjectName(QStringLiteral("SummaryValue"));
    SetStyleClass(value, QStringLiteral("secondary"), true);
    value->setWordWrap(true);
    auto* change = new QPushButton(QStringLiteral("Change"), row);
    change->setObjectName(QStringLiteral("SummaryChange"));
    SetStyleClass(change, QStringLiteral("quiet"), true);
    // Keeps Enter for the window's primary button, also in a row made after the window last
    // cleared this flag.
    change->setAutoDefault(false);
    change->setMinimumHeight(30);

    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(18, 12, 18, 12);
    grid->setHorizontalSpacing(0);
    grid->setColumnMinimumWidth(0, 140);
    grid->setColumnStretch(1, 1);
    // Column 2 stays empty and is the 12-pixel gap before the button in column 3.
    grid->setColumnMinimumWidth(2, 12);
    grid->addWidget(name, 0, 0, Qt::AlignVCenter);
    grid->addWidget(value, 0, 1, Qt::AlignVCenter);
    grid->addWidget(change, 0, 3, Qt::AlignVCenter);

    BindText(row, name, QStringLiteral("Name"));
    BindText(row, value, QStringLiteral("Value"));
    BindCommand(row, change, QStringLiteral("ChangeCommand"));
    return row;
}

} // namespace

SetupSummaryPage::SetupSummaryPage(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("SummaryStep"));
    SetStyleClass(this, QStringLiteral("group"), true);
    auto* rows = new ItemsHost(&SummaryRowView, ItemsHost::Arrangement::Vertical, this);
    rows->layout()->setSpacing(0);
    auto* stack = new QVBoxLayout(this);
    // One pixel at the left, right and bottom, but none at the top, where the first row brings its
    // own divider.
    stack->setContentsMargins(1, 0, 1, 1);
    stack->addWidget(rows);
    BindItems(this, rows, QStringLiteral("Summary"));
    BindShownWhen(this, this, QStringLiteral("IsSummary"));
}

} // namespace velmor
