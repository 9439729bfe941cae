/*
 * Passes token requests and refusals on to the credential chain and changes only the type of
 * failure that comes back. Both methods note a CredentialException inside the handler and throw
 * its replacement after the handler has ended, with the original attached as the inner exception.
 * Other exceptions pass through unchanged.
 */
#include "Auth/ProviderCredentials.h"

#include "Auth/CredentialChain.h"
#include "Auth/CredentialException.h"
#include "Review/PullRequestProviderException.h"

namespace velmor {

namespace {

[[noreturn]] void ThrowProviderFailure(const QString& message, std::exception_ptr inner)
{
    throw PullRequestProviderException(PullRequestProviderErrorKind::CredentialFailure, message, std::move(inner));
}

} // namespace

QCoro::Task<std::optional<AccessToken>> ProviderCredentials::GetAsync(CredentialChain* chain, CredentialRequest request,
                                                                       std::stop_token stop)
{
    std::optional<AccessToken> token;
    std::optional<QString> failure;
    std::exception_ptr inner;
    try {
        std::optional<AccessToken> found = co_await chain->GetAsync(std::move(request), stop);
        token = std::move(found);
    } catch (const CredentialException& credentialFailure) {
        // The message is kept for use after this block, and current_exception keeps the exception
        // object itself alive beyond it.
        failure = credentialFailure.Message();
        inner = std::current_exception();
    }
    // Tests the failure, not the token: an empty token without a failure is a normal answer.
    if (failure)
        ThrowProviderFailure(*failure, inner);
    co_return token;
}

QCoro::Task<void> ProviderCredentials::RejectAsync(CredentialChain* chain, CredentialRequest request, AccessToken token,
                                                   std::stop_token stop)
{
    std::optional<QString> failure;
    std::exception_ptr inner;
    try {
        co_await chain->RejectAsync(std::move(request), std::move(token), stop);
    } catch (const CredentialException& credentialFailure) {
        failure = credentialFailure.Message();
        inner = std::current_exception();
    }
    if (failure)
        ThrowProviderFailure(*failure, inner);
}

} // namespace velmor
