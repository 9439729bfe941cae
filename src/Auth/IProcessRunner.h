#pragma once

#include "Foundation/ProcessRunner.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <map>
#include <optional>
#include <stop_token>

namespace velmor {

// Extra environment variables of one tool run, set over the inherited environment.
using ToolEnvironment = std::map<QString, QString>;

// Runs the outside tools that credential providers take tokens from. A different runner
// can be handed to a provider in place of the shared one.
class IProcessRunner
{
public:
    virtual ~IProcessRunner() = default;

    // Runs `fileName` (a bare name is looked up on the PATH) with the arguments, each
    // passed as one, `standardInput` written to it as UTF-8, and `environment` set over
    // the inherited one. Gives the exit code and standard output (standard error is
    // dropped), or none when the tool cannot be started or does not finish within
    // `timeout`. The caller's cancellation ends the run with OperationCanceledException.
    virtual QCoro::Task<std::optional<ProcessResult>> RunAsync(QString fileName, QStringList arguments,
                                                               std::optional<QString> standardInput,
                                                               ToolEnvironment environment,
                                                               std::chrono::milliseconds timeout,
                                                               std::stop_token stop) = 0;
};

} // namespace velmor
