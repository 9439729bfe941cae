#pragma once

#include "Git/IRepositoryWatcher.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

namespace velmor {

class GitRepository;
class InotifyTreeWatcher;
class ITimer;
class TimeProvider;

// Watches a clone's working tree (and its git folder when that lies outside) and raises
// `Changed` once a burst of notifications has been quiet for the debounce delay. Churn in
// the git folder that never changes what the user sees (objects, logs, hooks, info, LFS
// files and lock files) is ignored. Where the file system cannot be watched, it polls
// git's status instead and raises `Changed` when the status output differs.
//
// Everything runs on the thread that made the watcher: file-system notifications through
// its event loop, timers through the time provider.
class RepositoryWatcher final : public IRepositoryWatcher
{
    Q_OBJECT

public:
    // Reads a digest of the clone's status; two equal digests mean nothing changed.
    using StatusSignatureReader = std::function<QCoro::Task<QString>(std::stop_token)>;

    struct Target
    {
        QString WorkingTree;
        QString GitDirectory;
        StatusSignatureReader ReadStatusSignature;
    };

    static constexpr std::chrono::milliseconds DebounceDelay{300};
    static constexpr std::chrono::milliseconds PollInterval{2000};

    // Watches an opened repository; the poll reads its status signature.
    RepositoryWatcher(std::shared_ptr<GitRepository> repository, TimeProvider& timeProvider, bool forcePolling);

    // `watchLimitForTesting` caps the folders that may be watched (negative: no cap), so
    // that tests can make watching fail and see the fallback to polling.
    RepositoryWatcher(Target target, TimeProvider& timeProvider, bool forcePolling, int watchLimitForTesting = -1);
    ~RepositoryWatcher() override;

    void Dispose() override;

    bool IsPolling() const { return m_pollTimer != nullptr; }
    int FileSystemWatcherCount() const { return static_cast<int>(m_fileSystemWatchers.size()); }

    // Whether a change at `fullPath` is git's own churn that never changes a listing.
    static bool IsIgnored(const QString& fullPath, const QString& gitDirectory);
    // Whether `path` is `root` itself or lies below it.
    static bool IsUnder(const QString& path, const QString& root);

private:
    struct PollState;

    bool TryWatchFileSystem(int watchLimit);
    bool Watch(const QString& folder, int watchLimit);
    void OnFileSystemEvent(const QString& fullPath);
    void Schedule();
    static QCoro::Task<void> PollAsync(std::shared_ptr<PollState> state);

    Target m_target;
    std::vector<std::unique_ptr<InotifyTreeWatcher>> m_fileSystemWatchers;
    std::unique_ptr<ITimer> m_debounceTimer;
    std::unique_ptr<ITimer> m_pollTimer;
    std::shared_ptr<PollState> m_poll;
    bool m_disposed = false;
};

} // namespace velmor
