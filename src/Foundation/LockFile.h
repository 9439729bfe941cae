#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace velmor {

// An exclusive lock between processes, held as an flock(2) on a file at a fixed path.
// Whoever holds the open, locked file owns the lock; the holder unlinks the file before
// closing it, so that no lock file stays behind. A process that dies while holding it
// loses the lock with its descriptor, and the next holder takes over the leftover file.
// The file is opened without following a link and must be a regular file with one name;
// anything else at the path is removed and the attempt repeated.
class LockFile
{
public:
    // The pause between two attempts while another process holds the lock.
    static constexpr std::chrono::milliseconds RetryPause{20};

    // Creates or opens the file and locks it, retrying until `timeout` has passed. None
    // when the lock was not obtained in time, or at once when access to the file or its
    // folder is denied.
    static std::optional<LockFile> Acquire(const QString& path, std::chrono::milliseconds timeout);
    // As Acquire, but the pauses between attempts wait on the calling thread's event loop
    // instead of blocking the thread.
    static QCoro::Task<std::optional<LockFile>> AcquireAsync(QString path, std::chrono::milliseconds timeout);

    // Runs `hook` in every attempt between opening the file and locking it, so a test can
    // replace the file at that moment; an empty hook removes it.
    static void SetAfterOpenHookForTesting(std::function<void()> hook);

    // Whether another process tried to take the lock while this one held it: every failed
    // attempt appends a byte to the held file, which its holder empties on taking it.
    bool OthersWaited() const;

    LockFile(LockFile&& other) noexcept;
    LockFile& operator=(LockFile&& other) noexcept;
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    ~LockFile();

private:
    LockFile(QByteArray path, int descriptor);
    // One attempt: the lock, or none with `retry` telling whether a later attempt may
    // succeed (false when access is denied).
    static std::optional<LockFile> TryAcquire(const QByteArray& nativePath, bool& retry);
    void Release();

    QByteArray m_path; // local 8-bit encoding, as the system calls take it
    int m_descriptor = -1;
};

} // namespace velmor
