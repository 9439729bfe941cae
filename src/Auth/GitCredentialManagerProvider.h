#pragma once

#include "Auth/ICredentialProvider.h"
#include "Auth/IProcessRunner.h"

#include <QHash>

#include <chrono>
#include <memory>

namespace velmor {

// Takes tokens from git's credential helper (in practice Git Credential Manager) by
// running "git credential". The helper's user name is not used: a token that is not a
// JSON Web Token goes out as Basic with an empty user name.
class GitCredentialManagerProvider final : public ICredentialProvider
{
public:
    // An interactive run may wait for the user to sign in; a silent one must not hold a
    // request up for long.
    static constexpr std::chrono::milliseconds DefaultInteractiveTimeout = std::chrono::minutes(5);
    static constexpr std::chrono::milliseconds DefaultSilentTimeout = std::chrono::seconds(15);

    explicit GitCredentialManagerProvider(std::shared_ptr<IProcessRunner> runner,
                                          std::chrono::milliseconds interactiveTimeout = DefaultInteractiveTimeout,
                                          std::chrono::milliseconds silentTimeout = DefaultSilentTimeout);

    QString Name() const override;
    QCoro::Task<std::optional<AccessToken>> TryGetAsync(CredentialRequest request, std::stop_token stop) override;
    QCoro::Task<void> RejectAsync(CredentialRequest request, AccessToken token, std::stop_token stop) override;
    QCoro::Task<void> SignOutAsync(QUrl remote, std::stop_token stop) override;

    // The credential description of a request: "protocol=", "host=" and, when the remote's
    // path has a first segment, "path=" lines, each ending with a line feed.
    static QString Describe(const CredentialRequest& request);

    // The "name=value" fields of git's answer; a later field of one name wins.
    static QHash<QString, QString> Parse(const QString& output);

    // One run of "git credential VERB" with `input` and the empty line that ends it.
    QCoro::Task<std::optional<ProcessResult>> RunAsync(QString verb, QString input, bool interactive, std::stop_token stop);

private:
    std::shared_ptr<IProcessRunner> m_runner;
    std::chrono::milliseconds m_interactiveTimeout;
    std::chrono::milliseconds m_silentTimeout;
};

} // namespace velmor
