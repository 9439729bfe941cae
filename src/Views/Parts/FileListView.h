#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QTreeView;

namespace velmor {

class FileRowDelegate;
class FileTreeModel;
class PathBinding;

// The changed files of the active document (its data context): a header with the review
// progress of a pull request, the filter box, and the files as a tree or a flat list.
// Everything the user does flows back through the bindings: the filter text, the selected
// node, each folder's expanded state and each file's viewed mark. The view reads its rows
// from the nodes and holds no state of its own.
class FileListView final : public QWidget
{
    Q_OBJECT

public:
    explicit FileListView(QWidget* parent = nullptr);
    ~FileListView() override;

    QLineEdit* FilterBox() const { return m_filterBox; }
    QTreeView* FileTree() const { return m_fileTree; }
    FileTreeModel* Model() const { return m_model; }
    FileRowDelegate* RowDelegate() const { return m_delegate; }

private:
    QWidget* BuildHeader();
    void BuildTree();
    // After the rows were made anew: folders open as their nodes say, and the selected
    // node's row is selected.
    void OnRowsReset();
    void ApplyExpansion(const QModelIndex& parent);
    void ShowSelectedNode(QObject* node);
    void OnSelectionChanged();

    QLabel* m_progressText = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLineEdit* m_filterBox = nullptr;
    QTreeView* m_fileTree = nullptr;
    FileTreeModel* m_model = nullptr;
    FileRowDelegate* m_delegate = nullptr;
    PathBinding* m_selectedNode = nullptr;
    // Set while the view itself changes the tree, so that the change is not written back.
    bool m_applying = false;
};

} // namespace velmor
