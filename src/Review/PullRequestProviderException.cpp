/*
 * Keeps a failure's kind and cause beside the message, which the base class holds.
 */
#include "Review/PullRequestProviderException.h"

#include "Foundation/EnumNames.h"

namespace velmor {

PullRequestProviderException::PullRequestProviderException(PullRequestProviderErrorKind kind, QString message,
                                                           std::exception_ptr inner)
    : VelmorException(std::move(message))
    , m_kind(kind)
    , m_inner(std::move(inner))
{
}

QString PullRequestProviderException::ToString() const
{
    // The text leaves out m_inner, so a caller that logs the cause must get it from Inner().
    return QStringLiteral("PullRequestProviderException (") + EnumName(m_kind) + QStringLiteral("): ") + Message();
}

} // namespace velmor
