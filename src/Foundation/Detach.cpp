#include "Foundation/Detach.h"

#include "Foundation/OperationCanceledException.h"

#include <QLoggingCategory>

#include <mutex>

namespace velmor {

namespace {

Q_LOGGING_CATEGORY(unobservedLog, "velmor.unobserved")

std::mutex& HandlerMutex()
{
    static std::mutex mutex;
    return mutex;
}

UnobservedFailureHandler& CurrentHandler()
{
    static UnobservedFailureHandler handler;
    return handler;
}

void LogFailure(std::exception_ptr failure)
{
    qCCritical(unobservedLog).noquote() << FailureMessage(failure);
}

// The task is a parameter of the frame, so it lives exactly as long as the wrapper runs;
// the wrapper's own Task is dropped by Detach, which QCoro allows: a running coroutine
// whose Task is gone finishes and frees itself.
QCoro::Task<> Observe(QCoro::Task<> task)
{
    try {
        co_await task;
    } catch (const OperationCanceledException&) {
    } catch (...) {
        ReportUnobservedFailure(std::current_exception());
    }
}

} // namespace

void Detach(QCoro::Task<> task)
{
    Observe(std::move(task));
}

UnobservedFailureHandler SetUnobservedFailureHandler(UnobservedFailureHandler handler)
{
    std::lock_guard lock(HandlerMutex());
    return std::exchange(CurrentHandler(), std::move(handler));
}

void ReportUnobservedFailure(std::exception_ptr failure)
{
    UnobservedFailureHandler handler;
    {
        std::lock_guard lock(HandlerMutex());
        handler = CurrentHandler();
    }
    if (handler)
        handler(failure);
    else
        LogFailure(failure);
}

QString FailureMessage(std::exception_ptr failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const VelmorException& velmorFailure) {
        return velmorFailure.Message();
    } catch (const std::exception& standardFailure) {
        return QString::fromUtf8(standardFailure.what());
    } catch (...) {
    }
    return QStringLiteral("An operation failed without a message.");
}

} // namespace velmor
