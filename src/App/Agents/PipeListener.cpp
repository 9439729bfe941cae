#include "App/Agents/PipeListener.h"

#include "App/Agents/PipeSocket.h"
#include "Foundation/FileNameCodec.h"
#include "Foundation/IOException.h"
#include "Foundation/OperationCanceledException.h"
#include "Foundation/Wakeup.h"

#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {

namespace {

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void FailFolder(const QString& folder, const QString& reason)
{
    throw IOException(QStringLiteral("Velmor cannot listen for suggestions in '%1': %2.")
                          .arg(FileNameCodec::ForDisplay(folder), reason));
}

[[noreturn]] void FailSocket(const QString& path, const QString& reason)
{
    throw IOException(QStringLiteral("Velmor cannot listen for suggestions at '%1': %2.")
                          .arg(FileNameCodec::ForDisplay(path), reason));
}

} // namespace

void PipeListener::MakePrivateFolder(const QString& folder)
{
    const QByteArray bytes = FileNameCodec::ToBytes(folder);
    const QString parent = QFileInfo(folder).absolutePath();
    if (!QDir().mkpath(parent))
        FailFolder(folder, QStringLiteral("its parent folder cannot be made"));
    if (::mkdir(bytes.constData(), 0700) != 0 && errno != EEXIST)
        FailFolder(folder, ErrorText(errno));
    // Opened without following a link, so that what is checked is what is changed.
    const UniqueFd opened(::open(bytes.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened)
        FailFolder(folder, errno == ENOTDIR || errno == ELOOP ? QStringLiteral("it is not a folder") : ErrorText(errno));
    struct stat info {};
    if (::fstat(opened.Get(), &info) != 0)
        FailFolder(folder, ErrorText(errno));
    if (info.st_uid != ::geteuid())
        FailFolder(folder, QStringLiteral("the folder belongs to another user"));
    if ((info.st_mode & 077) != 0 && ::fchmod(opened.Get(), info.st_mode & 0700) != 0)
        FailFolder(folder, ErrorText(errno));
}

std::unique_ptr<PipeListener> PipeListener::Create(const QString& folder, const QString& pipeName)
{
    const QString path = QDir(folder).filePath(pipeName);
    const std::optional<sockaddr_un> address = PipeSocket::AddressOf(path);
    if (!address)
        FailSocket(path, QStringLiteral("the path is longer than the %1 bytes a socket address holds").arg(PipeSocket::MaxPathBytes));
    MakePrivateFolder(folder);

    const QByteArray bytes = FileNameCodec::ToBytes(path);
    // A socket left by a process that ended without cleaning up; anything else at the
    // path is not ours to remove.
    struct stat existing {};
    if (::lstat(bytes.constData(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode))
            FailSocket(path, QStringLiteral("something else already exists there"));
        ::unlink(bytes.constData());
    }
    UniqueFd listening(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!listening)
        FailSocket(path, ErrorText(errno));
    if (::bind(listening.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(sockaddr_un)) != 0)
        FailSocket(path, ErrorText(errno));
    struct stat made {};
    // Nobody can connect before listen(), so the mode is settled before anyone can.
    if (::chmod(bytes.constData(), 0600) != 0 || ::lstat(bytes.constData(), &made) != 0) {
        const int error = errno;
        ::unlink(bytes.constData());
        FailSocket(path, ErrorText(error));
    }
    // A backlog of 0 keeps one client waiting at most: a further one is refused with
    // EAGAIN and retries, instead of being queued and reset when listening stops.
    if (::listen(listening.Get(), 0) != 0) {
        const int error = errno;
        ::unlink(bytes.constData());
        FailSocket(path, ErrorText(error));
    }
    return std::unique_ptr<PipeListener>(new PipeListener(path, std::move(listening), made.st_dev, made.st_ino));
}

PipeListener::PipeListener(QString path, UniqueFd listening, dev_t device, ino_t inode)
    : m_path(std::move(path))
    , m_listening(std::move(listening))
    , m_device(device)
    , m_inode(inode)
{
}

PipeListener::~PipeListener()
{
    StopListening();
}

void PipeListener::RemoveSocketFile() const
{
    const QByteArray bytes = FileNameCodec::ToBytes(m_path);
    struct stat info {};
    if (::lstat(bytes.constData(), &info) == 0 && info.st_dev == m_device && info.st_ino == m_inode)
        ::unlink(bytes.constData());
}

void PipeListener::StopListening()
{
    if (!m_listening)
        return;
    RemoveSocketFile();
    m_listening.Reset();
}

bool PipeListener::HasClientWaiting() const
{
    pollfd entry {m_listening.Get(), POLLIN, 0};
    return ::poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN) != 0;
}

QCoro::Task<std::optional<PipeStream>> PipeListener::AcceptAsync(std::stop_token stop)
{
    {
        QSocketNotifier notifier(m_listening.Get(), QSocketNotifier::Read);
        Wakeup wakeup;
        wakeup.WakeOn(&notifier, &QSocketNotifier::activated);
        std::stop_callback onStop(stop, wakeup.Waker());
        while (!HasClientWaiting()) {
            OperationCanceledException::ThrowIfCancellationRequested(stop);
            co_await wakeup.Wait();
        }
    }
    // The socket goes first: a client arriving from now on finds none and retries, and the
    // one waiting is taken before listening stops, so nobody is left in the queue to be
    // dropped.
    RemoveSocketFile();
    UniqueFd connection(::accept4(m_listening.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    m_listening.Reset();
    if (!connection || !PipeSocket::IsPeerCurrentUser(connection.Get()))
        co_return std::nullopt;
    co_return PipeStream(std::move(connection));
}

} // namespace velmor
