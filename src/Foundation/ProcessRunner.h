#pragma once

#include "Foundation/ProcessStartInfo.h"

#include <QByteArray>
#include <QCoroTask>

#include <optional>
#include <stop_token>

namespace velmor {

// The outcome of one finished child process, its output exactly as it wrote it.
struct ProcessResult
{
    int ExitCode = 0;
    QByteArray Output;
    QByteArray Error;

    bool operator==(const ProcessResult&) const = default;
};

// Runs one child process to completion: the one place where Velmor starts outside
// programs (git, credential tools). The child runs in a process group of its own; both
// output streams are read fully while standard input is written, so that neither side
// blocks on a full pipe; standard input is closed in every case, so that a program that
// reads it sees its end at once. Cancelling the token kills the whole group and the run
// ends with OperationCanceledException.
class ProcessRunner
{
public:
    // Fails with ProcessStartException when the program cannot be started, and with
    // IOException when the child stopped reading before it took all of `input`.
    static QCoro::Task<ProcessResult> RunAsync(ProcessStartInfo info, std::optional<QByteArray> input, std::stop_token token);
};

} // namespace velmor
