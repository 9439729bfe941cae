/*
 * Sends raw HTTP requests to a listener on the loopback address and checks which of them it takes
 * as the sign-in redirect. StatusLine opens a new connection per request and runs an event loop
 * until the exchange ends. The refused requests come first, as they must leave the listener
 * running and without an answer; the good one then gets 200 and its query becomes the Answer.
 */
#include "Auth/Entra/LoopbackRedirectListener.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

namespace velmor::test {
namespace {

// Sends `head` to the listener and gives the status line of its answer.
QByteArray StatusLine(const QUrl& listener, const QByteArray& head)
{
    QTcpSocket socket;
    QByteArray answer;
    QEventLoop loop;
    QObject::connect(&socket, &QTcpSocket::connected, [&] { socket.write(head); });
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
    // The loop ends when the connection closes and not at the first data, so an answer that
    // arrives in pieces is gathered first.
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    // A listener that stays silent would hold the loop for good. After 30 seconds it ends, and the
    // missing status line fails the caller's comparison.
    QTimer::singleShot(std::chrono::seconds(30), &loop, &QEventLoop::quit);
    socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(listener.port()));
    loop.exec();
    return answer.left(answer.indexOf("\r\n"));
}

TEST(LoopbackRedirectListenerTests, OnlyARootRedirectWithTheExpectedStateIsTaken)
{
    LoopbackRedirectListener listener(QStringLiteral("s-1"));
    ASSERT_TRUE(listener.Start());
    const QUrl uri = listener.RedirectUri();
    EXPECT_EQ(uri.host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(uri.path(), QStringLiteral("/"));

    struct Case
    {
        const char* Name;
        QByteArray Head;
    };
    // The repeated state has the right value first, so a check of the first one alone would accept
    // it. The 20000 bytes contain no line end, so the listener has to refuse them without ever
    // seeing a complete head.
    for (const Case& row : {
             Case{"another path", "GET /callback?code=c&state=s-1 HTTP/1.1\r\nHost: x\r\n\r\n"},
             Case{"no state", "GET /?code=c HTTP/1.1\r\nHost: x\r\n\r\n"},
             Case{"a wrong state", "GET /?code=c&state=s-2 HTTP/1.1\r\nHost: x\r\n\r\n"},
             Case{"the state twice", "GET /?code=c&state=s-1&state=s-2 HTTP/1.1\r\nHost: x\r\n\r\n"},
             Case{"neither code nor error", "GET /?state=s-1 HTTP/1.1\r\nHost: x\r\n\r\n"},
             Case{"another method", "POST /?code=c&state=s-1 HTTP/1.1\r\nHost: x\r\n\r\n"},
             Case{"no request at all", QByteArray(20000, 'x')},
         }) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(StatusLine(uri, row.Head), QByteArray("HTTP/1.1 400 Bad Request"));
        EXPECT_FALSE(listener.Answer());
    }

    EXPECT_EQ(StatusLine(uri, "GET /?code=a%2Bb&state=s-1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"), QByteArray("HTTP/1.1 200 OK"));
    ASSERT_TRUE(listener.Answer());
    // %2B is an escaped plus sign, so the code a%2Bb must come out as a+b.
    EXPECT_EQ(listener.Answer()->queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded), QStringLiteral("a+b"));
}

} // namespace
} // namespace velmor::test
