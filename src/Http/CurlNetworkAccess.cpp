/*
 * Routes http and https requests to libcurl-backed replies and leaves other schemes to Qt. The
 * replies made here share ownership of one CurlMulti, so it stays alive until the last of them is
 * gone, even after the manager.
 */
#include "Http/CurlNetworkAccess.h"

#include "Http/CurlMulti.h"
#include "Http/CurlReply.h"

#include <QNetworkRequest>

namespace velmor {

namespace {

// Operations outside the five named ones take their method from the request's custom verb
// attribute.
QByteArray MethodOf(QNetworkAccessManager::Operation operation, const QNetworkRequest& request)
{
    switch (operation) {
    case QNetworkAccessManager::HeadOperation:
        return "HEAD";
    case QNetworkAccessManager::GetOperation:
        return "GET";
    case QNetworkAccessManager::PutOperation:
        return "PUT";
    case QNetworkAccessManager::PostOperation:
        return "POST";
    case QNetworkAccessManager::DeleteOperation:
        return "DELETE";
    default:
        return request.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray();
    }
}

} // namespace

CurlNetworkAccess::CurlNetworkAccess(QObject* parent)
    : QNetworkAccessManager(parent)
    , m_multi(std::make_shared<CurlMulti>())
{
}

CurlNetworkAccess::~CurlNetworkAccess() = default;

QNetworkReply* CurlNetworkAccess::createRequest(Operation operation, const QNetworkRequest& request, QIODevice* outgoingData)
{
    const QString scheme = request.url().scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QNetworkAccessManager::createRequest(operation, request, outgoingData);
    // Bodies here are whole in memory; the device is read once, from where it stands.
    std::optional<QByteArray> body;
    // No device leaves the body absent, while an empty device gives a present body of length 0;
    // CurlReply sends the two differently.
    if (outgoingData)
        body = outgoingData->readAll();
    return new CurlReply(m_multi, request, operation, MethodOf(operation, request), std::move(body), this);
}

} // namespace velmor
