/*
 * Replays a list of answers through the provider's coroutines and keeps the arguments they were
 * called with. A cursor walks the list while the Add methods append at its end, so answers can be
 * added between calls. A call cancelled in EnterAsync is not recorded and uses up no answer.
 */
#include "fakes/ScriptedCredentialProvider.h"

#include "Foundation/OperationCanceledException.h"

#include <QCoroTimer>

namespace velmor::test {

namespace {

QCoro::Task<void> EnterAsync(const std::stop_token& stop)
{
    // Even a zero timer suspends until the event loop runs, so a stop requested in the meantime is
    // seen by the check below.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    OperationCanceledException::ThrowIfCancellationRequested(stop);
}

} // namespace

ScriptedCredentialProvider::ScriptedCredentialProvider(QString name, std::vector<Answer> answers)
    : m_name(std::move(name))
    , m_answers(std::move(answers))
{
}

AccessToken ScriptedCredentialProvider::Token(const QString& value) const
{
    return AccessToken{.Value = value, .Scheme = AccessTokenScheme::Bearer, .ExpiresOn = std::nullopt, .Source = m_name};
}

void ScriptedCredentialProvider::AddToken(AccessToken token)
{
    m_answers.push_back(Answer{std::move(token), nullptr});
}

void ScriptedCredentialProvider::AddNone()
{
    m_answers.push_back(Answer{});
}

void ScriptedCredentialProvider::AddFailure(std::exception_ptr failure)
{
    m_answers.push_back(Answer{std::nullopt, std::move(failure)});
}

QCoro::Task<std::optional<AccessToken>> ScriptedCredentialProvider::TryGetAsync(CredentialRequest request, std::stop_token stop)
{
    co_await EnterAsync(stop);
    m_requests.push_back(request);
    if (m_next >= m_answers.size())
        co_return std::nullopt;
    // The cursor moves before a failure is thrown, so each failure is delivered once and the next
    // call gets the next answer.
    const Answer answer = m_answers[m_next++];
    if (answer.Failure)
        std::rethrow_exception(answer.Failure);
    co_return answer.Token;
}

QCoro::Task<void> ScriptedCredentialProvider::RejectAsync(CredentialRequest request, AccessToken token, std::stop_token stop)
{
    co_await EnterAsync(stop);
    m_rejected.push_back(Rejection{std::move(request), std::move(token)});
    if (m_rejectFailure)
        std::rethrow_exception(m_rejectFailure);
}

QCoro::Task<void> ScriptedCredentialProvider::SignOutAsync(QUrl remote, std::stop_token stop)
{
    co_await EnterAsync(stop);
    // Recorded before the failure is thrown, so a failed sign-out is listed as well.
    m_signedOut.push_back(remote);
    if (m_signOutFailure)
        std::rethrow_exception(m_signOutFailure);
}

} // namespace velmor::test
