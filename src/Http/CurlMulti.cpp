/*
 * Connects libcurl's socket and timer callbacks to Qt notifiers and a timer, whose signals lead
 * back into libcurl through Act. After each such step the finished transfers are collected and
 * handed to their replies. The map from easy handle to reply decides who still hears of a
 * transfer, so a handle must be in it exactly while it is attached.
 */
#include "Http/CurlMulti.h"

#include "Http/CurlReply.h"

#include <QSocketNotifier>

#include <mutex>

namespace velmor {

namespace {

void InitialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Disables a notifier and deletes it once its signal, which may be under way, is done.
void Retire(std::unique_ptr<QSocketNotifier>& notifier)
{
    if (!notifier)
        return;
    notifier->setEnabled(false);
    notifier.release()->deleteLater();
}

} // namespace

CurlMulti::CurlMulti()
{
    InitialiseCurlOnce();
    m_multi = curl_multi_init();
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlMulti::OnSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlMulti::OnTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { Act(CURL_SOCKET_TIMEOUT, 0); });
}

// Handles are detached before the multi handle is cleaned up, and the notifiers go first because
// the cleanup closes the sockets of kept connections.
CurlMulti::~CurlMulti()
{
    for (const auto& [easy, reply] : m_replies)
        curl_multi_remove_handle(m_multi, easy);
    m_watches.clear();
    curl_multi_cleanup(m_multi);
}

void CurlMulti::Add(CURL* easy, CurlReply* reply)
{
    m_replies[easy] = reply;
    curl_multi_add_handle(m_multi, easy);
}

void CurlMulti::Remove(CURL* easy)
{
    if (m_replies.erase(easy) > 0)
        curl_multi_remove_handle(m_multi, easy);
}

int CurlMulti::OnSocket(CURL*, curl_socket_t socket, int what, void* self, void*)
{
    static_cast<CurlMulti*>(self)->WatchSocket(socket, what);
    return 0;
}

int CurlMulti::OnTimer(CURLM*, long milliseconds, void* self)
{
    auto* multi = static_cast<CurlMulti*>(self);
    // A negative value is libcurl's request to drop the timer, and 0 means as soon as possible.
    // The cap of 86,400,000 ms keeps the value within int.
    if (milliseconds < 0)
        multi->m_timer.stop();
    else
        multi->m_timer.start(static_cast<int>(std::min<long>(milliseconds, 24L * 60 * 60 * 1000)));
    return 0;
}

void CurlMulti::WatchSocket(curl_socket_t socket, int what)
{
    Watch& watch = m_watches[socket];
    if (what == CURL_POLL_REMOVE) {
        Retire(watch.Read);
        Retire(watch.Write);
        m_watches.erase(socket);
        return;
    }
    const auto want = [&](std::unique_ptr<QSocketNotifier>& notifier, QSocketNotifier::Type type, bool wanted, int event) {
        if (!wanted) {
            Retire(notifier);
            return;
        }
        // libcurl may report the same interest again; the existing notifier is kept.
        if (notifier)
            return;
        notifier = std::make_unique<QSocketNotifier>(static_cast<qintptr>(socket), type);
        connect(notifier.get(), &QSocketNotifier::activated, this, [this, socket, event] { Act(socket, event); });
    };
    want(watch.Read, QSocketNotifier::Read, what == CURL_POLL_IN || what == CURL_POLL_INOUT, CURL_CSELECT_IN);
    want(watch.Write, QSocketNotifier::Write, what == CURL_POLL_OUT || what == CURL_POLL_INOUT, CURL_CSELECT_OUT);
}

void CurlMulti::Act(curl_socket_t socket, int events)
{
    int running = 0;
    curl_multi_socket_action(m_multi, socket, events, &running);
    HandOverFinished();
}

void CurlMulti::HandOverFinished()
{
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        // Both values are copied out now because removing the handle makes the message invalid.
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        const auto found = m_replies.find(easy);
        if (found == m_replies.end())
            continue;
        CurlReply* reply = found->second;
        // Forgetting the transfer before Complete runs leaves the handle free to be added again
        // for a second sending.
        m_replies.erase(found);
        curl_multi_remove_handle(m_multi, easy);
        reply->Complete(result);
    }
}

} // namespace velmor
