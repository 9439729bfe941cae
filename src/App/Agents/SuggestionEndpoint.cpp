#include "App/Agents/SuggestionEndpoint.h"

#include "App/Agents/AgentJsonContext.h"
#include "App/Agents/AgentJsonException.h"
#include "App/Agents/PipeListener.h"
#include "App/Agents/SuggestionPipe.h"
#include "Foundation/ArgumentException.h"
#include "Foundation/Delay.h"
#include "Foundation/FileNameCodec.h"
#include "Foundation/IOException.h"
#include "Foundation/OperationCanceledException.h"
#include "Http/HttpDeadline.h"
#include "Foundation/Wakeup.h"

#include <QDir>
#include <QMetaObject>
#include <QPointer>
#include <QUuid>

#include <memory>
#include <mutex>

#include <unistd.h>

namespace velmor {

namespace {

using Handler = SuggestionEndpoint::Handler;

SuggestionDeliveryReply RunHandler(const Handler& handler, const SuggestionDelivery& delivery)
{
    try {
        return handler(delivery);
    } catch (...) {
        // The client is told that the window did not take the suggestions; the failure
        // is the window's own and goes no further.
        return SuggestionDeliveryReply::NotShown();
    }
}

// The reply of a handler call posted to another object's thread, completed exactly once.
struct PostedReply
{
    std::mutex Mutex;
    std::optional<SuggestionDeliveryReply> Reply;

    void Complete(SuggestionDeliveryReply reply)
    {
        const std::lock_guard lock(Mutex);
        if (!Reply)
            Reply = std::move(reply);
    }

    bool IsComplete()
    {
        const std::lock_guard lock(Mutex);
        return Reply.has_value();
    }
};

// The handler call travelling in a queued call. When the call is dropped unrun (its
// context object was destroyed first) it answers NotShown as it is destroyed, so the
// loop never waits for a reply that cannot come.
class PostedCall
{
public:
    PostedCall(Handler handler, SuggestionDelivery delivery, std::shared_ptr<PostedReply> reply, Wakeup::Caller wake)
        : m_handler(std::move(handler))
        , m_delivery(std::move(delivery))
        , m_reply(std::move(reply))
        , m_wake(std::move(wake))
    {
    }

    ~PostedCall()
    {
        m_reply->Complete(SuggestionDeliveryReply::NotShown());
        m_wake();
    }

    PostedCall(const PostedCall&) = delete;
    PostedCall& operator=(const PostedCall&) = delete;

    void Run()
    {
        m_reply->Complete(RunHandler(m_handler, m_delivery));
        m_wake();
    }

private:
    Handler m_handler;
    SuggestionDelivery m_delivery;
    std::shared_ptr<PostedReply> m_reply;
    Wakeup::Caller m_wake;
};

// Where the handler runs: on the context object's thread by a queued call, or directly
// when the endpoint was started without a context. A context that has gone since answers
// NotShown: the window that would take the suggestions is closing.
struct HandlerTarget
{
    bool HasContext = false;
    QPointer<QObject> Context;
    Handler Run;
};

QCoro::Task<SuggestionDeliveryReply> OnUiThreadAsync(HandlerTarget target, SuggestionDelivery delivery)
{
    if (!target.HasContext)
        co_return RunHandler(target.Run, delivery);
    auto reply = std::make_shared<PostedReply>();
    Wakeup wakeup;
    {
        auto call = std::make_shared<PostedCall>(target.Run, std::move(delivery), reply, wakeup.Waker());
        // The waiter resumes through this thread's event loop, never inside the call.
        QMetaObject::invokeMethod(target.Context.get(), [call] { call->Run(); }, Qt::QueuedConnection);
    }
    while (!reply->IsComplete())
        co_await wakeup.Wait();
    co_return std::move(*reply->Reply);
}

// One connection: the delivery in, the handler's reply out. Reading and writing share
// one time budget from the acceptance; the handler's time is not counted, and its wait is
// not cut short, but a reply that comes after the endpoint began closing is not written.
QCoro::Task<> ServeAsync(PipeStream* connection, TimeProvider* time, HandlerTarget target, std::stop_token stop)
{
    const TimePoint accepted = time->GetUtcNow();
    std::optional<SuggestionDelivery> delivery;
    {
        const HttpDeadline limit(*time, SuggestionEndpoint::ConnectionTimeout, stop);
        std::optional<QByteArray> payload = co_await SuggestionPipe::ReadAsync(connection, limit.Token());
        if (!payload)
            co_return;
        delivery = co_await SuggestionPipe::ParseAsync<SuggestionDelivery>(std::move(*payload), limit.Token());
    }
    if (!delivery)
        co_return;
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(time->GetUtcNow() - accepted);
    const SuggestionDeliveryReply reply = co_await OnUiThreadAsync(std::move(target), std::move(*delivery));
    const std::chrono::milliseconds left = SuggestionEndpoint::ConnectionTimeout - spent;
    if (stop.stop_requested() || left <= std::chrono::milliseconds::zero())
        co_return;
    const HttpDeadline limit(*time, left, stop);
    co_await SuggestionPipe::WriteAsync(connection, AgentJsonContext::Shared().SerializeToUtf8(reply), limit.Token());
}

// The listening loop: one listener per pass, each taking one client. Whatever a client
// does ends only its own pass; a stop request ends the loop quietly; any other failure
// ends it and stays in its task.
QCoro::Task<> ListenAsync(std::unique_ptr<PipeListener> first, QString folder, QString pipeName, TimeProvider* time,
                          HandlerTarget target, std::stop_token stop)
{
    std::unique_ptr<PipeListener> listener = std::move(first);
    while (!stop.stop_requested()) {
        bool creationFailed = false;
        try {
            if (!listener) {
                creationFailed = true;
                listener = PipeListener::Create(folder, pipeName);
                creationFailed = false;
            }
            std::optional<PipeStream> connection = co_await listener->AcceptAsync(stop);
            listener.reset();
            if (connection)
                co_await ServeAsync(&*connection, time, target, stop);
        } catch (const OperationCanceledException&) {
            // A pass's own time limit, or the endpoint closing (the loop condition).
        } catch (const IOException&) {
            // The client went away, or the socket could not be made this time.
        } catch (const AgentJsonException&) {
            // Not a delivery: dropped without a reply.
        }
        listener.reset();
        if (creationFailed && !stop.stop_requested()) {
            try {
                co_await DelayAsync(time, SuggestionEndpoint::CreateRetryPause, stop);
            } catch (const OperationCanceledException&) {
            }
        }
    }
}

QString MakePipeName()
{
    // 32 lower-case hexadecimal digits without braces or hyphens; the first 12 suffice to
    // tell apart two windows that got the same process id.
    const QString random = QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex());
    return QStringLiteral("velmor-%1-%2").arg(::getpid()).arg(random.left(12));
}

} // namespace

SuggestionEndpoint::SuggestionEndpoint(InstanceRegistry registry, QString socketFolder, TimeProvider& time)
    : m_registry(std::move(registry))
    , m_socketFolder(std::move(socketFolder))
    , m_time(&time)
    , m_pipeName(MakePipeName())
{
}

SuggestionEndpoint::~SuggestionEndpoint()
{
    if (m_loop && !m_disposed)
        m_registry.Remove();
    // The loop holds nothing of this object; it ends at its next turn and removes the
    // socket.
    m_stop.request_stop();
}

void SuggestionEndpoint::Start(QObject* context, Handler handler)
{
    if (!handler)
        throw ArgumentNullException(QStringLiteral("handler"));
    if (m_loop)
        return;
    // Ended by a signal, the window would leave both behind: the instance file until the
    // next `suggest` finds the process gone, the socket for good. The hook is in place
    // before either exists, and once it ran the window writes no instance file again,
    // while the rest of the program runs on until the signal ends it.
    const QByteArray instanceFile = FileNameCodec::ToBytes(m_registry.PathOf(static_cast<qint32>(::getpid())));
    const QByteArray socket = FileNameCodec::ToBytes(QDir(m_socketFolder).filePath(m_pipeName));
    m_withdrawOnSignal = ShutdownHooks::Add([withdrawal = m_withdrawal, instanceFile, socket] {
        const std::lock_guard lock(withdrawal->Mutex);
        withdrawal->Done = true;
        ::unlink(instanceFile.constData());
        ::unlink(socket.constData());
    });
    // Made here, so that a failure reaches the caller and the socket exists before the
    // instance file names it.
    std::unique_ptr<PipeListener> first;
    try {
        first = PipeListener::Create(m_socketFolder, m_pipeName);
    } catch (...) {
        m_withdrawOnSignal = {};
        throw;
    }
    HandlerTarget target{context != nullptr, context, std::move(handler)};
    m_loop.emplace(ListenAsync(std::move(first), m_socketFolder, m_pipeName, m_time, std::move(target), m_stop.get_token()));
    WriteInstanceFile(std::nullopt);
}

void SuggestionEndpoint::SetReviewKey(const std::optional<QString>& reviewKey)
{
    if (m_loop && !m_disposed)
        WriteInstanceFile(reviewKey);
}

void SuggestionEndpoint::WriteInstanceFile(const std::optional<QString>& reviewKey)
{
    const std::lock_guard lock(m_withdrawal->Mutex);
    if (!m_withdrawal->Done)
        m_registry.Write(m_pipeName, reviewKey);
}

QCoro::Task<> SuggestionEndpoint::DisposeAsync()
{
    if (!m_loop || m_disposed) {
        m_disposed = true;
        co_return;
    }
    m_disposed = true;
    m_withdrawOnSignal = {};
    m_registry.Remove();
    m_stop.request_stop();
    co_await *m_loop;
}

} // namespace velmor
