#include "Foundation/LockFile.h"

#include "Foundation/Delay.h"
#include "Foundation/FileNameCodec.h"

#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {

namespace {

enum class Attempt { Locked, Busy, Denied };

std::function<void()>& AfterOpenHook()
{
    static std::function<void()> hook;
    return hook;
}

bool IsAccessDenied(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes what is at the path when it is still `found` (a link, or a file that is not a
// lock file of ours), so that the next attempt creates a proper one.
void RemoveForeign(const QByteArray& path, const struct stat& found)
{
    struct stat now {};
    if (::lstat(path.constData(), &now) == 0 && SameFile(now, found))
        ::unlink(path.constData());
}

// One attempt: open (creating), lock without blocking, then check that the locked file
// is still the one at the path. A previous holder unlinks the file before it closes it,
// so a process that opened the old file just before may lock a file no longer reachable
// by name; it must let go and try again, or two processes would each "hold" the lock.
//
// Nothing is written to the file before it is known to be a regular file with a single
// name: a link, or a second hard link, at the lock path would otherwise let the lock
// truncate or scribble on some other file of the user's.
Attempt TryLock(const QByteArray& path, int& descriptor)
{
    descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        const int error = errno;
        struct stat found {};
        if (error == ELOOP && ::lstat(path.constData(), &found) == 0 && S_ISLNK(found.st_mode)) {
            RemoveForeign(path, found);
            return Attempt::Busy;
        }
        return IsAccessDenied(error) ? Attempt::Denied : Attempt::Busy;
    }
    struct stat held {};
    if (::fstat(descriptor, &held) != 0 || !S_ISREG(held.st_mode) || held.st_nlink != 1) {
        if (held.st_nlink > 0)
            RemoveForeign(path, held);
        ::close(descriptor);
        descriptor = -1;
        return Attempt::Busy;
    }
    if (AfterOpenHook())
        AfterOpenHook()();
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        struct stat named {};
        if (::lstat(path.constData(), &named) == 0 && SameFile(held, named)) {
            // Waiters mark the file from now on (see OthersWaited).
            if (::ftruncate(descriptor, 0) != 0) {
                // Only the contention hint is lost.
            }
            return Attempt::Locked;
        }
    } else if (::write(descriptor, "w", 1) != 1) {
        // Only the contention hint is lost.
    }
    ::close(descriptor);
    descriptor = -1;
    return Attempt::Busy;
}

} // namespace

std::optional<LockFile> LockFile::TryAcquire(const QByteArray& nativePath, bool& retry)
{
    int descriptor = -1;
    const Attempt attempt = TryLock(nativePath, descriptor);
    retry = attempt == Attempt::Busy;
    if (attempt == Attempt::Locked)
        return LockFile(nativePath, descriptor);
    return std::nullopt;
}

std::optional<LockFile> LockFile::Acquire(const QString& path, std::chrono::milliseconds timeout)
{
    const QByteArray nativePath = FileNameCodec::ToBytes(path);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        bool retry = false;
        if (std::optional<LockFile> lock = TryAcquire(nativePath, retry))
            return lock;
        if (!retry || std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(RetryPause);
    }
}

QCoro::Task<std::optional<LockFile>> LockFile::AcquireAsync(QString path, std::chrono::milliseconds timeout)
{
    const QByteArray nativePath = FileNameCodec::ToBytes(path);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        bool retry = false;
        if (std::optional<LockFile> lock = TryAcquire(nativePath, retry))
            co_return std::move(lock);
        if (!retry || std::chrono::steady_clock::now() >= deadline)
            co_return std::nullopt;
        co_await DelayAsync(&TimeProvider::System(), RetryPause, {});
    }
}

void LockFile::SetAfterOpenHookForTesting(std::function<void()> hook)
{
    AfterOpenHook() = std::move(hook);
}

LockFile::LockFile(QByteArray path, int descriptor)
    : m_path(std::move(path))
    , m_descriptor(descriptor)
{
}

LockFile::LockFile(LockFile&& other) noexcept
    : m_path(std::move(other.m_path))
    , m_descriptor(std::exchange(other.m_descriptor, -1))
{
}

LockFile& LockFile::operator=(LockFile&& other) noexcept
{
    if (this != &other) {
        Release();
        m_path = std::move(other.m_path);
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

bool LockFile::OthersWaited() const
{
    struct stat held {};
    return m_descriptor >= 0 && ::fstat(m_descriptor, &held) == 0 && held.st_size > 0;
}

LockFile::~LockFile()
{
    Release();
}

void LockFile::Release()
{
    if (m_descriptor < 0)
        return;
    // Unlink while still holding the lock: a waiter that then locks the unlinked file sees
    // that it is no longer the file at the path and retries.
    ::unlink(m_path.constData());
    ::close(m_descriptor);
    m_descriptor = -1;
}

} // namespace velmor
