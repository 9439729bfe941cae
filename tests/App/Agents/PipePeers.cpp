/*
 * Plays the far end of a Unix domain socket for tests of a framed pipe protocol. RawClient and
 * RawServer run on a thread of their own and share what they receive through a mutex and atomic
 * flags, while the test's thread keeps its event loop turning in qWaitFor. ExchangeAsOtherUser and
 * OtherUserServer fork a child that switches to another user and reports byte counts back through
 * a pipe. Waits are capped, so a peer that goes silent cannot hold a test for ever.
 */
#include "PipePeers.h"

#include "Foundation/FileNameCodec.h"

#include <QTest>
#include <QtEndian>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmor::test {

namespace {

// The limit applies to each single wait, not to a whole exchange.
constexpr int CapMs = 30'000;
constexpr uid_t OtherUser = 65534;
constexpr gid_t OtherGroup = 65534;

// The zeroed structure and the copy limit of one byte less than the field keep the path
// null-terminated. Callers need short paths: on Linux the field has 108 bytes, which leaves 107
// for the path.
sockaddr_un AddressOf(const QByteArray& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::min<size_t>(static_cast<size_t>(path.size()), sizeof address.sun_path - 1));
    return address;
}

// True also covers a hang-up or an error on the descriptor, which the caller's next recv then
// reports. False means the time ran out or poll failed. An interrupted wait starts again with the
// full timeout.
bool WaitReadable(int fd, int timeoutMs)
{
    pollfd entry {fd, POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, timeoutMs);
        if (ready >= 0)
            return ready == 1;
        if (errno != EINTR)
            return false;
    }
}

void SendAll(int fd, const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // A send may take only part of the bytes, hence the offset. MSG_NOSIGNAL turns a closed
        // peer into an error result; otherwise SIGPIPE would end the whole test program.
        const ssize_t written = ::send(fd, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return; // the other end closed: what it did not take is its choice
        sent += written;
    }
}

// Reads until the end of the stream (or an error, or the cap), appending to `into`.
void ReadToEnd(int fd, QByteArray& into, std::mutex& mutex)
{
    char buffer[65536];
    while (WaitReadable(fd, CapMs)) {
        const ssize_t read = ::recv(fd, buffer, sizeof buffer, 0);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return;
        // Locked for the append alone, not while waiting for data, so the test can read what has
        // arrived so far at any moment.
        const std::lock_guard lock(mutex);
        into.append(buffer, read);
    }
}

// In a child process of a threaded parent only async-signal-safe calls are allowed, so
// the children below use system calls and stack buffers only.
bool BecomeOtherUser()
{
    // The order matters: once the user id is given up, the process may no longer change its
    // groups. Setting the real, effective and saved ids together leaves no way back to root.
    return ::setgroups(0, nullptr) == 0 && ::setresgid(OtherGroup, OtherGroup, OtherGroup) == 0
        && ::setresuid(OtherUser, OtherUser, OtherUser) == 0;
}

// Also returns what it has counted when the time runs out or an error ends the stream, so the
// result alone does not prove a clean end.
qint64 CountToEnd(int fd)
{
    qint64 count = 0;
    char buffer[4096];
    pollfd entry {fd, POLLIN, 0};
    while (::poll(&entry, 1, CapMs) == 1) {
        const ssize_t read = ::recv(fd, buffer, sizeof buffer, 0);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        count += read;
    }
    return count;
}

// Sends the number as its eight raw bytes, which is enough between a process and its own fork.
void WriteCount(int fd, qint64 count)
{
    [[maybe_unused]] const ssize_t written = ::write(fd, &count, sizeof count);
}

// Takes one number out of the pipe. Gives nothing on a timeout, or when the child ended without
// writing and the read returns 0.
std::optional<qint64> ReadCount(int fd)
{
    qint64 count = 0;
    if (!WaitReadable(fd, CapMs) || ::read(fd, &count, sizeof count) != sizeof count)
        return std::nullopt;
    return count;
}

} // namespace

// Four bytes, lowest first: a length of 5 becomes 05 00 00 00. The length is free of any payload,
// so tests can announce more or fewer bytes than they send.
QByteArray FrameHeader(quint32 length)
{
    QByteArray header(4, Qt::Uninitialized);
    qToLittleEndian<quint32>(length, header.data());
    return header;
}

// The header counts the payload only: three bytes of payload make a frame of seven.
QByteArray Frame(const QByteArray& payload)
{
    return FrameHeader(static_cast<quint32>(payload.size())) + payload;
}

// The thread starts while the object is still being built, and Run uses the other members, so
// these must be declared before m_thread.
RawClient::RawClient(const QString& path, QByteArray send, bool closeWriteSide)
    : m_thread(&RawClient::Run, this, FileNameCodec::ToBytes(path), std::move(send), closeWriteSide)
{
}

RawClient::~RawClient()
{
    m_thread.join();
}

void RawClient::Run(QByteArray path, QByteArray send, bool closeWriteSide)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = AddressOf(path);
    // If connecting fails, m_connected stays false but m_done is still set below, so a test should
    // look at both.
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        m_connected = true;
        SendAll(fd, send);
        // Closes one direction only: the server sees the end of the request while its reply can
        // still come in.
        if (closeWriteSide)
            ::shutdown(fd, SHUT_WR);
        ReadToEnd(fd, m_received, m_mutex);
    }
    if (fd >= 0)
        ::close(fd);
    // Set last, so once WaitDone returns true, Received holds everything this client got.
    m_done = true;
}

bool RawClient::WaitDone()
{
    // Handles events while it waits, so an endpoint living on the test's thread can answer the
    // client meanwhile.
    return QTest::qWaitFor([this] { return m_done.load(); }, CapMs);
}

QByteArray RawClient::Received() const
{
    const std::lock_guard lock(m_mutex);
    return m_received;
}

RawServer::RawServer(const QString& path, std::optional<QByteArray> reply, bool hang)
{
    const QByteArray bytes = FileNameCodec::ToBytes(path);
    const sockaddr_un address = AddressOf(bytes);
    m_listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Listening begins here, before the thread starts, so a client may connect as soon as the
    // constructor returns.
    if (m_listening < 0 || ::bind(m_listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listening, 4) != 0 || ::pipe2(m_release, O_CLOEXEC) != 0) {
        ::close(m_listening);
        m_listening = -1;
        return;
    }
    m_thread = std::thread(&RawServer::Run, this, std::move(reply), hang);
}

RawServer::~RawServer()
{
    // Must come before the join. Closing the write end makes the read end report a hang-up, which
    // ends both the wait for a client and a hang; the join would otherwise last until the cap. The
    // descriptors the thread uses are closed after it has ended.
    if (m_release[1] >= 0)
        ::close(m_release[1]); // wakes a hanging server
    if (m_thread.joinable())
        m_thread.join();
    if (m_release[0] >= 0)
        ::close(m_release[0]);
    if (m_listening >= 0)
        ::close(m_listening);
}

void RawServer::Run(std::optional<QByteArray> reply, bool hang)
{
    // Waits for a client, or for the end of the test.
    pollfd entries[2] = {{m_listening, POLLIN, 0}, {m_release[0], POLLIN, 0}};
    while (::poll(entries, 2, CapMs) < 0 && errno == EINTR) {
    }
    // No client came: either the release pipe woke the poll or the time ran out.
    if ((entries[0].revents & POLLIN) == 0)
        return;
    const int fd = ::accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    // One frame: the header, then as many bytes as it announces (or up to the end).
    char header[4];
    qsizetype have = 0;
    // Starts as the header's size and grows once the header is known: 05 00 00 00 raises it to 9.
    // A header that announces zero leaves it at 4 and the loop ends.
    qsizetype wanted = 4;
    char buffer[65536];
    while (have < wanted && WaitReadable(fd, CapMs)) {
        // Asks for no more than is still missing, so bytes sent after the first frame stay out of
        // the request.
        const ssize_t read = ::recv(fd, buffer, static_cast<size_t>(std::min<qsizetype>(sizeof buffer, wanted - have)), 0);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        // The header may arrive in pieces, so its bytes are gathered here across reads.
        for (ssize_t i = 0; i < read && have + i < 4; ++i)
            header[have + i] = buffer[i];
        {
            const std::lock_guard lock(m_mutex);
            m_request.append(buffer, read);
        }
        const bool hadHeader = have >= 4;
        have += read;
        if (!hadHeader && have >= 4)
            wanted = 4 + static_cast<qsizetype>(qFromLittleEndian<quint32>(header));
    }
    // Set after a short request too, when the client closed early or went silent, so Request may
    // hold less than a full frame.
    m_requestRead = true;
    // A given reply takes precedence over hang. With neither, the connection is closed at once
    // without an answer.
    if (reply)
        SendAll(fd, *reply);
    else if (hang)
        WaitReadable(m_release[0], CapMs);
    ::close(fd);
}

bool RawServer::WaitRequest()
{
    return QTest::qWaitFor([this] { return m_requestRead.load(); }, CapMs);
}

QByteArray RawServer::Request() const
{
    const std::lock_guard lock(m_mutex);
    return m_request;
}

bool CanSwitchUser()
{
    return ::geteuid() == 0;
}

std::optional<qint64> ExchangeAsOtherUser(const QString& path, const QByteArray& send)
{
    // Prepared before the fork because converting the path allocates memory, which the child must
    // not do.
    const QByteArray bytes = FileNameCodec::ToBytes(path);
    const sockaddr_un address = AddressOf(bytes);
    int results[2];
    if (::pipe2(results, O_CLOEXEC) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(results[0]);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Any failure here leaves with code 2, which the parent turns into an empty result. That
        // keeps a refused connection apart from a connection that received 0 bytes.
        if (!BecomeOtherUser() || fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            ::_exit(2);
        for (qsizetype sent = 0; sent < send.size();) {
            const ssize_t written = ::send(fd, send.constData() + sent, static_cast<size_t>(send.size() - sent), MSG_NOSIGNAL);
            if (written <= 0)
                break;
            sent += written;
        }
        ::shutdown(fd, SHUT_WR);
        // The write side is closed by now, so the peer knows the request is complete; the count
        // covers what it sent back.
        WriteCount(results[1], CountToEnd(fd));
        ::_exit(0);
    }
    ::close(results[1]);
    if (child < 0) {
        ::close(results[0]);
        return std::nullopt;
    }
    int status = 0;
    // The endpoint under test runs on this thread's event loop while the child talks to it.
    if (!QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, CapMs)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    std::optional<qint64> count;
    // A child killed after the timeout did not exit normally and so gives no count. The number
    // itself waits in the pipe after the child has gone.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        count = ReadCount(results[0]);
    ::close(results[0]);
    return count;
}

OtherUserServer::OtherUserServer(const QString& path)
{
    const QByteArray bytes = FileNameCodec::ToBytes(path);
    const sockaddr_un address = AddressOf(bytes);
    int results[2];
    if (::pipe2(results, O_CLOEXEC) != 0)
        return;
    m_processId = ::fork();
    if (m_processId == 0) {
        ::close(results[0]);
        const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The socket is bound after the switch, so its file belongs to the other user, who
        // therefore needs write access to the folder.
        if (!BecomeOtherUser() || listening < 0 || ::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
            || ::listen(listening, 1) != 0)
            ::_exit(2);
        // Two numbers pass through the pipe in turn: -1 once listening, then the bytes received,
        // or -2 if accepting failed.
        WriteCount(results[1], -1); // listening
        pollfd entry {listening, POLLIN, 0};
        if (::poll(&entry, 1, CapMs) != 1)
            ::_exit(3);
        const int fd = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        WriteCount(results[1], fd < 0 ? -2 : CountToEnd(fd));
        ::_exit(0);
    }
    ::close(results[1]);
    if (m_processId < 0) {
        ::close(results[0]);
        return;
    }
    m_results = results[0];
    // Blocks until the child listens or gives up. An early exit closes the pipe, ReadCount returns
    // nothing, and the comparison is false.
    m_listening = ReadCount(m_results) == -1;
}

OtherUserServer::~OtherUserServer()
{
    // Ends the child whatever it is doing and reaps it, so no zombie outlives the test.
    if (m_processId > 0) {
        ::kill(m_processId, SIGKILL);
        ::waitpid(m_processId, nullptr, 0);
    }
    if (m_results >= 0)
        ::close(m_results);
}

std::optional<qint64> OtherUserServer::ReceivedBytes()
{
    // Takes the second number, so it gives a count once; after that the pipe is at its end and the
    // result is empty.
    const std::optional<qint64> count = ReadCount(m_results);
    if (!count || *count < 0)
        return std::nullopt;
    return count;
}

} // namespace velmor::test
