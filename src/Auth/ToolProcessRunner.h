#pragma once

#include "Auth/IProcessRunner.h"

namespace velmor {

class TimeProvider;

// The shared tool runner, over Foundation's process-group runner. Tools run in "/" without
// the variables that select a git repository, so that neither the folder Velmor was started
// in nor a variable inherited from a git hook decides which configuration (and so which
// credential helper) a tool uses. Both a time-out and the caller's cancellation kill the
// tool's whole process group.
class ToolProcessRunner final : public IProcessRunner
{
public:
    explicit ToolProcessRunner(TimeProvider& timeProvider);

    QCoro::Task<std::optional<ProcessResult>> RunAsync(QString fileName, QStringList arguments,
                                                       std::optional<QString> standardInput,
                                                       ToolEnvironment environment,
                                                       std::chrono::milliseconds timeout,
                                                       std::stop_token stop) override;

private:
    TimeProvider& m_timeProvider;
};

} // namespace velmor
