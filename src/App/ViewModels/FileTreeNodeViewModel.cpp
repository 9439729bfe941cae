/*
 * Turns a flat list of file items into the rows of a file list, either flat or as a folder tree.
 * Build sorts the items by path, then makes one row per item or first assembles a PendingNode
 * tree, which MakeCompacted walks from the top down, ordering each level and joining folder chains
 * before it creates a row. Order and Compact apply the same rules to rows that already exist, and
 * both routes compare through OrderedBefore. Files and FindNode walk the finished rows
 * depth-first.
 */
#include "App/ViewModels/FileTreeNodeViewModel.h"

#include <QHash>

#include <algorithm>
#include <memory>

namespace velmor {

namespace {

// A template because it serves both PendingNode and FileTreeNodeViewModel; it needs just IsFolder
// and Name. Names compare by character code, so "Zoo" comes before "alpha".
template <typename Node>
bool OrderedBefore(const Node& a, const Node& b)
{
    if (a.IsFolder() != b.IsFolder())
        return a.IsFolder();
    return a.Name() < b.Name();
}

// The tree as Build assembles it, before any row object exists: rows are made once, from
// the ordered and compacted shape.
struct PendingNode
{
    QString NodeName;
    FileItemViewModel* Item = nullptr;
    // Held by pointer so that the nodes stay where they are while this vector grows or is sorted;
    // FolderByName keeps bare pointers to them.
    std::vector<std::unique_ptr<PendingNode>> Children;
    QHash<QString, PendingNode*> FolderByName; // the first child folder of each name

    const QString& Name() const { return NodeName; }
    bool IsFolder() const { return Item == nullptr; }

    PendingNode* Folder(const QString& name)
    {
        // For a new name, operator[] inserts a null entry. The reference to it is filled in below,
        // so the next lookup of that name finds the same folder.
        PendingNode*& folder = FolderByName[name];
        if (!folder) {
            Children.push_back(std::make_unique<PendingNode>(PendingNode{name, nullptr, {}, {}}));
            folder = Children.back().get();
        }
        return folder;
    }
};

void OrderPending(std::vector<std::unique_ptr<PendingNode>>& nodes)
{
    std::stable_sort(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) { return OrderedBefore(*a, *b); });
}

// Makes the row for a pending node and, by recursion, for everything below it. With only
// "src/app/a.cpp" and "src/app/b.cpp", "src" has the single child folder "app", so the result is
// one folder row "src/app" with two file rows.
FileTreeNodeViewModel* MakeCompacted(PendingNode& node)
{
    if (!node.IsFolder())
        return new FileTreeNodeViewModel(node.NodeName, node.Item);
    QString name = node.NodeName;
    PendingNode* last = &node;
    // A single child that is a file ends the chain: "src/a.cpp" alone stays a folder "src" holding
    // "a.cpp".
    while (last->Children.size() == 1 && last->Children.front()->IsFolder()) {
        last = last->Children.front().get();
        name += QLatin1Char('/') + last->NodeName;
    }
    std::vector<std::unique_ptr<PendingNode>>& children = last->Children;
    // Only the last folder's children need ordering, since each folder skipped on the way had just
    // one child.
    OrderPending(children);
    std::vector<FileTreeNodeViewModel*> rows;
    rows.reserve(children.size());
    for (const auto& child : children)
        rows.push_back(MakeCompacted(*child));
    return new FileTreeNodeViewModel(std::move(name), std::move(rows));
}

std::vector<QObject*> AsObjects(const std::vector<FileTreeNodeViewModel*>& nodes)
{
    return std::vector<QObject*>(nodes.begin(), nodes.end());
}

} // namespace

FileTreeNodeViewModel::FileTreeNodeViewModel(QString name, std::vector<FileTreeNodeViewModel*> children, QObject* parent)
    : ObservableObject(parent)
    , m_name(std::move(name))
{
    // Without children no list model is made, and ChildCount reports 0 for the missing one.
    if (!children.empty())
        Children()->Reset(AsObjects(children));
}

FileTreeNodeViewModel::FileTreeNodeViewModel(QString name, FileItemViewModel* file, QObject* parent)
    : ObservableObject(parent)
    , m_name(std::move(name))
    , m_file(file)
{
}

ObjectListModel* FileTreeNodeViewModel::Children() const
{
    // Creating the list changes only the mutable cache, but its parent must be a non-const object,
    // hence the cast.
    if (!m_children)
        m_children = new ObjectListModel(const_cast<FileTreeNodeViewModel*>(this));
    return m_children;
}

std::vector<FileItemViewModel*> FileTreeNodeViewModel::Files() const
{
    std::vector<FileItemViewModel*> files;
    AppendFiles(files);
    return files;
}

void FileTreeNodeViewModel::AppendFiles(std::vector<FileItemViewModel*>& files) const
{
    if (m_file)
        files.push_back(m_file);
    // ChildCount is 0 while there is no list model, which keeps ChildAt from going through a null
    // pointer.
    for (int i = 0; i < ChildCount(); ++i)
        ChildAt(i)->AppendFiles(files);
}

std::vector<FileTreeNodeViewModel*> FileTreeNodeViewModel::Build(const std::vector<FileItemViewModel*>& items, bool asTree)
{
    std::vector<FileItemViewModel*> sorted = items;
    // Stable, so items with equal paths keep the order in which they were passed in.
    std::stable_sort(sorted.begin(), sorted.end(), [](const FileItemViewModel* a, const FileItemViewModel* b) { return a->Path() < b->Path(); });
    std::vector<FileTreeNodeViewModel*> roots;
    if (!asTree) {
        roots.reserve(sorted.size());
        for (FileItemViewModel* item : sorted)
            roots.push_back(new FileTreeNodeViewModel(item->Path(), item));
        return roots;
    }
    // Stands above the top level and never becomes a row itself, so it is not compacted either.
    PendingNode root;
    for (FileItemViewModel* item : sorted) {
        // Empty segments are kept: "a//b" has a folder named "".
        const QStringList segments = item->Path().split(QLatin1Char('/'));
        PendingNode* folder = &root;
        // Stops before the last segment, which is the file's own name: "a/b/c.txt" walks through
        // folders "a" and "b" and then adds "c.txt". A path without a slash goes straight under
        // the root.
        for (qsizetype i = 0; i + 1 < segments.size(); ++i)
            folder = folder->Folder(segments[i]);
        folder->Children.push_back(std::make_unique<PendingNode>(PendingNode{segments.back(), item, {}, {}}));
    }
    // Orders the top level only; MakeCompacted orders the levels below.
    OrderPending(root.Children);
    roots.reserve(root.Children.size());
    for (const auto& child : root.Children)
        roots.push_back(MakeCompacted(*child));
    return roots;
}

void FileTreeNodeViewModel::Order(std::vector<FileTreeNodeViewModel*>& nodes)
{
    std::stable_sort(nodes.begin(), nodes.end(), [](const FileTreeNodeViewModel* a, const FileTreeNodeViewModel* b) { return OrderedBefore(*a, *b); });
}

FileTreeNodeViewModel* FileTreeNodeViewModel::Compact(FileTreeNodeViewModel* node)
{
    if (!node->IsFolder())
        return node;
    QString name = node->Name();
    FileTreeNodeViewModel* last = node;
    while (last->ChildCount() == 1 && last->ChildAt(0)->IsFolder()) {
        last = last->ChildAt(0);
        name += QLatin1Char('/') + last->Name();
    }
    std::vector<FileTreeNodeViewModel*> children;
    // The children must leave the old list before they are handed to the new node, or two lists
    // would hold the same rows.
    for (QObject* child : last->Children()->TakeAll())
        children.push_back(static_cast<FileTreeNodeViewModel*>(child));
    Order(children);
    std::vector<FileTreeNodeViewModel*> replaced;
    for (FileTreeNodeViewModel*& child : children) {
        FileTreeNodeViewModel* compacted = Compact(child);
        // Compact returns a file node itself but a new node for a folder, so a different pointer
        // marks an old folder to delete. The exchange puts the new node in its place through the
        // loop reference.
        if (compacted != child)
            replaced.push_back(std::exchange(child, compacted));
    }
    auto* result = new FileTreeNodeViewModel(std::move(name), std::move(children));
    // The replaced folders gave their children to the new nodes; nothing is left in them.
    qDeleteAll(replaced);
    return result;
}

FileTreeNodeViewModel* FileTreeNodeViewModel::FindNode(const ObjectListModel& nodes, const FileItemViewModel* item)
{
    for (QObject* row : nodes.Rows()) {
        auto* node = static_cast<FileTreeNodeViewModel*>(row);
        if (node->File() == item)
            return node;
        // The count is checked first because Children() would create an empty list model for each
        // file row visited.
        if (node->ChildCount() > 0) {
            if (FileTreeNodeViewModel* found = FindNode(*node->Children(), item))
                return found;
        }
    }
    return nullptr;
}

} // namespace velmor
