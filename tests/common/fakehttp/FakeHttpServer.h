#pragma once

#include "fakehttp/FakeExchange.h"

#include <QThread>
#include <QUrl>

#include <chrono>
#include <memory>
#include <vector>

class QEventLoop;

namespace velmor::test {

// A scripted HTTP/1.1 server on 127.0.0.1 that stands in for an outside service. It runs
// on a thread of its own, keeps connections alive, records every request byte for byte
// and answers each with the first matching scripted exchange (FakeExchange), or with 599
// and an empty reason phrase when none matches.
//
// Note that the network stack sends a safe request (GET, HEAD) once more when the
// connection closes before any answer, so a `Close` fault on one is usually seen twice;
// the client sends unsafe ones (POST, PUT, PATCH, DELETE) exactly once.
class FakeHttpServer
{
public:
    explicit FakeHttpServer(QString name = {});
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    const QString& Name() const { return m_name; }
    quint16 Port() const { return m_port; }
    // "http://127.0.0.1:PORT/".
    QUrl Url() const;

    void Add(FakeExchange exchange);

    // Every request, in arrival order.
    std::vector<FakeRequest> Requests() const;
    int RequestCount() const;
    // The requests that no exchange matched.
    std::vector<FakeRequest> Unmatched() const;
    // The exchanges with uses left ("any number" ones only when never used), in order.
    std::vector<FakeUnusedExchange> Unused() const;

    // Runs the calling thread's event loop until `count` requests have arrived; false
    // when `cap` passed first.
    bool WaitForRequests(int count, std::chrono::milliseconds cap = std::chrono::seconds(30));

private:
    struct State;
    class Worker;

    void NotifyArrival();

    QString m_name;
    std::shared_ptr<State> m_state;
    QThread m_thread;
    Worker* m_worker = nullptr;
    quint16 m_port = 0;
    // Lives on the thread that made the server, so that arrivals can wake its waits.
    std::unique_ptr<QObject> m_notifier;
    QEventLoop* m_waitLoop = nullptr;
};

// The Authorization header of every request the server received, in arrival order; empty
// where a request had none.
std::vector<QByteArray> Authorizations(const FakeHttpServer& server);

} // namespace velmor::test
