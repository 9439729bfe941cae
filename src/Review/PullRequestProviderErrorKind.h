#pragma once

#include <QObject>

namespace velmor {
namespace PullRequestProviderErrorKindMeta {
Q_NAMESPACE

// What went wrong with a provider call. The codes are fixed; 3 is unused.
enum class PullRequestProviderErrorKind {
    CredentialFailure = 0, // no credential though sign-in was allowed, credentials rejected, or a source failed
    SignInRequired = 1,    // no credential while sign-in prompts were suppressed
    NotFound = 2,          // the pull request, repository or remote does not exist or is not visible
    Failed = 4,            // any other failure of the service or of its answer
};
Q_ENUM_NS(PullRequestProviderErrorKind)

} // namespace PullRequestProviderErrorKindMeta
using PullRequestProviderErrorKindMeta::PullRequestProviderErrorKind;
} // namespace velmor
