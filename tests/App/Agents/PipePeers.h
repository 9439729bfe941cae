#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

namespace velmor::test {

// A frame header announcing `length` bytes (little-endian).
QByteArray FrameHeader(quint32 length);
// The header followed by the payload.
QByteArray Frame(const QByteArray& payload);

// A client that speaks plain bytes from a thread of its own, as a program that does not
// follow the protocol would: it connects once, writes `send`, closes its writing side
// when asked, and reads whatever comes back until the other end closes (at most 30 s).
class RawClient
{
public:
    RawClient(const QString& path, QByteArray send, bool closeWriteSide = true);
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    // Runs the event loop until the client has finished (at most 30 s).
    bool WaitDone();
    bool Connected() const { return m_connected; }
    QByteArray Received() const;

private:
    void Run(QByteArray path, QByteArray send, bool closeWriteSide);

    std::atomic<bool> m_done{false};
    std::atomic<bool> m_connected{false};
    mutable std::mutex m_mutex;
    QByteArray m_received;
    std::thread m_thread;
};

// A server that speaks plain bytes from a thread of its own: it listens at `path` from
// construction on, takes one client, reads one frame (or what comes before the client
// closes), then writes `reply` and closes; with no reply it closes at once, or, when
// `hang` is set, keeps the connection open without a word until it is destroyed.
class RawServer
{
public:
    RawServer(const QString& path, std::optional<QByteArray> reply, bool hang = false);
    ~RawServer();
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    bool Listening() const { return m_listening >= 0; }
    // Runs the event loop until the server has read what the client sent (at most 30 s).
    bool WaitRequest();
    // What the client wrote, header included.
    QByteArray Request() const;

private:
    void Run(std::optional<QByteArray> reply, bool hang);

    int m_listening = -1;
    int m_release[2] = {-1, -1};
    std::atomic<bool> m_requestRead{false};
    mutable std::mutex m_mutex;
    QByteArray m_request;
    std::thread m_thread;
};

// Peers that run as another user, for checks that only the current user is served. They
// are child processes that switch to the user "nobody" (65534), which only root can do.
bool CanSwitchUser();

// Connects to `path` as the other user, writes `send`, closes its writing side and counts
// the bytes that come back until the end (the event loop runs meanwhile). None when it
// could not connect.
std::optional<qint64> ExchangeAsOtherUser(const QString& path, const QByteArray& send);

// Listens at `path` (its folder must let the other user in) as the other user, takes one
// client and counts the bytes it writes before closing.
class OtherUserServer
{
public:
    explicit OtherUserServer(const QString& path);
    ~OtherUserServer();
    OtherUserServer(const OtherUserServer&) = delete;
    OtherUserServer& operator=(const OtherUserServer&) = delete;

    bool Listening() const { return m_listening; }
    // Waits for the client to close (at most 30 s); none when nothing was heard.
    std::optional<qint64> ReceivedBytes();

private:
    int m_processId = -1;
    int m_results = -1;
    bool m_listening = false;
};

} // namespace velmor::test
