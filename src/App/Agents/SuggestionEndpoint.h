#pragma once

#include "App/Agents/InstanceRegistry.h"
#include "App/Agents/SuggestionDelivery.h"
#include "App/Agents/SuggestionDeliveryReply.h"
#include "Foundation/ShutdownHooks.h"
#include "Foundation/TimeProvider.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace velmor {

// A window's side of its suggestion pipe: it listens at "<socket folder>/<pipe name>",
// serves one client at a time (read one delivery, hand it to the handler, write the
// reply), and keeps the window's instance file naming the pipe and the review key of the
// active tab, so that `suggest` finds the window.
//
// Start, SetReviewKey and DisposeAsync are called on one thread with an event loop (the
// UI thread in a window); the listening loop is a coroutine on that thread and never
// blocks it.
class SuggestionEndpoint
{
public:
    // Takes the delivery to the tab that shows its review and answers for it. It runs on
    // the context object's thread, one delivery at a time; a failure it throws answers
    // SuggestionDeliveryReply::NotShown().
    using Handler = std::function<SuggestionDeliveryReply(const SuggestionDelivery&)>;

    // What one connection may take, counted from its acceptance, reading the delivery and
    // writing the reply; the handler's own time is not counted.
    static constexpr std::chrono::milliseconds ConnectionTimeout{10'000};
    // The wait before trying again when the socket cannot be made.
    static constexpr std::chrono::milliseconds CreateRetryPause{1'000};

    // Makes the pipe name; creates no socket and no file yet.
    SuggestionEndpoint(InstanceRegistry registry, QString socketFolder, TimeProvider& time = TimeProvider::System());
    // Without DisposeAsync, withdraws the window's file and asks the loop to end by itself.
    ~SuggestionEndpoint();
    SuggestionEndpoint(const SuggestionEndpoint&) = delete;
    SuggestionEndpoint& operator=(const SuggestionEndpoint&) = delete;

    // "velmor-", the process id, "-", and 12 random lower-case hexadecimal digits.
    const QString& PipeName() const { return m_pipeName; }

    // Makes the socket, starts listening and writes the instance file (without a review
    // key). With a context object the handler runs by a queued call on it; without one,
    // directly on this thread. A missing handler fails with ArgumentNullException
    // ("handler"); a socket that cannot be made fails with IOException, leaving neither a
    // loop nor a file. A second call does nothing. Until DisposeAsync, a termination
    // signal that ends the program removes the file and the socket, as a disposal would.
    void Start(QObject* context, Handler handler);

    // Rewrites the instance file with this key (none: no review shown). Does nothing
    // before Start or after DisposeAsync.
    void SetReviewKey(const std::optional<QString>& reviewKey);

    // Deletes the instance file, stops the loop and waits for it to end (a delivery being
    // handled is finished but not answered); the socket is gone afterwards. A failure that
    // ended the loop early is rethrown here.
    QCoro::Task<> DisposeAsync();

private:
    // Whether a termination signal withdrew the window; guards every write of the file.
    struct Withdrawal
    {
        std::mutex Mutex;
        bool Done = false;
    };

    void WriteInstanceFile(const std::optional<QString>& reviewKey);

    InstanceRegistry m_registry;
    QString m_socketFolder;
    TimeProvider* m_time;
    QString m_pipeName;
    std::stop_source m_stop;
    std::optional<QCoro::Task<>> m_loop;
    bool m_disposed = false;
    std::shared_ptr<Withdrawal> m_withdrawal = std::make_shared<Withdrawal>();
    ShutdownHooks::Registration m_withdrawOnSignal;
};

} // namespace velmor
