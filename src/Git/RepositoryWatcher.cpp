#include "Git/RepositoryWatcher.h"

#include "Foundation/OperationCanceledException.h"
#include "Foundation/TimeProvider.h"
#include "Git/GitException.h"
#include "Git/GitRepository.h"
#include "Git/InotifyTreeWatcher.h"

#include <QPointer>

#include <array>
#include <atomic>
#include <optional>

namespace velmor {

namespace {

// Linux file systems tell apart names that differ only in case, so paths compare exactly.
constexpr Qt::CaseSensitivity WatchedPathCase =
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    Qt::CaseInsensitive;
#else
    Qt::CaseSensitive;
#endif

// First segments inside the git folder whose changes never alter a listing: the object
// store, reflogs, hooks, the exclude file and LFS' cache.
constexpr std::array<QLatin1StringView, 5> IgnoredGitSegments{
    QLatin1StringView("objects"), QLatin1StringView("logs"), QLatin1StringView("hooks"),
    QLatin1StringView("info"), QLatin1StringView("lfs")};

QString WithoutTrailingSeparator(QString path)
{
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    return path;
}

// Whether `path` lies in one of the ignored first-level folders of the git folder (or is one).
bool IsInIgnoredGitFolder(const QString& path, const QString& gitDirectory)
{
    if (!RepositoryWatcher::IsUnder(path, gitDirectory))
        return false;
    const QString root = WithoutTrailingSeparator(gitDirectory);
    const QStringView relative = QStringView(path).mid(root.size()).mid(1);
    qsizetype end = 0;
    while (end < relative.size() && relative[end] != QLatin1Char('/') && relative[end] != QLatin1Char('\\'))
        ++end;
    const QStringView segment = relative.left(end);
    for (QLatin1StringView ignored : IgnoredGitSegments) {
        if (segment.compare(ignored, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

// What a poll needs, shared with polls still running after the watcher is gone.
struct RepositoryWatcher::PollState
{
    StatusSignatureReader ReadStatusSignature;
    std::stop_source Stop;
    std::optional<QString> LastSignature;
    std::atomic<int> Busy{0};
    QPointer<RepositoryWatcher> Owner;
};

RepositoryWatcher::RepositoryWatcher(std::shared_ptr<GitRepository> repository, TimeProvider& timeProvider, bool forcePolling)
    : RepositoryWatcher(Target{repository->WorkingTree(), repository->GitDirectory(),
                               [repository](std::stop_token token) { return repository->GetStatusSignatureAsync(std::move(token)); }},
                        timeProvider, forcePolling)
{
}

RepositoryWatcher::RepositoryWatcher(Target target, TimeProvider& timeProvider, bool forcePolling, int watchLimitForTesting)
    : m_target(std::move(target))
{
    m_target.WorkingTree = WithoutTrailingSeparator(m_target.WorkingTree);
    m_target.GitDirectory = WithoutTrailingSeparator(m_target.GitDirectory);
    m_debounceTimer = timeProvider.CreateTimer([this] { emit Changed(); }, std::chrono::milliseconds(-1), std::chrono::milliseconds(0));
    if (!forcePolling && TryWatchFileSystem(watchLimitForTesting))
        return;

    m_poll = std::make_shared<PollState>();
    m_poll->ReadStatusSignature = m_target.ReadStatusSignature;
    m_poll->Owner = this;
    m_pollTimer = timeProvider.CreateTimer([state = m_poll] { PollAsync(state); }, std::chrono::milliseconds(0), PollInterval);
}

RepositoryWatcher::~RepositoryWatcher()
{
    Dispose();
}

bool RepositoryWatcher::TryWatchFileSystem(int watchLimit)
{
    bool watching = Watch(m_target.WorkingTree, watchLimit);
    if (watching && !IsUnder(m_target.GitDirectory, m_target.WorkingTree))
        watching = Watch(m_target.GitDirectory, watchLimit);
    if (!watching)
        m_fileSystemWatchers.clear();
    return watching;
}

bool RepositoryWatcher::Watch(const QString& folder, int watchLimit)
{
    const QString gitDirectory = m_target.GitDirectory;
    auto watcher = std::make_unique<InotifyTreeWatcher>(
        [gitDirectory](const QString& path) { return IsInIgnoredGitFolder(path, gitDirectory); });
    watcher->SetWatchLimitForTesting(watchLimit);
    connect(watcher.get(), &InotifyTreeWatcher::PathChanged, this, &RepositoryWatcher::OnFileSystemEvent);
    // Lost notifications may have been anything.
    connect(watcher.get(), &InotifyTreeWatcher::Overflowed, this, &RepositoryWatcher::Schedule);
    const bool watching = watcher->TryAddTree(folder);
    m_fileSystemWatchers.push_back(std::move(watcher));
    return watching;
}

void RepositoryWatcher::OnFileSystemEvent(const QString& fullPath)
{
    if (!IsIgnored(fullPath, m_target.GitDirectory))
        Schedule();
}

void RepositoryWatcher::Schedule()
{
    // Every notification restarts the delay, so a burst ends in one `Changed`.
    if (m_debounceTimer)
        m_debounceTimer->Change(DebounceDelay, std::chrono::milliseconds(0));
}

bool RepositoryWatcher::IsUnder(const QString& path, const QString& root)
{
    const QString trimmedRoot = WithoutTrailingSeparator(root);
    if (WithoutTrailingSeparator(path).compare(trimmedRoot, WatchedPathCase) == 0)
        return true;
    const QString prefix = trimmedRoot.endsWith(QLatin1Char('/')) ? trimmedRoot : trimmedRoot + QLatin1Char('/');
    return path.startsWith(prefix, WatchedPathCase);
}

bool RepositoryWatcher::IsIgnored(const QString& fullPath, const QString& gitDirectory)
{
    if (!IsUnder(fullPath, gitDirectory))
        return false; // every change in the working tree counts
    if (fullPath.endsWith(QLatin1String(".lock"), Qt::CaseInsensitive))
        return true;
    return IsInIgnoredGitFolder(fullPath, gitDirectory);
}

QCoro::Task<void> RepositoryWatcher::PollAsync(std::shared_ptr<PollState> state)
{
    // A tick that finds the previous poll still running is skipped.
    if (state->Busy.exchange(1) == 1)
        co_return;
    // Cleared however the poll ends, an unexpected failure included: a flag left set
    // would skip every later tick and stop polling for good.
    struct BusyReset
    {
        std::atomic<int>& Busy;
        ~BusyReset() { Busy.store(0); }
    } busyReset{state->Busy};
    try {
        const std::stop_token token = state->Stop.get_token();
        QString signature = co_await state->ReadStatusSignature(token);
        OperationCanceledException::ThrowIfCancellationRequested(token);
        const std::optional<QString> previous = std::exchange(state->LastSignature, std::move(signature));
        // The first poll only records.
        if (previous && *previous != *state->LastSignature && state->Owner)
            emit state->Owner->Changed();
    } catch (const OperationCanceledException&) {
        // disposed
    } catch (const GitException&) {
        // git missing, too old, or not a repository any more: try again on the next tick
    }
}

void RepositoryWatcher::Dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    if (m_poll)
        m_poll->Stop.request_stop();
    m_fileSystemWatchers.clear();
    m_pollTimer.reset();
    m_debounceTimer.reset();
}

} // namespace velmor
