#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QSet>

#include <vector>

namespace velmor {

class FileItemViewModel;
class FileTreeNodeViewModel;
class ObjectListModel;

// The rows of a document's file list as an item model: the root rows are the nodes of a
// list (`FileListViewModel::Nodes`), each folder's rows its `Children`. One column; a
// row's internal pointer is its node.
//
// Signals: a reset, insert, remove or move of the root list or of any folder's children
// is passed on as the same change under that folder's index. A change of a file item's
// members (viewed, counts, marks) is a `dataChanged` of its row; a change of a folder
// node's `IsExpanded` is `ExpandedChanged`. Rows keep the order of the lists; the model
// never sorts.
class FileTreeModel final : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role
    {
        // The row's FileTreeNodeViewModel (a QObject*).
        NodeRole = Qt::UserRole + 1,
    };

    explicit FileTreeModel(QObject* parent = nullptr);
    ~FileTreeModel() override;

    // The root list (none: no rows). The model follows it until it is replaced or gone.
    void SetNodes(ObjectListModel* nodes);
    ObjectListModel* Nodes() const { return m_nodes; }

    // The node of an index of this model, or null.
    static FileTreeNodeViewModel* NodeAt(const QModelIndex& index);
    // The index of a node shown by the model; invalid when it is not.
    QModelIndex IndexOf(const FileTreeNodeViewModel* node) const;
    // Whether any root row is a folder.
    bool HasFolders() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    // DisplayRole and AccessibleTextRole: the node's Name; NodeRole: the node.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    // A folder node's IsExpanded changed.
    void ExpandedChanged(const QModelIndex& index, bool expanded);

private:
    struct Place
    {
        FileTreeNodeViewModel* Parent = nullptr;
        int Row = 0;
    };

    // Where each node sits, and the subscriptions to the lists and nodes; made anew after
    // every change of a list.
    void Index();
    // Forgets every subscription (a new root list).
    void Disconnect();
    // Marks an object as subscribed until it is destroyed; false when it already was.
    bool StartWatching(QObject* object);
    void IndexList(ObjectListModel& list, FileTreeNodeViewModel* parent);
    void Subscribe(ObjectListModel& list, FileTreeNodeViewModel* parent);
    void Watch(FileTreeNodeViewModel* node);
    QModelIndex ParentIndex(FileTreeNodeViewModel* parent) const;

    ObjectListModel* m_nodes = nullptr;
    QHash<const FileTreeNodeViewModel*, Place> m_places;
    // The file node that shows each file item now.
    QHash<const FileItemViewModel*, const FileTreeNodeViewModel*> m_fileNodes;
    // The lists, folder nodes and file items this model is subscribed to.
    QSet<QObject*> m_watched;
    QMetaObject::Connection m_rootGone;
    bool m_resetting = false;
};

} // namespace velmor
