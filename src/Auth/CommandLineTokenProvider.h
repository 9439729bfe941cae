#pragma once

#include "Auth/ICredentialProvider.h"
#include "Auth/IProcessRunner.h"

#include <QByteArray>

#include <chrono>
#include <memory>

namespace velmor {

// A provider that takes tokens from a command-line tool the user is already signed in
// with. The tool keeps its own login, which Velmor never changes, so rejecting a token and
// signing out do nothing.
class CommandLineTokenProvider : public ICredentialProvider
{
public:
    QCoro::Task<void> RejectAsync(CredentialRequest request, AccessToken token, std::stop_token stop) override;
    QCoro::Task<void> SignOutAsync(QUrl remote, std::stop_token stop) override;

protected:
    CommandLineTokenProvider(std::shared_ptr<IProcessRunner> runner, std::chrono::milliseconds timeout);

    // Standard output of one run of `tool` without input or extra environment; none when
    // the tool is missing, times out or exits with a code other than 0.
    QCoro::Task<std::optional<QByteArray>> RunToolAsync(QString tool, QStringList arguments, std::stop_token stop);

private:
    std::shared_ptr<IProcessRunner> m_runner;
    std::chrono::milliseconds m_timeout;
};

} // namespace velmor
