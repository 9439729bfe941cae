/*
 * Shared base for providers that get a token from a command-line tool. RunToolAsync passes the
 * call to the process runner with the provider's timeout and reduces the outcome to the output or
 * none.
 */
#include "Auth/CommandLineTokenProvider.h"

namespace velmor {

CommandLineTokenProvider::CommandLineTokenProvider(std::shared_ptr<IProcessRunner> runner, std::chrono::milliseconds timeout)
    : m_runner(std::move(runner))
    , m_timeout(timeout)
{
}

QCoro::Task<std::optional<QByteArray>> CommandLineTokenProvider::RunToolAsync(QString tool, QStringList arguments,
                                                                             std::stop_token stop)
{
    std::optional<QString> noInput;
    ToolEnvironment noEnvironment;
    const std::optional<ProcessResult> result = co_await m_runner->RunAsync(std::move(tool), std::move(arguments), std::move(noInput),
                                                                            std::move(noEnvironment), m_timeout, std::move(stop));
    // No result and a non-zero exit code look the same to the caller, and output from a failed run
    // is dropped.
    if (!result || result->ExitCode != 0)
        co_return std::nullopt;
    co_return result->Output;
}

// Does nothing by default: a refused token leaves the tool's own login as it was.
QCoro::Task<void> CommandLineTokenProvider::RejectAsync(CredentialRequest, AccessToken, std::stop_token)
{
    co_return;
}

QCoro::Task<void> CommandLineTokenProvider::SignOutAsync(QUrl, std::stop_token)
{
    co_return;
}

} // namespace velmor
