/*
 * Passes the message and any inner exception to GitException, adding no state.
 */
#include "Git/GitUnavailableException.h"

namespace velmor {

GitUnavailableException::GitUnavailableException(QString message, std::exception_ptr innerException)
    : GitException(std::move(message), std::move(innerException))
{
}

} // namespace velmor
