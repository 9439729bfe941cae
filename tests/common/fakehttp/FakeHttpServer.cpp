/*
 * Answers real socket connections from a script, with all socket work on one worker thread. Bytes
 * read from a connection collect in its buffer until a whole request can be taken, which is then
 * matched, recorded and answered, before the next request on that connection is looked at. The
 * script and the record are shared with the test's thread and are accessed under one mutex. Each
 * arrival is also posted to the thread that made the server, where it wakes a wait in progress.
 */
#include "fakehttp/FakeHttpServer.h"

#include "Http/HttpStatusText.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <map>

namespace velmor::test {

struct FakeHttpServer::State
{
    struct Entry
    {
        FakeExchange Exchange;
        int Used = 0;
    };

    mutable QMutex Mutex;
    std::vector<Entry> Exchanges;
    std::vector<FakeRequest> Requests;

    // Takes the first exchange that matches the request and still has uses left.
    std::optional<FakeExchange> Take(const FakeRequest& request)
    {
        // The order of adding decides. With two single-use exchanges for `GET /a`, the first with
        // status 500 and the second with 200, the first request gets 500, the next 200 and a third
        // finds nothing.
        for (Entry& entry : Exchanges) {
            const FakeExchange& exchange = entry.Exchange;
            if (exchange.Times && entry.Used >= *exchange.Times)
                continue;
            if (exchange.Method != request.Method || exchange.Target != request.Target)
                continue;
            // An empty list of fragments accepts every body. The condition comes last, and runs on
            // the server's thread while the mutex is held, so it must not call server methods that
            // lock it, such as `Requests()`.
            const bool bodyMatches = std::all_of(exchange.BodyContains.begin(), exchange.BodyContains.end(),
                                                 [&](const QByteArray& part) { return request.Body.contains(part); });
            if (!bodyMatches || (exchange.Condition && !exchange.Condition(request)))
                continue;
            ++entry.Used;
            // Handing back a copy lets the answer be sent, perhaps after a delay, without holding
            // the mutex.
            return exchange;
        }
        return std::nullopt;
    }
};

// Lives on the server's thread and owns the listening socket and the connections.
class FakeHttpServer::Worker final : public QObject
{
public:
    Worker(std::shared_ptr<State> state, std::function<void()> onArrival)
        : m_state(std::move(state))
        , m_onArrival(std::move(onArrival))
    {
    }

    quint16 Listen()
    {
        m_server = new QTcpServer(this);
        QObject::connect(m_server, &QTcpServer::newConnection, this, [this] { Accept(); });
        // Port 0 asks the system for a free port, so several servers can run side by side; the
        // port chosen is known only after listening.
        if (!m_server->listen(QHostAddress::LocalHost, 0))
            qFatal("The fake HTTP server could not listen on 127.0.0.1: %s", qPrintable(m_server->errorString()));
        return m_server->serverPort();
    }

    void Stop()
    {
        m_server->close();
        for (auto& [socket, connection] : m_connections) {
            // Aborting emits `disconnected`, whose handler would erase the entry this loop stands
            // on. Cutting the signals first prevents that, and is why the socket has to be
            // scheduled for deletion here.
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
        }
        m_connections.clear();
    }

private:
    struct Connection
    {
        QByteArray Buffer;
        // An answer is being sent (or withheld): later requests on the connection wait.
        bool Busy = false;
        // Set anew from each request's Connection header and read once its answer has been
        // written.
        bool CloseAfter = false;
    };

    void Accept()
    {
        // One signal can stand for several waiting connections, so the queue is emptied.
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            m_connections[socket] = Connection{};
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_connections.erase(socket);
                // The socket is still emitting this signal, so it is deleted later from the event
                // loop.
                socket->deleteLater();
            });
        }
    }

    void Read(QTcpSocket* socket)
    {
        const auto found = m_connections.find(socket);
        if (found == m_connections.end())
            return;
        found->second.Buffer += socket->readAll();
        Serve(socket);
    }

    // Answers the next complete request on the connection, unless one is being answered.
    void Serve(QTcpSocket* socket)
    {
        const auto found = m_connections.find(socket);
        if (found == m_connections.end() || found->second.Busy)
            return;
        Connection& connection = found->second;
        std::optional<FakeRequest> request = TakeRequest(connection);
        if (!request)
            return;
        // From here until `Finish`, further bytes only collect in the buffer, which keeps the
        // answers on a connection in the order of its requests.
        connection.Busy = true;
        const std::optional<QByteArray> connectionHeader = request->Header("Connection");
        connection.CloseAfter = connectionHeader && connectionHeader->trimmed().compare("close", Qt::CaseInsensitive) == 0;

        std::optional<FakeExchange> exchange;
        {
            // Matching and recording share one lock, so a request becomes visible together with
            // its final `Matched` value. Both happen before any answer or delay, so a client that
            // has its answer finds its request already recorded.
            const QMutexLocker lock(&m_state->Mutex);
            exchange = m_state->Take(*request);
            request->Matched = exchange.has_value();
            m_state->Requests.push_back(*request);
        }
        m_onArrival();
        if (!exchange) {
            exchange.emplace();
            exchange->Status = 599;
            // An empty value differs from none here: it sends no phrase, where none would look up
            // the standard one.
            exchange->Reason = QByteArray();
            exchange->Headers = {{"Content-Type", "text/plain; charset=utf-8"}};
            exchange->Body = "No scripted exchange matches " + request->Method + ' ' + request->Target + '.';
        }
        const bool head = request->Method == "HEAD";
        // The exchange is copied into the action because it may run long after this method
        // returns. Without a delay it runs at once and may disconnect the socket, which can erase
        // the map entry, so `connection` must not be used after this call.
        After(socket, exchange->Delay, [this, socket, exchange = *exchange, head] { Answer(socket, exchange, head); });
    }

    // Calls `action` after `delay`, unless the socket is gone by then.
    void After(QTcpSocket* socket, std::chrono::milliseconds delay, std::function<void()> action)
    {
        // The socket is the timer's context object, so destroying it cancels the action.
        if (delay.count() <= 0)
            action();
        else
            QTimer::singleShot(delay, socket, std::move(action));
    }

    void Answer(QTcpSocket* socket, const FakeExchange& exchange, bool head)
    {
        // The connection stays open and busy, so later requests on it are not answered either.
        if (exchange.Fault == FakeFault::Hang)
            return;
        if (exchange.Fault == FakeFault::Close) {
            socket->disconnectFromHost();
            return;
        }
        // HTTP allows no body with 1xx, 204 and 304, so a scripted body is left out for them and
        // no length is added.
        const bool bodiless = exchange.Status < 200 || exchange.Status == 204 || exchange.Status == 304;
        QByteArray headBytes = "HTTP/1.1 " + QByteArray::number(exchange.Status) + ' '
            + exchange.Reason.value_or(StandardReasonPhrase(exchange.Status).toLatin1()) + "\r\n";
        bool hasLength = false;
        for (const auto& [name, value] : exchange.Headers) {
            headBytes += name + ": " + value + "\r\n";
            // A scripted length or transfer encoding replaces the computed length. The body is
            // sent as it stands, so a script that announces chunked encoding must put the chunk
            // framing into the body itself.
            hasLength = hasLength || name.compare("Content-Length", Qt::CaseInsensitive) == 0
                || name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0;
        }
        if (!hasLength && !bodiless)
            headBytes += "Content-Length: " + QByteArray::number(exchange.Body.size()) + "\r\n";
        headBytes += "\r\n";

        // An answer to HEAD drops the body, but the length above was taken from the scripted body,
        // as a GET would report it.
        const QByteArray body = head || bodiless ? QByteArray() : exchange.Body;
        if (exchange.Fault == FakeFault::Truncate) {
            // A 9-byte body is announced as 9 bytes and cut after 4. Disconnecting lets the
            // written bytes go out before the connection closes.
            socket->write(headBytes + body.left(body.size() / 2));
            socket->disconnectFromHost();
            return;
        }
        socket->write(headBytes);
        After(socket, exchange.BodyDelay, [this, socket, body] {
            socket->write(body);
            Finish(socket);
        });
    }

    void Finish(QTcpSocket* socket)
    {
        // Writing can fail and end the connection, so it is looked up again instead of being
        // assumed alive.
        const auto found = m_connections.find(socket);
        if (found == m_connections.end())
            return;
        if (found->second.CloseAfter) {
            socket->disconnectFromHost();
            return;
        }
        found->second.Busy = false;
        // A request that arrived during the answer is already in the buffer and would raise no new
        // `readyRead`, so it has to be picked up here.
        Serve(socket);
    }

    // Parses one whole request off the front of the buffer; none while it is incomplete.
    static std::optional<FakeRequest> TakeRequest(Connection& connection)
    {
        QByteArray& buffer = connection.Buffer;
        // For `GET / HTTP/1.1` with `Content-Length: 5`, the blank line is found at 33, the body
        // starts at 37 and the request is whole at 42 bytes. Until then the buffer is left
        // untouched and parsing starts over with the next bytes.
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return std::nullopt;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        FakeRequest request;
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        request.Method = requestLine.value(0);
        request.Target = requestLine.value(1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // Splitting at the line feed leaves a carriage return on every header line but the
            // last, whose line end belongs to the separator.
            const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon);
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.Headers.emplace_back(name, value);
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
        }
        const qsizetype bodyStart = headEnd + 4;
        if (buffer.size() < bodyStart + length)
            return std::nullopt;
        request.Body = buffer.mid(bodyStart, length);
        // Removes this request alone, so the start of a following one stays in the buffer.
        buffer.remove(0, bodyStart + length);
        request.ArrivedAt = std::chrono::steady_clock::now();
        return request;
    }

    std::shared_ptr<State> m_state;
    std::function<void()> m_onArrival;
    QTcpServer* m_server = nullptr;
    // The entry goes when the socket disconnects, so a failed lookup means the connection has
    // ended.
    std::map<QTcpSocket*, Connection> m_connections;
};

FakeHttpServer::FakeHttpServer(QString name)
    : m_name(std::move(name))
    , m_state(std::make_shared<State>())
    , m_notifier(std::make_unique<QObject>())
{
    // The worker gets no parent, because Qt does not move an object with a parent to another
    // thread. It is deleted through the thread's `finished` signal instead.
    m_worker = new Worker(m_state, [this] { NotifyArrival(); });
    m_worker->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("FakeHttpServer"));
    m_thread.start();
    // Blocks until the worker listens, so the port is set before the constructor returns and needs
    // no lock afterwards.
    QMetaObject::invokeMethod(m_worker, [this] { m_port = m_worker->Listen(); }, Qt::BlockingQueuedConnection);
}

FakeHttpServer::~FakeHttpServer()
{
    // Sockets must be closed on their own thread, which needs its event loop still running, so
    // this comes before `quit`. After `wait` the worker can no longer call back into this object.
    QMetaObject::invokeMethod(m_worker, [this] { m_worker->Stop(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QUrl FakeHttpServer::Url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port));
}

void FakeHttpServer::Add(FakeExchange exchange)
{
    const QMutexLocker lock(&m_state->Mutex);
    m_state->Exchanges.push_back({std::move(exchange), 0});
}

std::vector<FakeRequest> FakeHttpServer::Requests() const
{
    const QMutexLocker lock(&m_state->Mutex);
    return m_state->Requests;
}

int FakeHttpServer::RequestCount() const
{
    const QMutexLocker lock(&m_state->Mutex);
    return static_cast<int>(m_state->Requests.size());
}

std::vector<FakeRequest> FakeHttpServer::Unmatched() const
{
    const QMutexLocker lock(&m_state->Mutex);
    std::vector<FakeRequest> unmatched;
    for (const FakeRequest& request : m_state->Requests) {
        if (!request.Matched)
            unmatched.push_back(request);
    }
    return unmatched;
}

std::vector<FakeUnusedExchange> FakeHttpServer::Unused() const
{
    const QMutexLocker lock(&m_state->Mutex);
    std::vector<FakeUnusedExchange> unused;
    for (const State::Entry& entry : m_state->Exchanges) {
        // With `Times` 3 and one use an exchange is still left; with no limit, a single use is
        // enough to take it off the list.
        const bool left = entry.Exchange.Times ? entry.Used < *entry.Exchange.Times : entry.Used == 0;
        if (left)
            unused.push_back({entry.Exchange.Method, entry.Exchange.Target, entry.Used});
    }
    return unused;
}

void FakeHttpServer::NotifyArrival()
{
    // Called on the server's thread. The queued call moves the work to the notifier's thread, so
    // `m_waitLoop` is touched there alone and needs no lock.
    QMetaObject::invokeMethod(
        m_notifier.get(),
        [this] {
            if (m_waitLoop)
                m_waitLoop->quit();
        },
        Qt::QueuedConnection);
}

// Must be called on the thread that made the server, since arrivals are delivered there.
bool FakeHttpServer::WaitForRequests(int count, std::chrono::milliseconds cap)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(cap);
    m_waitLoop = &loop;
    // An arrival between the count and `exec` is not lost: its queued call stays pending until the
    // loop runs and then ends it. Each wake-up counts again, as one arrival may not be enough, and
    // a timer that has fired is no longer active, which ends the wait.
    while (RequestCount() < count && timer.isActive())
        loop.exec();
    m_waitLoop = nullptr;
    return RequestCount() >= count;
}

std::vector<QByteArray> Authorizations(const FakeHttpServer& server)
{
    std::vector<QByteArray> values;
    for (const FakeRequest& request : server.Requests())
        values.push_back(request.Header("Authorization").value_or(QByteArray()));
    return values;
}

} // namespace velmor::test
