/*
 * Runs an external tool and reduces what can happen to three outcomes: a process result, an empty
 * optional, or a cancellation exception. The empty optional covers both a tool that could not be
 * started and one that ran out of time, so callers cannot tell these two apart. A cancellation by
 * the caller throws, before the launch or during the run.
 */
#include "Auth/ToolProcessRunner.h"

#include "Foundation/OperationCanceledException.h"
#include "Foundation/ProcessStartException.h"
#include "Foundation/TimeProvider.h"
#include "Git/GitProcess.h"

namespace velmor {

ToolProcessRunner::ToolProcessRunner(TimeProvider& timeProvider)
    : m_timeProvider(timeProvider)
{
}

QCoro::Task<std::optional<ProcessResult>> ToolProcessRunner::RunAsync(QString fileName, QStringList arguments,
                                                                      std::optional<QString> standardInput,
                                                                      ToolEnvironment environment,
                                                                      std::chrono::milliseconds timeout,
                                                                      std::stop_token stop)
{
    OperationCanceledException::ThrowIfCancellationRequested(stop);
    ProcessStartInfo info;
    info.Program = fileName;
    info.Arguments = arguments;
    info.WorkingDirectory = QStringLiteral("/");
    info.ErrorMode = ProcessErrorMode::Discard;
    info.Environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : GitProcess::RepositorySelectingVariables())
        info.Environment.remove(name);
    // Inserted last, so the caller's entries override inherited values and can even put back a
    // variable removed just above.
    for (const auto& [name, value] : environment)
        info.Environment.insert(name, value);
    std::optional<QByteArray> input;
    if (standardInput)
        input = standardInput->toUtf8();

    // The run watches one token that either the caller or the time-out stops, so that
    // both kill the tool's group; afterwards the caller's own token tells them apart.
    std::stop_source runStop;
    // Declared after runStop, as the timer is, so that both are destroyed before the stop source
    // their callbacks refer to.
    const std::stop_callback forwardCancel(stop, [&runStop] { runStop.request_stop(); });
    const std::unique_ptr<ITimer> timer = m_timeProvider.CreateTimer(
        [&runStop] { runStop.request_stop(); }, timeout, std::chrono::milliseconds::zero());
    try {
        co_return co_await ProcessRunner::RunAsync(std::move(info), std::move(input), runStop.get_token());
    } catch (const ProcessStartException&) {
        co_return std::nullopt;
    } catch (const OperationCanceledException&) {
        // When time-out and caller both stopped the run, the caller wins and the exception goes
        // on; a time-out alone falls through to the empty result.
        if (stop.stop_requested())
            throw;
    }
    co_return std::nullopt;
}

} // namespace velmor
