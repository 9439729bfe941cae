/*
 * Keeps every file item of a document in m_all and derives what the views show from it. SetFiles
 * and SetFilter pass the filtered items to Rebuild, which builds the nodes and then fills m_files
 * and m_shown from them. A selection is made after Rebuild, because it looks up rows and nodes in
 * the fresh models. Marks and counts are written to the items themselves, and a change of a viewed
 * mark comes back through OnFilePropertyChanged, which updates the progress.
 */
#include "App/ViewModels/FileListViewModel.h"

#include <QHash>


namespace velmor {

FileListViewModel::FileListViewModel(QObject* parent)
    : ObservableObject(parent)
    , m_files(new ObjectListModel(this, RowOwnership::None))
    , m_nodes(new ObjectListModel(this))
{
}

FileListViewModel::~FileListViewModel() = default;

void FileListViewModel::SetSelectedNode(FileTreeNodeViewModel* node)
{
    if (!SetField(m_selectedNode, node, "SelectedNode"))
        return;
    // Selecting a folder keeps the file that was selected.
    if (node && node->File())
        SetSelectedFile(node->File());
}

void FileListViewModel::SetAsTree(bool asTree)
{
    if (!SetField(m_asTree, asTree, "AsTree"))
        return;
    FileItemViewModel* selected = m_selectedFile;
    Rebuild(ShownFiles());
    // Rebuild replaced the nodes, so selecting the same file again moves SelectedNode to its node
    // in the new layout.
    Select(selected);
}

void FileListViewModel::SetFilter(const QString& filter)
{
    if (!SetField(m_filter, filter, "Filter"))
        return;
    FileItemViewModel* selected = m_selectedFile;
    Rebuild(Filtered(m_all));
    // The selected file survives if the new filter still shows it; otherwise the first shown file
    // takes over, or nothing when no file matches.
    if (!selected || !m_shown.count(selected))
        selected = Count() > 0 ? m_files->At<FileItemViewModel>(0) : nullptr;
    Select(selected);
    RaisePropertyChanged("Summary");
}

int FileListViewModel::ViewedCount() const
{
    // Counts shown rows only, so a filter changes both numbers of the progress: "2 of 5 reviewed"
    // covers just the five matches.
    int viewed = 0;
    for (QObject* row : m_files->Rows())
        viewed += static_cast<FileItemViewModel*>(row)->IsViewed() ? 1 : 0;
    return viewed;
}

QString FileListViewModel::ReviewProgress() const
{
    return QStringLiteral("%1 of %2 reviewed").arg(ViewedCount()).arg(Count());
}

double FileListViewModel::ReviewFraction() const
{
    const int count = Count();
    // An empty list gives 0.0, since dividing zero by zero would yield NaN. The cast avoids
    // integer division: 3 of 12 gives 0.25, not 0.
    return count == 0 ? 0.0 : static_cast<double>(ViewedCount()) / count;
}

QString FileListViewModel::Summary() const
{
    const int count = Count();
    if (count == 0)
        return QStringLiteral("No changes");
    if (count == 1)
        return QStringLiteral("1 file changed");
    return QStringLiteral("%1 files changed").arg(count);
}

void FileListViewModel::SetFiles(const std::vector<FileChange>& changes, const std::optional<QString>& preferredPath)
{
    // The selection is remembered as a path, not a pointer, because a file whose change differs
    // gets a new item below. The preferred path is checked against the unfiltered changes; if the
    // filter hides it, the first shown file is selected rather than the earlier one.
    std::optional<QString> pathToSelect;
    if (preferredPath && std::any_of(changes.begin(), changes.end(), [&](const FileChange& c) { return c.Path() == *preferredPath; }))
        pathToSelect = preferredPath;
    else if (m_selectedFile)
        pathToSelect = m_selectedFile->Path();

    QHash<QString, FileItemViewModel*> previous;
    previous.reserve(static_cast<qsizetype>(m_all.size()));
    for (FileItemViewModel* item : m_all)
        previous.insert(item->Path(), item);

    std::vector<FileItemViewModel*> all;
    all.reserve(changes.size());
    std::unordered_set<FileItemViewModel*> reused;
    for (const FileChange& change : changes) {
        FileItemViewModel* kept = previous.value(change.Path());
        // The insert comes last so that reused holds only items that are really kept. It also
        // fails the second time an item is met, so if two equal changes share a path, the second
        // gets an item of its own instead of listing one pointer twice.
        if (kept && kept->Change() == change && reused.insert(kept).second) {
            all.push_back(kept);
        } else {
            auto* item = new FileItemViewModel(change, this);
            connect(item, &ObservableObject::PropertyChanged, this, [this, item](const QString& name) { OnFilePropertyChanged(item, name); });
            all.push_back(item);
        }
    }
    // Collects the old items that were not kept, including those replaced by a new item for the
    // same path. They stay alive until the models and the selection have moved off them.
    std::vector<FileItemViewModel*> dropped;
    for (FileItemViewModel* item : m_all) {
        if (!reused.count(item))
            dropped.push_back(item);
    }
    m_all = std::move(all);

    Rebuild(Filtered(m_all));
    SelectPathOrFirst(pathToSelect);
    RaisePropertyChanged("Summary");
    // A view may still hold a dropped row until it handles the model's signals.
    for (FileItemViewModel* item : dropped)
        item->deleteLater();
}

void FileListViewModel::SetStats(const std::map<QString, LineStats>& stats)
{
    for (FileItemViewModel* item : m_all) {
        const auto found = stats.find(item->Path());
        if (found == stats.end())
            continue;
        item->SetAdded(found->second.Added);
        item->SetDeleted(found->second.Deleted);
    }
}

void FileListViewModel::SetCommentCounts(const std::map<QString, int>& counts)
{
    for (FileItemViewModel* item : m_all) {
        const auto found = counts.find(item->Path());
        item->SetComments(found == counts.end() ? 0 : found->second);
    }
}

void FileListViewModel::SetReviewState(const ItemPredicate& viewed, const ItemPredicate& updatedSinceReview)
{
    // Setting IsViewed raises the same signal as a click by the user. The flag holds back
    // ViewedChanged and the per-item progress updates while the marks are loaded.
    m_suppressViewed = true;
    for (FileItemViewModel* item : m_all) {
        item->SetIsViewed(viewed(*item));
        item->SetIsUpdatedSinceReview(updatedSinceReview(*item));
    }
    m_suppressViewed = false;
    RaiseReviewProgressChanged();
}

bool FileListViewModel::Select(const QString& path)
{
    FileItemViewModel* item = FindShown(path);
    Select(item);
    return item != nullptr;
}

FileItemViewModel* FileListViewModel::FindShown(const QString& path) const
{
    for (QObject* row : m_files->Rows()) {
        auto* item = static_cast<FileItemViewModel*>(row);
        if (item->Path() == path)
            return item;
    }
    return nullptr;
}

void FileListViewModel::Select(FileItemViewModel* item)
{
    // The node goes first, and a null node leaves the selected file alone, so the explicit
    // SetSelectedFile is what clears the file, or sets it when no node was found.
    SetSelectedNode(item ? FileTreeNodeViewModel::FindNode(*m_nodes, item) : nullptr);
    SetSelectedFile(item);
}

bool FileListViewModel::SelectRelative(int step)
{
    const int index = m_selectedFile ? m_files->IndexOf(m_selectedFile) : -1;
    // Computed in 64 bits so that a large step cannot overflow. With nothing selected, step 1
    // gives -1 + 1 = 0, the first file, while step -1 gives -2 and is refused.
    const qint64 target = static_cast<qint64>(index) + step;
    if (target < 0 || target >= Count())
        return false;
    Select(m_files->At<FileItemViewModel>(static_cast<int>(target)));
    return true;
}

std::vector<FileItemViewModel*> FileListViewModel::Filtered(const std::vector<FileItemViewModel*>& items) const
{
    const QString filter = m_filter.trimmed();
    if (filter.isEmpty())
        return items;
    std::vector<FileItemViewModel*> matching;
    for (FileItemViewModel* item : items) {
        if (item->Path().contains(filter, Qt::CaseInsensitive))
            matching.push_back(item);
    }
    return matching;
}

void FileListViewModel::Rebuild(const std::vector<FileItemViewModel*>& items)
{
    // Nodes are built in flat mode too; the second argument only chooses between folders and a
    // plain list.
    const std::vector<FileTreeNodeViewModel*> roots = FileTreeNodeViewModel::Build(items, m_asTree && !m_isLocal);
    m_nodes->Reset(std::vector<QObject*>(roots.begin(), roots.end()));

    std::vector<FileItemViewModel*> shown;
    shown.reserve(items.size());
    // The rows are gathered from the nodes rather than from items, so that Files, and with it
    // SelectRelative, follows the order in which the nodes yield their files.
    for (const FileTreeNodeViewModel* root : roots)
        root->AppendFiles(shown);
    // Every item is connected once, when it is made; only shown ones are listened to.
    m_shown = std::unordered_set<const FileItemViewModel*>(shown.begin(), shown.end());
    // m_shown is already up to date here, so a handler that reacts to the reset and marks a file
    // is judged against the new rows. Summary is not raised by Rebuild; callers that can change
    // the number of files do that.
    m_files->Reset(std::vector<QObject*>(shown.begin(), shown.end()));
    RaiseReviewProgressChanged();
}

void FileListViewModel::SelectPathOrFirst(const std::optional<QString>& path)
{
    // A path that is absent, unknown or filtered out falls back to the first row; an empty list
    // clears the selection.
    FileItemViewModel* item = path ? FindShown(*path) : nullptr;
    if (!item && Count() > 0)
        item = m_files->At<FileItemViewModel>(0);
    Select(item);
}

void FileListViewModel::OnFilePropertyChanged(FileItemViewModel* item, const QString& name)
{
    // Hidden items keep their connection, so their changes arrive here as well and are dropped, as
    // they do not count towards the progress.
    if (name != QLatin1String("IsViewed") || m_suppressViewed || !m_shown.count(item))
        return;
    RaiseReviewProgressChanged();
    emit ViewedChanged(item);
}

void FileListViewModel::RaiseReviewProgressChanged()
{
    RaisePropertyChanged("ViewedCount");
    RaisePropertyChanged("ReviewProgress");
    RaisePropertyChanged("ReviewFraction");
    // Count is announced along with the progress because Rebuild relies on this call to report a
    // new number of rows.
    RaisePropertyChanged("Count");
}

std::vector<FileItemViewModel*> FileListViewModel::ShownFiles() const
{
    // Returns a copy, so that Rebuild can reset m_files while working from this list.
    std::vector<FileItemViewModel*> shown;
    shown.reserve(m_files->Rows().size());
    for (QObject* row : m_files->Rows())
        shown.push_back(static_cast<FileItemViewModel*>(row));
    return shown;
}

} // namespace velmor
