/*
 * Shows the changed files as a tree under a header, and keeps the widgets and the bound nodes in
 * step in both directions. New nodes reset the model, after which OnRowsReset puts back the
 * folders' expansion and the selected row. In the other direction, the tree's expanded, collapsed
 * and selection signals write the user's change to the node or the binding. Both directions share
 * m_applying: it is set around changes the view makes itself, and the handlers that write back
 * return at once while it is set.
 */
#include "Views/Parts/FileListView.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/LocalStyleSheet.h"
#include "App/Controls/Model/FileTreeModel.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Ui/ObjectListModel.h"
#include "App/ViewModels/FileTreeNodeViewModel.h"
#include "Views/Parts/FileRowDelegate.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <utility>

namespace velmor {

namespace {

// The view's own rules. The tree lies on the page's layer, without a frame of its own.
constexpr QStringView FileListStyles = uR"qss(
QLabel#FilesTitle { font-size: 13px; font-weight: 600; }
QLabel#ReviewProgressText { font-size: 13px; }
QLineEdit#FilterBox { font-size: 13px; }
QProgressBar#ReviewProgressBar {
    min-height: 4px; max-height: 4px; border: 0; border-radius: 2px; background: @{ControlFillBrush};
}
QProgressBar#ReviewProgressBar::chunk { border-radius: 2px; background: @{AccentBrush}; }
QTreeView#FileTree {
    border: 0; background: transparent;
    selection-background-color: @{SelectionFillBrush}; selection-color: @{TextPrimaryBrush};
}
)qss";

// The fraction's steps on the bar.
constexpr int ProgressSteps = 1000;

} // namespace

FileListView::FileListView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FileListView"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 10, 6, 6);
    root->setSpacing(0);
    // The tree first: the header's bindings reach its delegate.
    BuildTree();
    root->addWidget(BuildHeader());
    // The stretch factor gives the tree the height that the header leaves over.
    root->addWidget(m_fileTree, 1);
    LocalStyleSheet::Apply(this, FileListStyles.toString());
}

FileListView::~FileListView() = default;

// Builds the title row, the progress bar and the filter box, then binds them. BuildTree must have
// run before, since a callback here uses the delegate and the tree.
QWidget* FileListView::BuildHeader()
{
    auto* header = new QWidget(this);
    auto* stack = new QVBoxLayout(header);
    stack->setContentsMargins(10, 0, 10, 8);
    stack->setSpacing(8);

    auto* titleRow = new QGridLayout();
    titleRow->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("Files"), header);
    title->setObjectName(QStringLiteral("FilesTitle"));
    m_progressText = new QLabel(header);
    m_progressText->setObjectName(QStringLiteral("ReviewProgressText"));
    // Plain text keeps Qt from reading a bound value that looks like markup as rich text.
    m_progressText->setTextFormat(Qt::PlainText);
    SetStyleClass(m_progressText, QStringLiteral("secondary"), true);
    titleRow->addWidget(title, 0, 0, Qt::AlignVCenter);
    titleRow->addWidget(m_progressText, 0, 1, Qt::AlignVCenter);
    // The title's column takes the spare width, which pushes the progress text to the right edge.
    titleRow->setColumnStretch(0, 1);
    stack->addLayout(titleRow);

    m_progressBar = new QProgressBar(header);
    m_progressBar->setObjectName(QStringLiteral("ReviewProgressBar"));
    m_progressBar->setRange(0, ProgressSteps);
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedHeight(4);
    stack->addWidget(m_progressBar);

    m_filterBox = new QLineEdit(header);
    m_filterBox->setObjectName(QStringLiteral("FilterBox"));
    m_filterBox->setPlaceholderText(QStringLiteral("Filter files"));
    m_filterBox->setAccessibleName(QStringLiteral("Filter files"));
    m_filterBox->setClearButtonEnabled(false);
    stack->addWidget(m_filterBox);

    BindText(this, m_progressText, QStringLiteral("Files.ReviewProgress"));
    Bind(this, QStringLiteral("Files.ReviewFraction"), [bar = m_progressBar](const QVariant& value) {
        // A fraction of 0.375 becomes step 375. The clamp matters because QProgressBar ignores a
        // value outside its range: 1.2 would leave the bar where it was instead of filling it.
        bar->setValue(qRound(std::clamp(value.toDouble(), 0.0, 1.0) * ProgressSteps));
    }, 0.0);
    Bind(this, QStringLiteral("CanMarkViewed"), [this](const QVariant& value) {
        const bool can = value.toBool();
        m_progressText->setVisible(can);
        m_progressBar->setVisible(can);
        m_delegate->SetCanMarkViewed(can);
        // The flag on the delegate is not a change of the model, so the tree would not repaint its
        // rows by itself.
        m_fileTree->viewport()->update();
    }, false);
    BindText(this, m_filterBox, QStringLiteral("Files.Filter"));
    return header;
}

// Creates the tree, its model and its delegate, and connects them. The order matters: the model is
// set before the signals are connected, and the bindings that fill the model come last.
void FileListView::BuildTree()
{
    m_fileTree = new QTreeView(this);
    m_fileTree->setObjectName(QStringLiteral("FileTree"));
    m_fileTree->setHeaderHidden(true);
    // Every row is as high as the first: the tree lays out 50,000 rows without asking each.
    m_fileTree->setUniformRowHeights(true);
    m_fileTree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_fileTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_fileTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fileTree->setFrameShape(QFrame::NoFrame);
    m_fileTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_model = new FileTreeModel(this);
    m_fileTree->setModel(m_model);
    m_delegate = new FileRowDelegate(this);
    m_delegate->Attach(m_fileTree);

    // Connected after setModel, so this slot runs after the tree's own reset. That reset drops the
    // expanded state and would otherwise undo what OnRowsReset applies.
    connect(m_model, &QAbstractItemModel::modelReset, this, &FileListView::OnRowsReset);
    connect(m_model, &FileTreeModel::ExpandedChanged, this, [this](const QModelIndex& index, bool expanded) {
        // setExpanded emits the tree's expanded or collapsed signal; the flag keeps that echo from
        // being written to the node it came from.
        m_applying = true;
        m_fileTree->setExpanded(index, expanded);
        m_applying = false;
    });
    const auto writeExpanded = [this](const QModelIndex& index, bool expanded) {
        if (m_applying)
            return;
        if (FileTreeNodeViewModel* node = FileTreeModel::NodeAt(index))
            node->SetIsExpanded(expanded);
    };
    connect(m_fileTree, &QTreeView::expanded, this, [writeExpanded](const QModelIndex& index) { writeExpanded(index, true); });
    connect(m_fileTree, &QTreeView::collapsed, this, [writeExpanded](const QModelIndex& index) { writeExpanded(index, false); });
    // setModel gives the tree a new selection model, so this connection has to follow it and would
    // be lost if the model were set again.
    connect(m_fileTree->selectionModel(), &QItemSelectionModel::selectionChanged, this, &FileListView::OnSelectionChanged);

    Bind(this, QStringLiteral("Files.Nodes"), [this](const QVariant& value) {
        // A value that holds no ObjectListModel arrives here as null.
        m_model->SetNodes(qobject_cast<ObjectListModel*>(ObjectFromVariant(value)));
    });
    m_selectedNode = Bind(this, QStringLiteral("Files.SelectedNode"), [this](const QVariant& value) { ShowSelectedNode(ObjectFromVariant(value)); });
}

void FileListView::OnRowsReset()
{
    // The flag is lowered again before ShowSelectedNode, which raises and lowers it itself. It is
    // a plain bool and does not nest: a call made in between would leave it false for the rest of
    // the block.
    m_applying = true;
    // A flat list has no folders, so its rows need no space for an expander.
    m_fileTree->setRootIsDecorated(m_model->HasFolders());
    ApplyExpansion(QModelIndex());
    m_applying = false;
    // The binding is null until BuildTree's last statement has finished; a reset before that has
    // no selection to restore.
    if (m_selectedNode)
        ShowSelectedNode(ObjectFromVariant(m_selectedNode->Value()));
}

// Walks the rows below `parent` depth first; an invalid index stands for the top level. Files are
// skipped, as they have nothing to expand.
void FileListView::ApplyExpansion(const QModelIndex& parent)
{
    const int rows = m_model->rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = m_model->index(row, 0, parent);
        const FileTreeNodeViewModel* node = FileTreeModel::NodeAt(index);
        if (!node->IsFolder())
            continue;
        m_fileTree->setExpanded(index, node->IsExpanded());
        // Goes down into closed folders too, so that a folder inside one already has its right
        // state when the outer one is opened.
        ApplyExpansion(index);
    }
}

void FileListView::ShowSelectedNode(QObject* node)
{
    const QModelIndex index = m_model->IndexOf(qobject_cast<FileTreeNodeViewModel*>(node));
    QItemSelectionModel* selection = m_fileTree->selectionModel();
    // Nothing to do when the row is already both current and selected, or when there is neither a
    // row to show nor a current one. Being current is not enough, as a row can be current without
    // being selected.
    if (selection->currentIndex() == index && (!index.isValid() || selection->isSelected(index)))
        return;
    m_applying = true;
    if (index.isValid()) {
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Besides scrolling, QTreeView opens closed folders above the row, here with m_applying
        // set.
        m_fileTree->scrollTo(index);
    } else {
        // Clears the current index along with the selection, so a later call without a row meets
        // the early return above.
        selection->clear();
    }
    m_applying = false;
}

// Passes the user's choice of a row to the binding. Changes made by ShowSelectedNode are held back
// by m_applying.
void FileListView::OnSelectionChanged()
{
    if (m_applying || !m_selectedNode)
        return;
    const QModelIndexList selected = m_fileTree->selectionModel()->selectedIndexes();
    // A selection emptied by new rows is not the user's choice.
    if (selected.isEmpty())
        return;
    // Single selection allows one row at most, so the first index is enough to find the node.
    m_selectedNode->Write(QVariant::fromValue(FileTreeModel::NodeAt(selected.first())));
}

} // namespace velmor
