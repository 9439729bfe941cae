#include "Auth/GitCredentialManagerProvider.h"

#include "Auth/Jwt.h"
#include "Auth/RemoteAddress.h"

namespace velmor {

GitCredentialManagerProvider::GitCredentialManagerProvider(std::shared_ptr<IProcessRunner> runner,
                                                           std::chrono::milliseconds interactiveTimeout,
                                                           std::chrono::milliseconds silentTimeout)
    : m_runner(std::move(runner))
    , m_interactiveTimeout(interactiveTimeout)
    , m_silentTimeout(silentTimeout)
{
}

QString GitCredentialManagerProvider::Name() const
{
    return QStringLiteral("Git Credential Manager");
}

QString GitCredentialManagerProvider::Describe(const CredentialRequest& request)
{
    QString description = QStringLiteral("protocol=") + request.Remote.scheme() + QLatin1Char('\n')
        + QStringLiteral("host=") + RemoteAddress::Authority(request.Remote) + QLatin1Char('\n');
    if (const QString segment = RemoteAddress::FirstSegment(request.Remote); !segment.isEmpty())
        description += QStringLiteral("path=") + segment + QLatin1Char('\n');
    return description;
}

QHash<QString, QString> GitCredentialManagerProvider::Parse(const QString& output)
{
    QHash<QString, QString> fields;
    for (const QString& rawLine : output.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        fields.insert(line.left(equals), line.mid(equals + 1));
    }
    return fields;
}

QCoro::Task<std::optional<ProcessResult>> GitCredentialManagerProvider::RunAsync(QString verb, QString input, bool interactive,
                                                                                 std::stop_token stop)
{
    ToolEnvironment environment{
        {QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0")},
        {QStringLiteral("GCM_INTERACTIVE"), interactive ? QStringLiteral("auto") : QStringLiteral("never")},
    };
    // Without a terminal git would still ask a desktop askpass program (SSH_ASKPASS or
    // core.askPass) for a user name or password; an empty GIT_ASKPASS is the only setting
    // that overrides both, so a silent request can never open a password dialog.
    if (!interactive)
        environment.emplace(QStringLiteral("GIT_ASKPASS"), QString());
    QStringList arguments{QStringLiteral("credential"), verb};
    std::optional<QString> standardInput = input + QLatin1Char('\n');
    QString git = QStringLiteral("git");
    const std::chrono::milliseconds timeout = interactive ? m_interactiveTimeout : m_silentTimeout;
    co_return co_await m_runner->RunAsync(std::move(git), std::move(arguments), std::move(standardInput),
                                          std::move(environment), timeout, std::move(stop));
}

QCoro::Task<std::optional<AccessToken>> GitCredentialManagerProvider::TryGetAsync(CredentialRequest request, std::stop_token stop)
{
    QString verb = QStringLiteral("fill");
    QString input = Describe(request);
    const std::optional<ProcessResult> result = co_await RunAsync(std::move(verb), std::move(input), request.AllowInteractive,
                                                                  std::move(stop));
    if (!result || result->ExitCode != 0)
        co_return std::nullopt;
    const QString password = Parse(QString::fromUtf8(result->Output)).value(QStringLiteral("password"));
    if (password.isEmpty())
        co_return std::nullopt;
    const bool jwt = Jwt::Looks(password);
    co_return AccessToken{
        .Value = password,
        .Scheme = jwt ? AccessTokenScheme::Bearer : AccessTokenScheme::Basic,
        .ExpiresOn = Jwt::ExpiresOn(password),
        .Source = Name(),
    };
}

QCoro::Task<void> GitCredentialManagerProvider::RejectAsync(CredentialRequest request, AccessToken token, std::stop_token stop)
{
    // The helper erases what it stores for the description and the refused password. The
    // answer does not matter: there is nothing more to do when it fails.
    QString verb = QStringLiteral("reject");
    QString input = Describe(request) + QStringLiteral("password=") + token.Value + QLatin1Char('\n');
    co_await RunAsync(std::move(verb), std::move(input), false, std::move(stop));
}

QCoro::Task<void> GitCredentialManagerProvider::SignOutAsync(QUrl remote, std::stop_token stop)
{
    // Without a password line the helper erases every credential it keeps for the
    // protocol, host and path.
    QString verb = QStringLiteral("reject");
    QString input = Describe(CredentialRequest{.Remote = remote});
    co_await RunAsync(std::move(verb), std::move(input), false, std::move(stop));
}

} // namespace velmor
