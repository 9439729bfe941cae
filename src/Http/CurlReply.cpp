/*
 * Turns one libcurl transfer into a QNetworkReply. The constructor sets up the easy handle and
 * attaches it to the shared CurlMulti; libcurl then calls back with header lines and body chunks,
 * and CurlMulti reports the end through Complete. State changes at once in these callbacks, but
 * signals are queued, so receivers run outside libcurl. m_attached tells whether the multi handle
 * may still hold the transfer, and m_headersPublished whether a final answer has begun.
 */
#include "Http/CurlReply.h"

#include "Http/CurlMulti.h"
#include "Http/HttpMethod.h"

#include <QMetaObject>

#include <algorithm>
#include <cstring>
#include <optional>

namespace velmor {

namespace {

// A compressed body may unpack to this much before its ratio is checked, and then to at
// most this many times its size on the wire (as Qt's own stack allows).
constexpr qint64 DecodedSizeChecked = 10 * 1024 * 1024;
constexpr qint64 DecodedRatioAllowed = 40;

bool HasRawHeader(const QNetworkRequest& request, const QByteArray& name)
{
    const QList<QByteArray> names = request.rawHeaderList();
    return std::any_of(names.begin(), names.end(), [&](const QByteArray& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
}

struct Failure
{
    QNetworkReply::NetworkError Code;
    QString Text;
};

// Maps a libcurl result to Qt's error code and a sentence. The detail is libcurl's error buffer,
// which may be empty; it is added only where the fixed text says too little. unsafeWithoutAnswer
// separates a lost unsafe request, which the server may have acted on, from an ordinary closed
// connection.
Failure FailureOf(CURLcode result, const QString& host, const char* detail, bool unsafeWithoutAnswer)
{
    const QString more = detail && *detail ? QStringLiteral(": ") + QString::fromUtf8(detail).trimmed() : QString();
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return {QNetworkReply::HostNotFoundError, QStringLiteral("Host %1 not found").arg(host)};
    case CURLE_COULDNT_CONNECT:
        return {QNetworkReply::ConnectionRefusedError, QStringLiteral("Connection refused")};
    case CURLE_OPERATION_TIMEDOUT:
        return {QNetworkReply::TimeoutError, QStringLiteral("Connection timed out")};
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return {QNetworkReply::SslHandshakeFailedError, QStringLiteral("SSL handshake failed") + more};
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        // A request that must not go out twice is never sent again here; the caller says so.
        if (unsafeWithoutAnswer)
            return {QNetworkReply::ContentReSendError, QStringLiteral("The connection closed before an answer came")};
        return {QNetworkReply::RemoteHostClosedError, QStringLiteral("Remote host closed connection")};
    case CURLE_BAD_CONTENT_ENCODING:
        return {QNetworkReply::ProtocolFailure, QStringLiteral("The compressed body could not be decoded") + more};
    default:
        return {QNetworkReply::UnknownNetworkError, QString::fromUtf8(curl_easy_strerror(result)) + more};
    }
}

} // namespace

CurlReply::CurlReply(std::shared_ptr<CurlMulti> multi, const QNetworkRequest& request, QNetworkAccessManager::Operation operation,
                     const QByteArray& method, std::optional<QByteArray> body, QObject* parent)
    : QNetworkReply(parent)
    , m_multi(std::move(multi))
    , m_unsafe(IsUnsafeMethod(QString::fromLatin1(method)))
{
    setRequest(request);
    setUrl(request.url());
    setOperation(operation);
    // Unbuffered keeps QIODevice from holding a second copy: the bytes stay in m_received until
    // readData takes them.
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);

    m_easy = curl_easy_init();
    // libcurl copies string options, so the temporary may go after the call. POSTFIELDS and the
    // header list below are exceptions and need members.
    curl_easy_setopt(m_easy, CURLOPT_URL, request.url().toEncoded().constData());
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(m_easy, CURLOPT_PROXY, "");
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // libcurl writes here during the transfer, so the buffer must live as long as the handle.
    curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_errorText);
    curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &CurlReply::OnHeader);
    curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &CurlReply::OnBody);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    // libcurl sends a request again by itself when a connection it reused turns out closed;
    // a fresh connection is never taken for such a one.
    if (m_unsafe)
        curl_easy_setopt(m_easy, CURLOPT_FRESH_CONNECT, 1L);

    // NOBODY makes libcurl expect no body in the answer; setting only the method word to HEAD
    // would leave it waiting for one.
    if (method == "HEAD") {
        curl_easy_setopt(m_easy, CURLOPT_NOBODY, 1L);
    } else if (body) {
        // POSTFIELDS keeps only the pointer, so m_upload must not change while the handle lives.
        // The explicit size lets the body contain zero bytes.
        m_upload = std::move(*body);
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_upload.size()));
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDS, m_upload.constData());
        // POSTFIELDS alone would send a POST; this puts the real method, such as PUT, in its
        // place.
        curl_easy_setopt(m_easy, CURLOPT_CUSTOMREQUEST, method.constData());
    } else if (method != "GET") {
        curl_easy_setopt(m_easy, CURLOPT_CUSTOMREQUEST, method.constData());
    }

    for (const QByteArray& name : request.rawHeaderList()) {
        // libcurl writes this header itself from the size of the body; a second one could
        // contradict it.
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            continue;
        const QByteArray value = request.rawHeader(name);
        // "Name;" sends a header whose value is empty; "Name:" would leave it out.
        const QByteArray line = value.isEmpty() ? name + ';' : name + ": " + value;
        m_headerList = curl_slist_append(m_headerList, line.constData());
    }
    // Leaves out what libcurl would add on its own.
    for (const char* name : {"Accept", "Expect", "Content-Type"}) {
        // By default libcurl sends an Accept for everything, may send Expect: 100-continue with
        // larger bodies, and labels POSTFIELDS as form data. A value named by the request stays.
        if (!HasRawHeader(request, name))
            m_headerList = curl_slist_append(m_headerList, (QByteArray(name) + ':').constData());
    }
    curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headerList);
    // Compressed answers are asked for and decoded unless the request names its own.
    m_decodes = !HasRawHeader(request, "Accept-Encoding");
    if (m_decodes)
        curl_easy_setopt(m_easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");

    m_attached = true;
    m_multi->Add(m_easy, this);
}

// The handle has to leave the multi handle before it is cleaned up, and the header list is freed
// only after the handle that refers to it.
CurlReply::~CurlReply()
{
    Detach();
    curl_easy_cleanup(m_easy);
    curl_slist_free_all(m_headerList);
}

// May be called repeatedly. It also cancels a second sending that is queued but not yet added,
// since that one checks m_attached first.
void CurlReply::Detach()
{
    if (m_attached) {
        m_attached = false;
        m_multi->Remove(m_easy);
    }
}

// Signals go out directly here, not queued. Finished is set before them, so a receiver that calls
// abort again returns at once.
void CurlReply::abort()
{
    if (isFinished())
        return;
    Detach();
    setError(OperationCanceledError, QStringLiteral("Operation canceled"));
    setFinished(true);
    emit errorOccurred(OperationCanceledError);
    emit finished();
}

qint64 CurlReply::bytesAvailable() const
{
    return m_received.size() + QNetworkReply::bytesAvailable();
}

qint64 CurlReply::readData(char* data, qint64 maxSize)
{
    // 0 means that more may still come, -1 that the body has ended.
    if (m_received.isEmpty())
        return isFinished() ? -1 : 0;
    const qint64 count = std::min<qint64>(maxSize, m_received.size());
    std::memcpy(data, m_received.constData(), static_cast<size_t>(count));
    m_received.remove(0, count);
    return count;
}

size_t CurlReply::OnHeader(char* data, size_t size, size_t count, void* self)
{
    static_cast<CurlReply*>(self)->TakeHeaderLine(QByteArray(data, static_cast<qsizetype>(size * count)));
    // Any other return value would make libcurl end the transfer with an error.
    return size * count;
}

void CurlReply::TakeHeaderLine(QByteArray line)
{
    if (line.startsWith("HTTP/")) {
        // A new answer begins (after an interim one such as 100 Continue).
        const QList<QByteArray> parts = line.trimmed().split(' ');
        m_status = parts.size() > 1 ? parts[1].toInt() : 0;
        // For "HTTP/1.1 404 Not Found" the reason starts at 8 + 3 + 2 = 13, giving "Not Found". An
        // HTTP/2 status line has no reason, so it stays empty.
        m_reason = parts.size() > 2 ? line.trimmed().mid(parts[0].size() + parts[1].size() + 2) : QByteArray();
        m_fields.clear();
        return;
    }
    if (line.trimmed().isEmpty()) {
        // The blank line after an interim 1xx answer publishes nothing; the final answer is
        // published once.
        if (m_status >= 200 && !m_headersPublished)
            PublishHeaders();
        return;
    }
    // An indented line continues the value of the field before it.
    if ((line.startsWith(' ') || line.startsWith('\t')) && !m_fields.isEmpty()) {
        m_fields.last().second += ' ' + line.trimmed();
        return;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
        return;
    m_fields.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
}

void CurlReply::PublishHeaders()
{
    m_headersPublished = true;
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, m_status);
    if (!m_reason.isEmpty())
        setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, QString::fromLatin1(m_reason));
    // Fields named more than once are joined as Qt's stack joins them.
    QList<QByteArray> order;
    QHash<QByteArray, QByteArray> joined;
    QHash<QByteArray, QByteArray> spelling;
    for (const auto& [name, value] : m_fields) {
        // Names are grouped without regard to case, keeping the first spelling and the order of
        // first appearance: "Vary: A" and "vary: B" become "Vary: A, B".
        const QByteArray key = name.toLower();
        if (!joined.contains(key)) {
            order.append(key);
            spelling.insert(key, name);
            joined.insert(key, value);
        } else {
            // Cookies are joined by a newline because their dates can contain commas.
            joined[key] += (key == "set-cookie" ? "\n" : ", ") + value;
        }
    }
    for (const QByteArray& key : order)
        setRawHeader(spelling.value(key), joined.value(key));
    Queue(&CurlReply::AnnounceMetaData);
}

size_t CurlReply::OnBody(char* data, size_t size, size_t count, void* self)
{
    auto* reply = static_cast<CurlReply*>(self);
    const qsizetype length = static_cast<qsizetype>(size * count);
    if (reply->m_decodes) {
        reply->m_decodedTotal += length;
        curl_off_t wire = 0;
        curl_easy_getinfo(reply->m_easy, CURLINFO_SIZE_DOWNLOAD_T, &wire);
        // Both limits must be passed. 12 MiB unpacked from 200 KiB is refused, as 40 times 204,800
        // is 8,192,000 bytes; the same 12 MiB from 400 KiB stays under 16,384,000 and goes on.
        if (reply->m_decodedTotal > DecodedSizeChecked && reply->m_decodedTotal > DecodedRatioAllowed * std::max<curl_off_t>(wire, 1)) {
            reply->m_tooLarge = true;
            return 0; // ends the transfer
        }
    }
    reply->m_received.append(data, length);
    // One queued announcement covers all chunks that arrive before it runs.
    if (!reply->m_readyReadQueued) {
        reply->m_readyReadQueued = true;
        reply->Queue(&CurlReply::AnnounceReadyRead);
    }
    return size * count;
}

void CurlReply::AnnounceReadyRead()
{
    m_readyReadQueued = false;
    if (!m_received.isEmpty())
        emit readyRead();
}

// Called by CurlMulti once it has already removed the handle, so the flag is cleared without
// calling Remove.
void CurlReply::Complete(CURLcode result)
{
    m_attached = false;
    if (isFinished())
        return;
    if (ShouldSendAgain(result)) {
        // A safe request whose connection closed before any answer goes out once more, as
        // Qt's stack did; the caller's retries come on top of that.
        m_sentAgain = true;
        // What the first try left, such as an interim status line, must not mix with the second
        // answer.
        m_status = 0;
        m_reason.clear();
        m_fields.clear();
        m_attached = true;
        // Adding waits until CurlMulti has finished its round of messages. The call is dropped if
        // the reply is deleted first, and the check inside covers an abort in between.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_attached && !isFinished())
                    m_multi->Add(m_easy, this);
            },
            Qt::QueuedConnection);
        return;
    }
    // Checked first, because libcurl reports the refused chunk merely as a write error.
    if (m_tooLarge) {
        setError(ProtocolFailure, QStringLiteral("The compressed body unpacks to more than %1 times its size").arg(DecodedRatioAllowed));
    } else if (result != CURLE_OK) {
        const Failure failure = FailureOf(result, url().host(), m_errorText, m_unsafe && !m_headersPublished);
        setError(failure.Code, failure.Text);
    } else if (!m_headersPublished) {
        // An answer without a blank line after its headers (a HEAD, a bodiless close).
        if (m_status >= 200)
            PublishHeaders();
        else
            setError(ProtocolFailure, QStringLiteral("The server's answer could not be read"));
    }
    // Finished is set before the signals go out, so an abort in between changes nothing and the
    // queued end still arrives.
    setFinished(true);
    Queue(&CurlReply::AnnounceEnd);
}

// Only a safe request qualifies, only once, and only if neither published headers nor body bytes
// came; otherwise a reader could receive parts of two answers.
bool CurlReply::ShouldSendAgain(CURLcode result) const
{
    const bool closedEarly = result == CURLE_GOT_NOTHING || result == CURLE_SEND_ERROR || result == CURLE_RECV_ERROR;
    return closedEarly && !m_unsafe && !m_sentAgain && !m_headersPublished && m_received.isEmpty() && m_decodedTotal == 0;
}

void CurlReply::AnnounceEnd()
{
    // A body announcement still pending goes out before the end, and an error is told before
    // finished.
    if (m_readyReadQueued)
        AnnounceReadyRead();
    if (error() != NoError)
        emit errorOccurred(error());
    emit finished();
}

// The reply is the context of the queued call, so Qt discards the call when the reply is deleted
// first.
void CurlReply::Queue(void (CurlReply::*announce)())
{
    QMetaObject::invokeMethod(this, [this, announce] { (this->*announce)(); }, Qt::QueuedConnection);
}

} // namespace velmor
