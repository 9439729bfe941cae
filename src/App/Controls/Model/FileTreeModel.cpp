/*
 * Presents nested lists of nodes to Qt views as one tree and repeats the lists' changes as its
 * own. Rows and counts are read straight from the lists, while parent and IndexOf answer from
 * m_places, a table that Index rebuilds by walking down from the root. The same walk subscribes to
 * the lists, folder nodes and file items it meets. Inserts, removals and moves keep a fixed order:
 * the begin call uses the old places, Index renews them, and the end call lets views query the
 * result.
 */
#include "App/Controls/Model/FileTreeModel.h"

#include "App/Ui/ObjectListModel.h"
#include "App/ViewModels/FileItemViewModel.h"
#include "App/ViewModels/FileTreeNodeViewModel.h"

namespace velmor {

FileTreeModel::FileTreeModel(QObject* parent)
    : QAbstractItemModel(parent)
{
}

FileTreeModel::~FileTreeModel()
{
    // The subscribed lambdas use members that are destroyed before the QObject base would drop the
    // connections, so they are cut here first.
    Disconnect();
}

void FileTreeModel::SetNodes(ObjectListModel* nodes)
{
    if (m_nodes == nodes)
        return;
    beginResetModel();
    Disconnect();
    QObject::disconnect(m_rootGone);
    m_nodes = nodes;
    if (nodes) {
        // Connected before Index subscribes to the list, so this handler runs ahead of the one
        // StartWatching adds. It leaves an empty model instead of a pointer to a destroyed list.
        m_rootGone = connect(nodes, &QObject::destroyed, this, [this] {
            beginResetModel();
            Disconnect();
            m_nodes = nullptr;
            m_places.clear();
            endResetModel();
        });
    }
    Index();
    endResetModel();
}

FileTreeNodeViewModel* FileTreeModel::NodeAt(const QModelIndex& index)
{
    return index.isValid() ? static_cast<FileTreeNodeViewModel*>(index.internalPointer()) : nullptr;
}

QModelIndex FileTreeModel::IndexOf(const FileTreeNodeViewModel* node) const
{
    // Looks the pointer up without dereferencing it, so null or a node that has left the tree
    // simply gives an invalid index.
    const auto found = m_places.constFind(node);
    if (found == m_places.constEnd())
        return {};
    return createIndex(found->Row, 0, const_cast<FileTreeNodeViewModel*>(node));
}

bool FileTreeModel::HasFolders() const
{
    if (!m_nodes)
        return false;
    // Root rows are enough: children are indexed only below folders, so a nested folder implies
    // one at the root.
    for (QObject* row : m_nodes->Rows()) {
        if (static_cast<FileTreeNodeViewModel*>(row)->IsFolder())
            return true;
    }
    return false;
}

QModelIndex FileTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid()) {
        if (!m_nodes || row >= m_nodes->Count())
            return {};
        return createIndex(row, 0, m_nodes->At(row));
    }
    const FileTreeNodeViewModel* node = NodeAt(parent);
    if (!node || row >= node->ChildCount())
        return {};
    return createIndex(row, 0, node->ChildAt(row));
}

QModelIndex FileTreeModel::parent(const QModelIndex& child) const
{
    const auto found = m_places.constFind(NodeAt(child));
    // A root row has a place but a null Parent, and its parent is the invalid index, as Qt expects
    // of top-level items.
    if (found == m_places.constEnd() || !found->Parent)
        return {};
    return ParentIndex(found->Parent);
}

int FileTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return m_nodes ? m_nodes->Count() : 0;
    // By Qt's convention only column 0 has children.
    if (parent.column() != 0)
        return 0;
    const FileTreeNodeViewModel* node = NodeAt(parent);
    return node ? node->ChildCount() : 0;
}

int FileTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool FileTreeModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant FileTreeModel::data(const QModelIndex& index, int role) const
{
    FileTreeNodeViewModel* node = NodeAt(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return node->Name();
    case NodeRole:
        // Stored as a plain QObject*, so a reader must take that type out of the variant.
        return QVariant::fromValue(static_cast<QObject*>(node));
    default:
        return {};
    }
}

Qt::ItemFlags FileTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Tells views not to ask for children; an empty folder gets the flag too, until it has rows.
    if (NodeAt(index)->ChildCount() == 0)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

QHash<int, QByteArray> FileTreeModel::roleNames() const
{
    // Starts from Qt's default names, so that roles such as "display" stay available beside
    // "node".
    QHash<int, QByteArray> names = QAbstractItemModel::roleNames();
    names.insert(NodeRole, QByteArrayLiteral("node"));
    return names;
}

void FileTreeModel::Disconnect()
{
    // Removes all connections from these objects to this model, including the destroyed handlers,
    // so m_watched has to be emptied with them.
    for (QObject* watched : std::as_const(m_watched))
        QObject::disconnect(watched, nullptr, this, nullptr);
    m_watched.clear();
}

bool FileTreeModel::StartWatching(QObject* object)
{
    if (m_watched.contains(object))
        return false;
    m_watched.insert(object);
    // Without this, a new object allocated at the same address would pass for a subscribed one and
    // its changes would be missed. The pointer serves only as a key here.
    connect(object, &QObject::destroyed, this, [this](QObject* gone) { m_watched.remove(gone); });
    return true;
}

void FileTreeModel::Index()
{
    // m_watched is kept, so that a rebuild connects only objects that are new since the last walk.
    m_places.clear();
    m_fileNodes.clear();
    if (!m_nodes)
        return;
    IndexList(*m_nodes, nullptr);
}

void FileTreeModel::IndexList(ObjectListModel& list, FileTreeNodeViewModel* parent)
{
    // Subscribing once per list matters: a second set of connections would call beginInsertRows
    // twice for one insert.
    if (StartWatching(&list))
        Subscribe(list, parent);
    const std::vector<QObject*>& rows = list.Rows();
    for (size_t row = 0; row < rows.size(); ++row) {
        auto* node = static_cast<FileTreeNodeViewModel*>(rows[row]);
        // Children are indexed after their folder, with the folder as Parent, so parent can climb
        // one level per lookup.
        m_places.insert(node, Place{parent, static_cast<int>(row)});
        Watch(node);
        if (!node->IsFolder())
            m_fileNodes.insert(node->File(), node);
        // A file node's list of children is made only when read; it has none.
        if (node->IsFolder())
            IndexList(*node->Children(), node);
    }
}

void FileTreeModel::Subscribe(ObjectListModel& list, FileTreeNodeViewModel* parent)
{
    // Each change of a list is passed on under its folder's index, read before the change
    // from the places that still hold; the places are made anew once it is done.
    auto parentIndex = [this, parent] { return ParentIndex(parent); };
    connect(&list, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // The flag pairs one beginResetModel with one endResetModel even when the resets of two
        // lists overlap.
        if (!m_resetting) {
            m_resetting = true;
            beginResetModel();
        }
    });
    connect(&list, &QAbstractItemModel::modelReset, this, [this] {
        if (!m_resetting)
            return;
        Index();
        m_resetting = false;
        endResetModel();
    });
    connect(&list, &QAbstractItemModel::rowsAboutToBeInserted, this,
                                    [this, parentIndex](const QModelIndex&, int first, int last) { beginInsertRows(parentIndex(), first, last); });
    connect(&list, &QAbstractItemModel::rowsInserted, this, [this] {
        // Must precede endInsertRows, which emits rowsInserted: views then ask for the parents of
        // the new rows, and the rows after them have shifted.
        Index();
        endInsertRows();
    });
    connect(&list, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                                    [this, parentIndex](const QModelIndex&, int first, int last) { beginRemoveRows(parentIndex(), first, last); });
    connect(&list, &QAbstractItemModel::rowsRemoved, this, [this] {
        // Removed nodes leave m_places before views are told, so IndexOf no longer finds them.
        Index();
        endRemoveRows();
    });
    connect(&list, &QAbstractItemModel::rowsAboutToBeMoved, this,
                                    [this, parentIndex](const QModelIndex&, int first, int last, const QModelIndex&, int destination) {
                                        // Rows move within one list, so source and destination
                                        // share a parent. The destination is passed on unchanged,
                                        // as both signals count it in rows before the move.
                                        const QModelIndex folder = parentIndex();
                                        beginMoveRows(folder, first, last, folder, destination);
                                    });
    connect(&list, &QAbstractItemModel::rowsMoved, this, [this] {
        Index();
        endMoveRows();
    });
}

void FileTreeModel::Watch(FileTreeNodeViewModel* node)
{
    // Each object is watched once for its life: a rebuild of the list makes new folder
    // nodes but keeps the file items, so a filter key connects nothing new for its files.
    if (node->IsFolder()) {
        if (!StartWatching(node))
            return;
        connect(node, &ObservableObject::PropertyChanged, this, [this, node](const QString& name) {
            const QModelIndex index = IndexOf(node);
            // An empty name is treated as a change that may include IsExpanded. A folder no longer
            // in the tree has no index and emits nothing.
            if (index.isValid() && (name.isEmpty() || name == u"IsExpanded"))
                emit ExpandedChanged(index, node->IsExpanded());
        });
        return;
    }
    FileItemViewModel* file = node->File();
    if (!StartWatching(file))
        return;
    connect(file, &ObservableObject::PropertyChanged, this, [this, file] {
        // The node is looked up at the time of the change, because a rebuild may have given the
        // file another node since the connection was made. A file with no node now yields an
        // invalid index.
        const QModelIndex index = IndexOf(m_fileNodes.value(file));
        if (index.isValid())
            emit dataChanged(index, index);
    });
}

QModelIndex FileTreeModel::ParentIndex(FileTreeNodeViewModel* parent) const
{
    return parent ? IndexOf(parent) : QModelIndex();
}

} // namespace velmor
