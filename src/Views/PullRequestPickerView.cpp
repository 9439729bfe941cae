/*
 * Builds a picker from a query row, a list and a footer stacked in one column, and ties them by
 * property path to the data context. Text typed in the box travels through Query and
 * OpenQueryCommand, while a list row goes through OpenSelected to OpenCommand with the row's
 * object as the argument. The event filter keeps the two routes apart when Enter is pressed in the
 * list.
 */
#include "Views/PullRequestPickerView.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/LocalStyleSheet.h"
#include "App/Ui/ObjectListModel.h"
#include "App/ViewModels/PullRequestItemViewModel.h"
#include "App/ViewModels/PullRequestPickerViewModel.h"
#include "Views/PickerParts.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmor {

namespace {

// Matched by object name, so the bar made in BuildList must keep the name LoadingBar to get its
// 4-pixel height.
constexpr QStringView PickerStyles = uR"qss(
QProgressBar#LoadingBar { max-height: 4px; min-height: 4px; border: 0; }
)qss";

} // namespace

PullRequestPickerView::PullRequestPickerView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PullRequestPicker"));
    setFixedSize(560, 460);
    auto* dock = new QVBoxLayout(this);
    dock->setContentsMargins(0, 0, 0, 0);
    dock->setSpacing(0);
    dock->addWidget(BuildTop());
    // Only the list has a stretch factor, so it takes the height the query row and the footer
    // leave of the fixed 460 pixels.
    dock->addWidget(BuildList(), 1);
    dock->addWidget(BuildBottom());
    LocalStyleSheet::Apply(this, PickerStyles.toString());
}

QWidget* PullRequestPickerView::BuildTop()
{
    const PickerQuery query = BuildPickerQuery(this, tr("Pull request URL or number"), QStringLiteral("QueryBox"),
                                               QStringLiteral("254, or a pull request URL; empty for this branch's"), QStringLiteral("OpenButton"),
                                               tr("Open"), QStringLiteral("MessageText"));
    SetOpacity(query.Message, 0.8);
    BindText(this, query.Box, QStringLiteral("Query"));
    BindCommand(this, query.Button, QStringLiteral("OpenQueryCommand"));
    // The lambda copies the label pointer because the query struct is gone once BuildTop returns.
    // Visibility follows null and not emptiness: an empty string that is not null leaves the label
    // showing and taking up its space.
    Bind(this, QStringLiteral("Message"), [message = query.Message](const QVariant& value) {
        message->setText(value.toString());
        message->setVisible(!value.isNull());
    });
    return query.Panel;
}

QWidget* PullRequestPickerView::BuildList()
{
    // The list and the loading bar share one cell; the bar lies over the list's top.
    auto* panel = new QWidget(this);
    auto* cell = new QGridLayout(panel);
    cell->setContentsMargins(0, 0, 0, 0);
    m_pullRequestList = new QListView(panel);
    m_pullRequestList->setObjectName(QStringLiteral("PullRequestList"));
    m_pullRequestList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets the view measure one row and reuse the result, which holds only while the delegate
    // gives the rows the same height.
    m_pullRequestList->setUniformItemSizes(true);
    m_pullRequestList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rows = new RowTextModel("Title", this);
    m_pullRequestList->setModel(m_rows);
    m_delegate = new PickerRowDelegate(QStringLiteral("Number"), QStringLiteral("Title"), this);
    m_delegate->Attach(m_pullRequestList);
    m_pullRequestList->installEventFilter(this);
    connect(m_pullRequestList, &QAbstractItemView::doubleClicked, this, [this] { OpenSelected(); });

    // Made after the list under the same parent, which puts it above the list in the stacking
    // order; created earlier, it would be covered.
    m_loadingBar = new QProgressBar(panel);
    m_loadingBar->setObjectName(QStringLiteral("LoadingBar"));
    // An equal minimum and maximum of 0 makes Qt show a busy indicator instead of a percentage.
    m_loadingBar->setRange(0, 0);
    m_loadingBar->setTextVisible(false);
    m_loadingBar->hide();
    cell->addWidget(m_pullRequestList, 0, 0);
    cell->addWidget(m_loadingBar, 0, 0, Qt::AlignTop);

    // The list keeps m_rows as its model throughout and only the source behind it is swapped. A
    // value that holds no ObjectListModel arrives as a null source.
    Bind(this, QStringLiteral("Items"), [this](const QVariant& value) { m_rows->setSourceModel(value.value<ObjectListModel*>()); });
    Bind(this, QStringLiteral("IsLoading"), [this](const QVariant& value) { m_loadingBar->setVisible(value.toBool()); }, false);
    return panel;
}

QWidget* PullRequestPickerView::BuildBottom()
{
    auto* reload = new QPushButton(tr("Reload"));
    reload->setObjectName(QStringLiteral("ReloadButton"));
    QWidget* footer = BuildPickerFooter(this, tr("Open pull requests in this repository."), {reload});
    BindCommand(this, reload, QStringLiteral("LoadCommand"));
    return footer;
}

bool PullRequestPickerView::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the list is the list's, row or not: it never reaches "Open".
    if (watched == m_pullRequestList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Qt reports the main key as Key_Return and the keypad's as Key_Enter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OpenSelected();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Works from the selection, not from the double-clicked index, so both triggers share one path and
// rely on the row being selected already. The data context is read at each call, so a replaced
// picker is used at once, and a row object of another type is ignored.
void PullRequestPickerView::OpenSelected()
{
    auto* picker = qobject_cast<PullRequestPickerViewModel*>(DataContext(this));
    const QModelIndexList selected = m_pullRequestList->selectionModel()->selectedRows();
    if (!picker || selected.isEmpty())
        return;
    if (auto* row = qobject_cast<PullRequestItemViewModel*>(selected.first().data(ObjectListModel::ObjectRole).value<QObject*>()))
        picker->OpenCommand()->Execute(QVariant::fromValue(row));
}

} // namespace velmor
