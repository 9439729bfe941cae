/*
 * Simulates signing out: a call suspends once, honours cancellation, then logs its line before a
 * configured failure is thrown, so a cancelled sign-out leaves no trace while a failed one does.
 */
#include "fakes/FakeAccountSession.h"

#include "Auth/CredentialException.h"
#include "Foundation/OperationCanceledException.h"

#include <QCoroTimer>

namespace velmor::test {

QCoro::Task<void> FakeAccountSession::SignOutAsync(ProviderAccount account, std::stop_token stop)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    OperationCanceledException::ThrowIfCancellationRequested(stop);
    const QString line = QStringLiteral("sign-out %1 %2").arg(account.Host, account.Organization);
    Calls.append(line);
    if (Recorded)
        Recorded(line);
    if (FailWith)
        throw CredentialException(*FailWith);
}

} // namespace velmor::test
