#pragma once

#include "Foundation/LockFile.h"
#include "Foundation/SharedJsonFileState.h"
#include "Foundation/ThreadSafeAsyncMutex.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

namespace velmor {

// The file handling under SharedJsonFile<T>, independent of the stored type: reading
// the bytes, the version guard, the lock file and the replace by rename.
class SharedJsonFileBase
{
public:
    using FileState = SharedJsonFileState;

    // How long an update waits for another process's lock file before going on without it.
    static constexpr std::chrono::milliseconds LockTimeout{2000};

    const QString& Path() const { return m_path; }
    int SupportedVersion() const { return m_supportedVersion; }

    // The top-level "version" of a JSON object when it is a whole number within the
    // signed 32-bit range; 0 for anything else (no version, a string, a fraction, bytes
    // that do not parse).
    static int VersionOf(const QByteArray& bytes);

    // Side files beside the target: "<name>.lock", "<name>.<pid>.tmp", "<name>.unreadable".
    // When the path is a symbolic link, the temporary file lies beside the link's final
    // target instead, which is the file written.
    QString LockPath() const { return m_path + QStringLiteral(".lock"); }
    QString TemporaryPath() const;
    QString UnreadableCopyPath() const { return m_path + QStringLiteral(".unreadable"); }

protected:
    SharedJsonFileBase(QString path, int supportedVersion);
    ~SharedJsonFileBase() = default;

    struct Bytes
    {
        FileState State = FileState::Missing; // Missing, Unavailable, or Readable for "read"
        QByteArray Content;
    };

    // Reads the whole file without taking any lock; the writer's rename makes every read
    // see a complete file.
    Bytes ReadBytes() const;
    // Creates the file's folder with any missing parents; false when that failed.
    bool CreateFolder() const;
    // Takes the lock file, waiting up to LockTimeout on the calling thread's event loop
    // (the thread is not blocked). When other processes waited for this process's last
    // hold, it first lets them go ahead (see m_letWaitersGoFirstUntil).
    QCoro::Task<std::optional<LockFile>> AcquireFileLockAsync() const;
    // Called while still holding `lock`, just before it is released.
    void NoteRelease(const std::optional<LockFile>& lock) const;
    // Keeps `unreadableContent` as the unreadable copy when given, then writes `content`
    // through AtomicFileWriter (a link at the path is followed, the file's mode is kept, a
    // read-only file is not replaced). The failure's sentence, with the target unchanged,
    // on any I/O error.
    std::optional<QString> Replace(const QByteArray& content, const std::optional<QByteArray>& unreadableContent) const;
    // Logs that an update's change was not stored, and why (a sentence).
    void WarnNotWritten(const QString& reason) const;

    // Serialises the updates of this process, from any thread and coroutine. Held across
    // the work on the thread pool; reads do not take it (they see a whole file either way).
    ThreadSafeAsyncMutex& Mutex() const { return m_mutex; }

private:
    // ".<pid>.tmp", appended to the name of the file written.
    static QString TemporarySuffix();

    QString m_path;
    int m_supportedVersion;
    mutable ThreadSafeAsyncMutex m_mutex;
    // Waiters poll every RetryPause, while a process updating in a loop takes the lock
    // again microseconds after releasing it; without a pause it would starve them past
    // LockTimeout and they would write without the lock. Guarded by m_mutex.
    mutable std::chrono::steady_clock::time_point m_letWaitersGoFirstUntil;
};

} // namespace velmor
