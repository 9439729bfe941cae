#include "Views/CommitPickerView.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/LocalStyleSheet.h"
#include "App/Ui/ObjectListModel.h"
#include "App/ViewModels/CommitItemViewModel.h"
#include "Views/PickerRows.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmor {

namespace {

constexpr QStringView PickerStyles = uR"qss(
QLabel#ValidationText { color: @{InfoBarErrorIcon}; }
QLabel[styleClass~="heading"] { font-weight: 600; }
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
    m_commitList->setSelectionMode(QAbstractItemView::MultiSelection);
    m_commitList->setUniformItemSizes(true);
    m_commitList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rows = new RowTextModel("Subject", this);
    m_commitList->setModel(m_rows);
    m_delegate = new PickerRowDelegate(QStringLiteral("ShortId"), QStringLiteral("Subject"), this);
    m_delegate->Attach(m_commitList);
    dock->addWidget(m_commitList, 1);
    dock->addWidget(BuildBottom());

    Bind(this, QStringLiteral("Commits"), [this](const QVariant& value) {
        m_syncing = true;
        m_rows->setSourceModel(value.value<ObjectListModel*>());
        m_syncing = false;
        if (m_selectedBinding)
            ShowModelSelection(m_selectedBinding->Value());
    });
    BindSelection();
    LocalStyleSheet::Apply(this, PickerStyles.toString());
}

QWidget* CommitPickerView::BuildTop()
{
    auto* top = new QWidget(this);
    auto* stack = new QVBoxLayout(top);
    stack->setContentsMargins(0, 0, 0, 8);
    stack->setSpacing(4);
    auto* heading = new QLabel(tr("Revision or range"), top);
    heading->setProperty("styleClass", QStringLiteral("heading"));
    stack->addWidget(heading);

    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    m_revisionBox = new QLineEdit(top);
    m_revisionBox->setObjectName(QStringLiteral("RevisionBox"));
    m_revisionBox->setPlaceholderText(QStringLiteral("HEAD~3, main..feature, main...feature"));
    m_showButton = new QPushButton(tr("Show"), top);
    m_showButton->setObjectName(QStringLiteral("ShowButton"));
    row->addWidget(m_revisionBox, 1);
    row->addWidget(m_showButton);
    stack->addLayout(row);
    // Enter clicks "Show", which does nothing while the text names no revision.
    connect(m_revisionBox, &QLineEdit::returnPressed, m_showButton, &QPushButton::click);

    m_validationText = new QLabel(top);
    m_validationText->setObjectName(QStringLiteral("ValidationText"));
    m_validationText->setTextFormat(Qt::PlainText);
    m_validationText->setWordWrap(true);
    m_validationText->hide();
    stack->addWidget(m_validationText);

    BindText(this, m_revisionBox, QStringLiteral("RevisionText"));
    BindCommand(this, m_showButton, QStringLiteral("ShowRevisionCommand"));
    Bind(this, QStringLiteral("ValidationMessage"), [label = m_validationText](const QVariant& value) {
        label->setText(value.toString());
        label->setVisible(!value.isNull());
    });
    return top;
}

QWidget* CommitPickerView::BuildBottom()
{
    auto* bottom = new QWidget(this);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(6);
    auto* hint = new QLabel(tr("Select one commit, or two for a range."), bottom);
    auto* hintOpacity = new QGraphicsOpacityEffect(hint);
    hintOpacity->setOpacity(0.7);
    hint->setGraphicsEffect(hintOpacity);
    auto* loadOlder = new QPushButton(tr("Load older"), bottom);
    loadOlder->setObjectName(QStringLiteral("LoadOlderButton"));
    auto* showSelection = new QPushButton(tr("Show selection"), bottom);
    showSelection->setObjectName(QStringLiteral("ShowSelectionButton"));
    row->addWidget(hint, 1, Qt::AlignVCenter);
    row->addWidget(loadOlder);
    row->addWidget(showSelection);

    BindCommand(this, loadOlder, QStringLiteral("LoadMoreCommand"));
    Bind(this, QStringLiteral("HasMore"), [loadOlder](const QVariant& value) { loadOlder->setVisible(value.toBool()); }, false);
    BindCommand(this, showSelection, QStringLiteral("ShowSelectionCommand"));
    return bottom;
}

void CommitPickerView::BindSelection()
{
    m_selectedBinding = Bind(this, QStringLiteral("SelectedCommits"), [this](const QVariant& value) { ShowModelSelection(value); });
    connect(m_commitList->selectionModel(), &QItemSelectionModel::selectionChanged, this, &CommitPickerView::OnListSelectionChanged);
}

void CommitPickerView::OnListSelectionChanged()
{
    if (m_syncing || !m_selectedBinding)
        return;
    QList<CommitItemViewModel*> selected;
    for (const QModelIndex& index : m_commitList->selectionModel()->selectedRows()) {
        if (auto* row = qobject_cast<CommitItemViewModel*>(index.data(ObjectListModel::ObjectRole).value<QObject*>()))
            selected.append(row);
    }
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
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        const QModelIndex index = m_rows->index(row, 0);
        if (selected.contains(qobject_cast<CommitItemViewModel*>(index.data(ObjectListModel::ObjectRole).value<QObject*>())))
            selection.select(index, index);
    }
    m_syncing = true;
    m_commitList->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
}

} // namespace velmor
