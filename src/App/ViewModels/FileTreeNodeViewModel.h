#pragma once

#include "App/Ui/ObjectListModel.h"
#include "App/Ui/ObservableObject.h"
#include "App/ViewModels/FileItemViewModel.h"

#include <QString>

#include <vector>

namespace velmor {

// One row of a document's file list: a file, or in the tree form a folder whose chain of
// single-folder children is compacted into one row ("src/app/core"). Nodes are made anew
// by every rebuild of the list.
class FileTreeNodeViewModel final : public ObservableObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name CONSTANT)
    Q_PROPERTY(velmor::FileItemViewModel* File READ File CONSTANT)
    Q_PROPERTY(velmor::ObjectListModel* Children READ Children CONSTANT)
    Q_PROPERTY(bool IsExpanded READ IsExpanded WRITE SetIsExpanded NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsFolder READ IsFolder CONSTANT)

public:
    // A folder; it owns its children.
    FileTreeNodeViewModel(QString name, std::vector<FileTreeNodeViewModel*> children, QObject* parent = nullptr);
    // A file row; it has no children.
    FileTreeNodeViewModel(QString name, FileItemViewModel* file, QObject* parent = nullptr);

    const QString& Name() const { return m_name; }
    FileItemViewModel* File() const { return m_file; }
    // Made on first read: file rows are many and nobody asks for their empty list.
    ObjectListModel* Children() const;
    int ChildCount() const { return m_children ? m_children->Count() : 0; }
    FileTreeNodeViewModel* ChildAt(int index) const { return m_children->At<FileTreeNodeViewModel>(index); }
    bool IsFolder() const { return m_file == nullptr; }
    bool IsExpanded() const { return m_isExpanded; }
    void SetIsExpanded(bool expanded) { SetField(m_isExpanded, expanded, "IsExpanded"); }

    // The file items under this node, depth-first: its own file, then each child's.
    std::vector<FileItemViewModel*> Files() const;
    void AppendFiles(std::vector<FileItemViewModel*>& files) const;

    // The root rows for `items`: full paths in ordinal order, or (`asTree`) the folder
    // tree with folders first and single-folder chains compacted. The caller owns them.
    static std::vector<FileTreeNodeViewModel*> Build(const std::vector<FileItemViewModel*>& items, bool asTree);
    // Folders before files, then by name (ordinal); stable.
    static void Order(std::vector<FileTreeNodeViewModel*>& nodes);
    // A file node as it is; a folder as a new node named after its chain of single-folder
    // children ("a/b/c"), holding the last one's children ordered and compacted. The new
    // node takes those children over; `node` and its chain are left empty for the caller
    // to delete.
    static FileTreeNodeViewModel* Compact(FileTreeNodeViewModel* node);
    // The first node, depth-first in order, whose file is `item`.
    static FileTreeNodeViewModel* FindNode(const ObjectListModel& nodes, const FileItemViewModel* item);

private:
    QString m_name;
    FileItemViewModel* m_file = nullptr;
    mutable ObjectListModel* m_children = nullptr;
    bool m_isExpanded = true;
};

} // namespace velmor
