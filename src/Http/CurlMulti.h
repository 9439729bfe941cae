#pragma once

#include <QObject>
#include <QTimer>

#include <curl/curl.h>

#include <map>
#include <memory>

class QSocketNotifier;

namespace velmor {

class CurlReply;

// libcurl's multi interface on this thread's event loop: socket notifiers and one timer
// tell it when to work, and a transfer that ends is handed to its reply. Every callback of
// libcurl runs inside `Act`; replies only queue their signals from there, so nothing a
// signal's receiver does (aborting or deleting a reply) reaches libcurl while it works.
class CurlMulti final : public QObject
{
public:
    CurlMulti();
    ~CurlMulti() override;

    // Starts the transfer of `easy` for `reply`, which must remove it before it goes.
    void Add(CURL* easy, CurlReply* reply);
    // Stops the transfer of `easy`; nothing more of it reaches its reply.
    void Remove(CURL* easy);

private:
    struct Watch
    {
        std::unique_ptr<QSocketNotifier> Read;
        std::unique_ptr<QSocketNotifier> Write;
    };

    static int OnSocket(CURL* easy, curl_socket_t socket, int what, void* self, void* socketData);
    static int OnTimer(CURLM* multi, long milliseconds, void* self);
    void WatchSocket(curl_socket_t socket, int what);
    void Act(curl_socket_t socket, int events);
    void HandOverFinished();

    CURLM* m_multi = nullptr;
    QTimer m_timer;
    std::map<curl_socket_t, Watch> m_watches;
    std::map<CURL*, CurlReply*> m_replies;
};

} // namespace velmor
