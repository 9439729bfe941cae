#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace velmor {

// Watches folder trees recursively with Linux inotify: one watch per folder, folders that
// appear later are added together with whatever they already hold. Every notification is
// reported with its full path; a kernel queue overflow is reported on its own, since the
// lost events are unknown, after the trees have been walked again so that folders made
// while notices were being lost are watched from then on. Notifications arrive on the event loop of the thread that made
// the watcher (a socket notifier on the inotify descriptor).
class InotifyTreeWatcher final : public QObject
{
    Q_OBJECT

public:
    // Answers whether a folder and everything below it is left unwatched (events there
    // would be thrown away anyway); called with full paths.
    using FolderFilter = std::function<bool(const QString& folder)>;

    explicit InotifyTreeWatcher(FolderFilter skipFolder = {}, QObject* parent = nullptr);
    ~InotifyTreeWatcher() override;

    // Watches `root` and every folder below it (symbolic links are not followed). False,
    // with the reason in `error`, when inotify is unavailable or a watch cannot be added
    // (for example because the per-user watch limit is reached).
    bool TryAddTree(const QString& root, QString* error = nullptr);

    // Test hook: make adding watches fail once this many are held (negative: no cap).
    void SetWatchLimitForTesting(int limit) { m_watchLimit = limit; }

    int WatchCount() const { return static_cast<int>(m_folders.size()); }

    // Stops watching; no signal is emitted afterwards.
    void Close();

signals:
    void PathChanged(const QString& fullPath);
    void Overflowed();

private:
    // Calls `visit` for `root` and every folder below it that is not skipped; stops and
    // gives false when `visit` does.
    bool WalkTree(const QString& root, const std::function<bool(const QString&)>& visit) const;
    bool AddFolderTree(const QString& root, QString* error);
    void Rescan();
    bool AddOneFolder(const QString& folder, QString* error);
    void RemoveFolderTree(const QString& root);
    void ReadEvents();

    FolderFilter m_skipFolder;
    int m_fd = -1;
    int m_watchLimit = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QStringList m_roots;
    QHash<int, QString> m_folders; // watch descriptor -> full folder path
};

} // namespace velmor
