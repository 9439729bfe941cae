/*
 * Hands the message to the base and keeps the optional inner exception.
 */
#include "Auth/CredentialException.h"

namespace velmor {

CredentialException::CredentialException(QString message, std::exception_ptr inner)
    : VelmorException(std::move(message))
    , m_inner(std::move(inner))
{
}

} // namespace velmor
