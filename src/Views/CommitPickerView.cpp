/*
 * Lays out the commit picker with a query panel on top, the commit list in the middle and a footer
 * with buttons, and binds them to the data context. The selection goes both ways: a change in the
 * list is written to SelectedCommits, and a change of that property selects the matching rows. The
 * two directions share m_syncing, which stops one side's change from coming back as an echo.
 */
#include "Views/CommitPickerView.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/LocalStyleSheet.h"
#include "App/Ui/ObjectListModel.h"
#include "App/ViewModels/CommitItemViewModel.h"
#include "Views/PickerParts.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmor {

namespace {

constexpr QStringView PickerStyles = uR"qss(
QLabel#ValidationText { color: @{InfoBarErrorIcon}; }
)qss";

} // namespace

CommitPickerView::CommitPickerView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CommitPicker"));
    setFixedSize(520, 460);
    auto* dock = new QVBoxLayout(this);
    dock->setContentsMargins(0, 0, 0, 0);
    dock->setSpacing(0);
    dock->addWidget(BuildTop());

    m_commitList = new QListView(this);
    m_commitList->setObjectName(QStringLiteral("PickerCommitList"));
    // In this mode a click toggles a row and leaves the others as they are, so a second commit for
    // a range needs no modifier key.
    m_commitList->setSelectionMode(QAbstractItemView::MultiSelection);
    m_commitList->setUniformItemSizes(true);
    m_commitList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rows = new RowTextModel("Subject", this);
    m_commitList->setModel(m_rows);
    m_delegate = new PickerRowDelegate(QStringLiteral("ShortId"), QStringLiteral("Subject"), this);
    m_delegate->Attach(m_commitList);
    dock->addWidget(m_commitList, 1);
    dock->addWidget(BuildBottom());

    // Exchanging the rows can change the list's selection, and the flag keeps that from being
    // written to the model as if the user had chosen it. Afterwards the model's selection is shown
    // on the new rows. The null check covers a value that arrives before BindSelection has set the
    // binding.
    Bind(this, QStringLiteral("Commits"), [this](const QVariant& value) {
        m_syncing = true;
        m_rows->setSourceModel(value.value<ObjectListModel*>());
        m_syncing = false;
        if (m_selectedBinding)
            ShowModelSelection(m_selectedBinding->Value());
    });
    // Must follow setModel: the view creates its selection model there, and BindSelection connects
    // to it.
    BindSelection();
    LocalStyleSheet::Apply(this, PickerStyles.toString());
}

QWidget* CommitPickerView::BuildTop()
{
    const PickerQuery query = BuildPickerQuery(this, tr("Revision or range"), QStringLiteral("RevisionBox"),
                                               QStringLiteral("HEAD~3, main..feature, main...feature"), QStringLiteral("ShowButton"), tr("Show"),
                                               QStringLiteral("ValidationText"));
    m_revisionBox = query.Box;
    m_showButton = query.Button;
    m_validationText = query.Message;
    BindText(this, m_revisionBox, QStringLiteral("RevisionText"));
    BindCommand(this, m_showButton, QStringLiteral("ShowRevisionCommand"));
    // Visibility depends on the value being null, not on the text being empty.
    Bind(this, QStringLiteral("ValidationMessage"), [label = m_validationText](const QVariant& value) {
        label->setText(value.toString());
        label->setVisible(!value.isNull());
    });
    return query.Panel;
}

QWidget* CommitPickerView::BuildBottom()
{
    auto* loadOlder = new QPushButton(tr("Load older"));
    loadOlder->setObjectName(QStringLiteral("LoadOlderButton"));
    auto* showSelection = new QPushButton(tr("Show selection"));
    showSelection->setObjectName(QStringLiteral("ShowSelectionButton"));
    QWidget* footer = BuildPickerFooter(this, tr("Select one commit, or two for a range."), {loadOlder, showSelection});
    BindCommand(this, loadOlder, QStringLiteral("LoadMoreCommand"));
    Bind(this, QStringLiteral("HasMore"), [loadOlder](const QVariant& value) { loadOlder->setVisible(value.toBool()); }, false);
    BindCommand(this, showSelection, QStringLiteral("ShowSelectionCommand"));
    return footer;
}

void CommitPickerView::BindSelection()
{
    m_selectedBinding = Bind(this, QStringLiteral("SelectedCommits"), [this](const QVariant& value) { ShowModelSelection(value); });
    connect(m_commitList->selectionModel(), &QItemSelectionModel::selectionChanged, this, &CommitPickerView::OnListSelectionChanged);
}

void CommitPickerView::OnListSelectionChanged()
{
    // Skips changes made by ShowModelSelection or by an exchange of the rows, which do not come
    // from the user.
    if (m_syncing || !m_selectedBinding)
        return;
    QList<CommitItemViewModel*> selected;
    for (const QModelIndex& index : m_commitList->selectionModel()->selectedRows()) {
        if (auto* row = qobject_cast<CommitItemViewModel*>(index.data(ObjectListModel::ObjectRole).value<QObject*>()))
            selected.append(row);
    }
    // If the write makes the binding report the new value at once, ShowModelSelection returns
    // early instead of reselecting rows in the middle of the user's change.
    m_syncing = true;
    m_selectedBinding->Write(QVariant::fromValue(selected));
    m_syncing = false;
}

void CommitPickerView::ShowModelSelection(const QVariant& value)
{
    if (m_syncing)
        return;
    const QList<CommitItemViewModel*> selected = value.value<QList<CommitItemViewModel*>>();
    QItemSelection selection;
    // Goes through the rows rather than the selected commits, so a commit without a row is left
    // out. With rows A, B and C and a model selection of B and X, only row 1 is selected.
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        const QModelIndex index = m_rows->index(row, 0);
        if (selected.contains(qobject_cast<CommitItemViewModel*>(index.data(ObjectListModel::ObjectRole).value<QObject*>())))
            selection.select(index, index);
    }
    m_syncing = true;
    // One ClearAndSelect replaces the whole selection, so rows the model no longer names are
    // deselected in the same step. An empty value clears the list.
    m_commitList->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
}

} // namespace velmor
