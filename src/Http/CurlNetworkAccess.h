#pragma once

#include <QNetworkAccessManager>

#include <memory>

namespace velmor {

class CurlMulti;

// A network access manager whose HTTP requests go out through libcurl, driven by this
// thread's event loop. Qt's own HTTP stack adds headers of its own to every request
// (a browser's User-Agent, the system's Accept-Language); this one sends the headers the
// request names and nothing a service could take for them: the method's own (Host,
// Content-Length), and Accept-Encoding unless the request names one, whose answers are
// decoded. Cookies are neither stored nor sent, redirects are never followed, no proxy is
// used, and a request whose method is not safe goes out on a connection of its own, so that
// a connection closed before its answer is never sent the request again.
//
// Replies are `QNetworkReply`s as Qt's: headers and status as attributes, the body as it
// arrives, `errorOccurred` and `finished` at the end.
class CurlNetworkAccess final : public QNetworkAccessManager
{
    Q_OBJECT

public:
    explicit CurlNetworkAccess(QObject* parent = nullptr);
    ~CurlNetworkAccess() override;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* outgoingData) override;

private:
    std::shared_ptr<CurlMulti> m_multi;
};

} // namespace velmor
