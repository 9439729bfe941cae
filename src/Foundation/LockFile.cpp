#include "Foundation/LockFile.h"

#include <QFile>

#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {

namespace {

enum class Attempt { Locked, Busy, Denied };

bool IsAccessDenied(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

// One attempt: open (creating), lock without blocking, then check that the locked file
// is still the one at the path. A previous holder unlinks the file before it closes it,
// so a process that opened the old file just before may lock a file no longer reachable
// by name; it must let go and try again, or two processes would each "hold" the lock.
Attempt TryLock(const QByteArray& path, int& descriptor)
{
    descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return IsAccessDenied(errno) ? Attempt::Denied : Attempt::Busy;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        struct stat held {};
        struct stat named {};
        if (::fstat(descriptor, &held) == 0 && ::stat(path.constData(), &named) == 0
            && held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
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

std::optional<LockFile> LockFile::Acquire(const QString& path, std::chrono::milliseconds timeout)
{
    const QByteArray nativePath = QFile::encodeName(path);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int descriptor = -1;
        switch (TryLock(nativePath, descriptor)) {
        case Attempt::Locked:
            return LockFile(nativePath, descriptor);
        case Attempt::Denied:
            return std::nullopt;
        case Attempt::Busy:
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(RetryPause);
    }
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
