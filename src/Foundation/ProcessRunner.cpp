/*
 * Runs a child from start to exit, feeding its input and gathering its output, with cancellation
 * checked before the start and after the exit.
 */
#include "Foundation/ProcessRunner.h"

#include "Foundation/ChildProcess.h"
#include "Foundation/IOException.h"
#include "Foundation/OperationCanceledException.h"
#include "Foundation/WorkInFlight.h"

namespace velmor {

QCoro::Task<ProcessResult> ProcessRunner::RunAsync(ProcessStartInfo info, std::optional<QByteArray> input, std::stop_token token)
{
    OperationCanceledException::ThrowIfCancellationRequested(token);
    const WorkInFlight::Scope inFlight;
    const std::unique_ptr<ChildProcess> child = co_await ChildProcess::StartAsync(std::move(info));
    {
        // The waits below do not watch the token: killing the group ends them.
        std::stop_callback killOnCancel(token, [process = child.get()] { process->KillTree(); });
        if (input)
            child->Write(*input);
        child->CloseInput();
        co_await child->WaitForExitAsync();
    }
    // Comes before the write check because a killed child may leave input unread, and the caller
    // should then see a cancellation, not an IOException.
    OperationCanceledException::ThrowIfCancellationRequested(token);
    if (child->HadWriteError())
        throw IOException(QStringLiteral("%1 stopped reading its input before the end.").arg(child->Program()));
    co_return ProcessResult{child->ExitCode(), child->TakeOutput(), child->TakeError()};
}

} // namespace velmor
