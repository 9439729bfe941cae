/*
 * Builds the exception by moving both message and cause into place.
 */
#include "Git/GitException.h"

namespace velmor {

GitException::GitException(QString message, std::exception_ptr innerException)
    : VelmorException(std::move(message))
    , m_innerException(std::move(innerException))
{
}

} // namespace velmor
