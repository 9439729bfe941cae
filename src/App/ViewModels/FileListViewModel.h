#pragma once

#include "App/Ui/ObjectListModel.h"
#include "App/Ui/ObservableObject.h"
#include "App/ViewModels/FileItemViewModel.h"
#include "App/ViewModels/FileTreeNodeViewModel.h"
#include "Core/FileChange.h"
#include "Git/LineStats.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <unordered_set>
#include <vector>

namespace velmor {

// The changed files of one document, as a flat list or a folder tree, with the selected
// file, a text filter, line counts, comment counts and the review marks. The document
// feeds it; the file list, compare bar, navigation rail and status bar bind to it.
//
// Items the filter hides stay in the full list: SetStats, SetCommentCounts,
// SetReviewState and the reuse in SetFiles reach them too, so that a filter change shows
// them with the values the document set last.
class FileListViewModel final : public ObservableObject
{
    Q_OBJECT
    Q_PROPERTY(velmor::FileItemViewModel* SelectedFile READ SelectedFile WRITE SetSelectedFile NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::FileTreeNodeViewModel* SelectedNode READ SelectedNode WRITE SetSelectedNode NOTIFY PropertyChanged)
    Q_PROPERTY(bool AsTree READ AsTree WRITE SetAsTree NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsLocal READ IsLocal WRITE SetIsLocal NOTIFY PropertyChanged)
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::ObjectListModel* Nodes READ Nodes CONSTANT)
    Q_PROPERTY(velmor::ObjectListModel* Files READ Files CONSTANT)
    Q_PROPERTY(int Count READ Count NOTIFY PropertyChanged)
    Q_PROPERTY(int ViewedCount READ ViewedCount NOTIFY PropertyChanged)
    Q_PROPERTY(QString ReviewProgress READ ReviewProgress NOTIFY PropertyChanged)
    Q_PROPERTY(double ReviewFraction READ ReviewFraction NOTIFY PropertyChanged)
    Q_PROPERTY(QString Summary READ Summary NOTIFY PropertyChanged)

public:
    using ItemPredicate = std::function<bool(const FileItemViewModel& item)>;

    explicit FileListViewModel(QObject* parent = nullptr);
    ~FileListViewModel() override;

    // Every item of the last SetFiles, in the order of its changes.
    const std::vector<FileItemViewModel*>& AllFiles() const { return m_all; }
    // The shown items in display order; the list owns none of them.
    ObjectListModel* Files() const { return m_files; }
    ObjectListModel* Nodes() const { return m_nodes; }

    FileItemViewModel* SelectedFile() const { return m_selectedFile; }
    void SetSelectedFile(FileItemViewModel* file) { SetField(m_selectedFile, file, "SelectedFile"); }
    FileTreeNodeViewModel* SelectedNode() const { return m_selectedNode; }
    void SetSelectedNode(FileTreeNodeViewModel* node);

    bool AsTree() const { return m_asTree; }
    void SetAsTree(bool asTree);
    // While set (local changes) the list is flat whatever AsTree says.
    bool IsLocal() const { return m_isLocal; }
    void SetIsLocal(bool isLocal) { SetField(m_isLocal, isLocal, "IsLocal"); }
    const QString& Filter() const { return m_filter; }
    void SetFilter(const QString& filter);

    int Count() const { return m_files->Count(); }
    int ViewedCount() const;
    // "3 of 12 reviewed".
    QString ReviewProgress() const;
    double ReviewFraction() const;
    // "No changes", "1 file changed", "12 files changed".
    QString Summary() const;

    // Replaces the list. Items whose change is unchanged (same path, equal change) are kept
    // with their marks and counts. Selects `preferredPath` when it is listed, else the
    // file selected before, else the first.
    void SetFiles(const std::vector<FileChange>& changes, const std::optional<QString>& preferredPath = std::nullopt);
    // Items without an entry keep their counts.
    void SetStats(const std::map<QString, LineStats>& stats);
    // Items without an entry get 0.
    void SetCommentCounts(const std::map<QString, int>& counts);
    // Sets both marks of every item without raising ViewedChanged, then announces the
    // review progress once.
    void SetReviewState(const ItemPredicate& viewed, const ItemPredicate& updatedSinceReview);

    // Selects the first shown file with this path (ordinal); clears the selection and
    // returns false when there is none.
    Q_INVOKABLE bool Select(const QString& path);
    // Selects the item and its node (none for none).
    void Select(FileItemViewModel* item);
    // Moves the selection by `step` within the shown files; false (and nothing changes)
    // when that leaves the list. Nothing selected counts as index -1.
    Q_INVOKABLE bool SelectRelative(int step);

    // The items whose path contains the trimmed filter, ignoring case; all of them for a
    // blank filter.
    std::vector<FileItemViewModel*> Filtered(const std::vector<FileItemViewModel*>& items) const;

signals:
    // The user marked or unmarked a shown file as viewed.
    void ViewedChanged(velmor::FileItemViewModel* item);

private:
    void Rebuild(const std::vector<FileItemViewModel*>& items);
    void SelectPathOrFirst(const std::optional<QString>& path);
    FileItemViewModel* FindShown(const QString& path) const;
    void OnFilePropertyChanged(FileItemViewModel* item, const QString& name);
    void RaiseReviewProgressChanged();
    std::vector<FileItemViewModel*> ShownFiles() const;

    std::vector<FileItemViewModel*> m_all;
    std::unordered_set<const FileItemViewModel*> m_shown; // the items of Files
    ObjectListModel* m_files;
    ObjectListModel* m_nodes;
    FileItemViewModel* m_selectedFile = nullptr;
    FileTreeNodeViewModel* m_selectedNode = nullptr;
    bool m_asTree = true;
    bool m_isLocal = false;
    QString m_filter;
    bool m_suppressViewed = false;
};

} // namespace velmor
