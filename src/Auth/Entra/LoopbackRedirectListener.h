#pragma once

#include <QObject>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>

#include <optional>

class QTcpSocket;

namespace velmor {

// Receives the identity platform's redirect at "http://127.0.0.1:PORT/" once. It listens
// on the loopback address only, so no other machine can reach it. Only a GET of "/" whose
// query carries the expected `state` and a "code" or an "error" is taken; anything else
// (another path, a wrong or missing state: a page or program trying to slip in a code of
// its own) is answered 400 and ignored, and the listener keeps waiting.
class LoopbackRedirectListener final : public QObject
{
    Q_OBJECT

public:
    explicit LoopbackRedirectListener(QString expectedState, QObject* parent = nullptr);
    ~LoopbackRedirectListener() override;

    // Starts listening on a free port; false when no port could be had.
    bool Start();

    // "http://127.0.0.1:PORT/".
    QUrl RedirectUri() const;

    // The accepted redirect's query, once it has come.
    const std::optional<QUrlQuery>& Answer() const { return m_answer; }

Q_SIGNALS:
    void Answered();

private:
    void Accept();
    void Read(QTcpSocket* socket);
    void Reply(QTcpSocket* socket, int status, const QByteArray& reason, const QString& page);
    // The query of an acceptable request line, or none.
    std::optional<QUrlQuery> Acceptable(const QByteArray& requestLine) const;

    QString m_expectedState;
    QTcpServer m_server;
    std::optional<QUrlQuery> m_answer;
};

} // namespace velmor
