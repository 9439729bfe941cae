#pragma once

#include <QByteArray>
#include <QNetworkReply>

#include <curl/curl.h>

#include <memory>

namespace velmor {

class CurlMulti;

// One HTTP exchange through libcurl, as a `QNetworkReply`: the answer's status, reason and
// headers arrive as attributes and raw headers (announced by `metaDataChanged`), the body
// as it comes (`readyRead`), and the end with `finished` (after `errorOccurred` when it
// failed). A 4xx or 5xx answer is not an error of the reply. Signals are always queued,
// never emitted from inside libcurl; `abort` ends the reply at once, as Qt's do.
class CurlReply final : public QNetworkReply
{
    Q_OBJECT

public:
    CurlReply(std::shared_ptr<CurlMulti> multi, const QNetworkRequest& request, QNetworkAccessManager::Operation operation,
              const QByteArray& method, std::optional<QByteArray> body, QObject* parent);
    ~CurlReply() override;

    void abort() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

    // The transfer ended with `result` (called by CurlMulti once it let go of it).
    void Complete(CURLcode result);

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    void TakeHeaderLine(QByteArray line);
    bool ShouldSendAgain(CURLcode result) const;
    void PublishHeaders();
    void Queue(void (CurlReply::*announce)());
    void AnnounceMetaData() { emit metaDataChanged(); }
    void AnnounceReadyRead();
    void AnnounceEnd();
    void Detach();

    std::shared_ptr<CurlMulti> m_multi;
    CURL* m_easy = nullptr;
    curl_slist* m_headerList = nullptr;
    QByteArray m_upload;
    bool m_unsafe = false;
    bool m_sentAgain = false;
    bool m_attached = false;
    bool m_decodes = false;
    char m_errorText[CURL_ERROR_SIZE] = {};

    // The answer being read: its status line, then its header fields in order.
    int m_status = 0;
    QByteArray m_reason;
    QList<QPair<QByteArray, QByteArray>> m_fields;
    bool m_headersPublished = false;
    bool m_tooLarge = false;

    QByteArray m_received;
    qint64 m_decodedTotal = 0;
    bool m_readyReadQueued = false;
};

} // namespace velmor
