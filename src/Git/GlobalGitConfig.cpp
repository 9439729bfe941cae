/*
 * Reads and writes single configuration keys, one git run per call. The constructor fixes the
 * scope arguments, and both methods append their own to that prefix. Nothing is cached between
 * calls.
 */
#include "Git/GlobalGitConfig.h"

#include "Git/GitException.h"
#include "Git/GitProcess.h"

#include <QDir>

namespace velmor {

GlobalGitConfig::GlobalGitConfig(std::optional<QString> configFile)
    : m_scope(configFile ? QStringList{QStringLiteral("config"), QStringLiteral("--file"), *configFile}
                         : QStringList{QStringLiteral("config"), QStringLiteral("--global")})
{
}

QCoro::Task<std::optional<QString>> GlobalGitConfig::GetAsync(QString key, std::stop_token token)
{
    const QStringList arguments = m_scope + QStringList{QStringLiteral("--get"), key};
    const QString folder = QDir::tempPath();
    const std::optional<QByteArray> noInput;
    const GitEnvironment environment;
    const GitResult result = co_await GitProcess::TryRunAsync(folder, arguments, noInput, environment, std::move(token));
    // Must come before the general check below, which would turn an unset key into an exception.
    if (result.ExitCode == 1)
        co_return std::nullopt;
    if (result.ExitCode != 0) {
        throw GitException(QStringLiteral("git config --get %1 failed (%2): %3")
                               .arg(key, QString::number(result.ExitCode), result.Error.trimmed()));
    }
    QString value = QString::fromUtf8(result.Output);
    // Cuts line ends only; trimmed() would also strip spaces that belong to the value: "a \n"
    // gives "a ".
    while (value.endsWith(QLatin1Char('\n')) || value.endsWith(QLatin1Char('\r')))
        value.chop(1);
    co_return value;
}

QCoro::Task<void> GlobalGitConfig::SetAsync(QString key, QString value, std::stop_token token)
{
    // By default, key core.editor with value vim runs "git config --global core.editor vim".
    const QStringList arguments = m_scope + QStringList{key, value};
    const QString folder = QDir::tempPath();
    co_await GitProcess::RunAsync(folder, arguments, std::move(token));
}

} // namespace velmor
