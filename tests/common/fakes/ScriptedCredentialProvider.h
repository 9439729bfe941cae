#pragma once

#include "Auth/ICredentialProvider.h"

#include <exception>
#include <vector>

namespace velmor::test {

// A credential provider that hands out scripted answers in order, one per TryGetAsync,
// and records every call. Used up, it has no token. Every call first yields to the event
// loop, so that callers are really suspended, then checks the stop token.
class ScriptedCredentialProvider final : public ICredentialProvider
{
public:
    // One answer: a token, none, or a failure that TryGetAsync throws.
    struct Answer
    {
        std::optional<AccessToken> Token;
        std::exception_ptr Failure;
    };

    struct Rejection
    {
        CredentialRequest Request;
        AccessToken Token;
    };

    explicit ScriptedCredentialProvider(QString name = QStringLiteral("Script"), std::vector<Answer> answers = {});

    // A Bearer token without expiry whose Source is this provider.
    AccessToken Token(const QString& value) const;

    void AddToken(AccessToken token);
    void AddNone();
    void AddFailure(std::exception_ptr failure);
    // Makes every later SignOutAsync throw `failure`.
    void FailSignOut(std::exception_ptr failure) { m_signOutFailure = std::move(failure); }
    // Makes every later RejectAsync throw `failure` once it has recorded the rejection.
    void FailReject(std::exception_ptr failure) { m_rejectFailure = std::move(failure); }

    QString Name() const override { return m_name; }
    QCoro::Task<std::optional<AccessToken>> TryGetAsync(CredentialRequest request, std::stop_token stop) override;
    QCoro::Task<void> RejectAsync(CredentialRequest request, AccessToken token, std::stop_token stop) override;
    QCoro::Task<void> SignOutAsync(QUrl remote, std::stop_token stop) override;

    const std::vector<CredentialRequest>& Requests() const { return m_requests; }
    const std::vector<Rejection>& Rejected() const { return m_rejected; }
    const std::vector<QUrl>& SignedOut() const { return m_signedOut; }

private:
    QString m_name;
    std::vector<Answer> m_answers;
    size_t m_next = 0;
    std::exception_ptr m_signOutFailure;
    std::exception_ptr m_rejectFailure;
    std::vector<CredentialRequest> m_requests;
    std::vector<Rejection> m_rejected;
    std::vector<QUrl> m_signedOut;
};

} // namespace velmor::test
