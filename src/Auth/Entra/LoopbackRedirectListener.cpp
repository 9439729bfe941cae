/*
 * Runs a tiny HTTP server that waits for one sign-in redirect. Accept wires up each connection,
 * Read gathers the request head and passes its first line to Acceptable, and Reply sends a short
 * page and closes the connection. The first acceptable query is stored in m_answer, the server
 * stops listening and Answered is emitted. Start has to succeed before RedirectUri is asked for,
 * since the port is only known then.
 */
#include "Auth/Entra/LoopbackRedirectListener.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace velmor {

namespace {

// A redirect's request head is a few hundred bytes; anything far beyond is not one.
constexpr qsizetype MaxHeadBytes = 16 * 1024;
// The name of the socket property that holds the part of the head received so far, so each
// connection has its own buffer.
const char* const BufferProperty = "velmorRequestHead";

QString Page(const QString& sentence)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Velmor</title></head>"
                          "<body><p>%1</p></body></html>")
        .arg(sentence.toHtmlEscaped());
}

} // namespace

LoopbackRedirectListener::LoopbackRedirectListener(QString expectedState, QObject* parent)
    : QObject(parent)
    , m_expectedState(std::move(expectedState))
{
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackRedirectListener::Accept);
}

LoopbackRedirectListener::~LoopbackRedirectListener() = default;

bool LoopbackRedirectListener::Start()
{
    // Port 0 lets the system choose a free one.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl LoopbackRedirectListener::RedirectUri() const
{
    // The port is 0 while the server is not listening, so read this after Start and before an
    // answer has closed the server.
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()));
}

void LoopbackRedirectListener::Accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
    }
}

void LoopbackRedirectListener::Read(QTcpSocket* socket)
{
    // TCP may deliver the head in pieces, so the new bytes are joined to the earlier ones before
    // looking for the blank line that ends it.
    QByteArray head = socket->property(BufferProperty).toByteArray() + socket->readAll();
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        if (head.size() > MaxHeadBytes)
            Reply(socket, 400, "Bad Request", QStringLiteral("This is not a sign-in answer."));
        else
            socket->setProperty(BufferProperty, head);
        return;
    }
    socket->setProperty(BufferProperty, QVariant());
    // Once an answer is held, later requests on connections already open get a 400 and cannot
    // replace it.
    const std::optional<QUrlQuery> query = m_answer ? std::nullopt : Acceptable(head.left(head.indexOf("\r\n")));
    if (!query) {
        Reply(socket, 400, "Bad Request", QStringLiteral("This is not a sign-in answer."));
        return;
    }
    // Stored before the signal, so that a slot of Answered already finds it in Answer().
    m_answer = query;
    const bool signedIn = query->hasQueryItem(QStringLiteral("code"));
    Reply(socket, 200, "OK",
          signedIn ? QStringLiteral("You are signed in to Velmor. You can close this tab.")
                   : QStringLiteral("The sign-in did not finish. You can close this tab."));
    m_server.close();
    Q_EMIT Answered();
}

std::optional<QUrlQuery> LoopbackRedirectListener::Acceptable(const QByteArray& requestLine) const
{
    const QList<QByteArray> parts = requestLine.split(' ');
    // "GET /?code=x&state=y HTTP/1.1" splits into three parts, with "/?code=x&state=y" as the
    // target.
    if (parts.size() != 3 || parts[0] != "GET" || !parts[2].startsWith("HTTP/1."))
        return std::nullopt;
    const QByteArray& target = parts[1];
    const qsizetype question = target.indexOf('?');
    if (question < 0 || target.left(question) != "/")
        return std::nullopt;
    const QUrlQuery query(QString::fromLatin1(target.mid(question + 1)));
    const QList<QString> states = query.allQueryItemValues(QStringLiteral("state"), QUrl::FullyDecoded);
    // The state must occur exactly once; with two, it would be unclear which one counts.
    if (states.size() != 1 || states.first() != m_expectedState)
        return std::nullopt;
    if (!query.hasQueryItem(QStringLiteral("code")) && !query.hasQueryItem(QStringLiteral("error")))
        return std::nullopt;
    return query;
}

void LoopbackRedirectListener::Reply(QTcpSocket* socket, int status, const QByteArray& reason, const QString& page)
{
    const QByteArray body = Page(page).toUtf8();
    // The length is counted on the UTF-8 bytes, not on the characters of the page.
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
                  + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + QByteArray::number(body.size())
                  + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body);
    // Closes only after the pending bytes have been written, so the page still goes out.
    socket->disconnectFromHost();
}

} // namespace velmor
