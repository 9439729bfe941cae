#pragma once

#include "Foundation/VelmorException.h"
#include "Review/PullRequestProviderErrorKind.h"

#include <exception>

namespace velmor {

// The one failure of the provider contract: a kind callers act on, a sentence for the
// user and, when another failure caused it, that failure.
class PullRequestProviderException final : public VelmorException
{
public:
    PullRequestProviderException(PullRequestProviderErrorKind kind, QString message, std::exception_ptr inner = nullptr);

    PullRequestProviderErrorKind Kind() const noexcept { return m_kind; }
    const std::exception_ptr& Inner() const noexcept { return m_inner; }

    // "PullRequestProviderException (NotFound): " and the message.
    QString ToString() const;

private:
    PullRequestProviderErrorKind m_kind;
    std::exception_ptr m_inner;
};

} // namespace velmor
