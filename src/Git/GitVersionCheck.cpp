#include "Git/GitVersionCheck.h"

#include "Foundation/FileNameCodec.h"
#include "Foundation/OperationCanceledException.h"
#include "Git/GitProcess.h"
#include "Git/GitUnavailableException.h"

namespace velmor {

GitVersionCheck::GitVersionCheck(GitVersion minimum)
    : m_minimum(minimum)
{
}

QCoro::Task<GitVersion> GitVersionCheck::EnsureAvailableAsync(std::stop_token token)
{
    if (m_version)
        co_return *m_version;

    OperationCanceledException::ThrowIfCancellationRequested(token);
    // The lock is held only for one short "git version" run, so its wait is not
    // cancellable itself; a cancellation during it is seen as soon as the lock is ours.
    const AsyncMutex::Lock lock = co_await m_lock.LockAsync();
    OperationCanceledException::ThrowIfCancellationRequested(token);
    if (m_version)
        co_return *m_version;

    const QStringList arguments{QStringLiteral("version")};
    const QString folder = FileNameCodec::CurrentFolder();
    const std::optional<QByteArray> noInput;
    const GitEnvironment environment;
    const GitResult result = co_await GitProcess::RunCoreAsync(folder, arguments, noInput, environment, token);
    const std::optional<GitVersion> version = GitProcess::ParseVersion(QString::fromUtf8(result.Output));
    if (!version)
        throw GitUnavailableException(QStringLiteral("Could not determine the installed git version."));
    if (*version < m_minimum) {
        throw GitUnavailableException(QStringLiteral("git %1 is installed; %2 or newer is required.")
                                          .arg(version->ToString(), m_minimum.ToString()));
    }
    m_version = version;
    co_return *version;
}

} // namespace velmor
