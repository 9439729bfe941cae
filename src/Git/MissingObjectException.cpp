/*
 * Hands its message to GitException, so a handler for that type catches it too.
 */
#include "Git/MissingObjectException.h"

namespace velmor {

MissingObjectException::MissingObjectException(QString message)
    : GitException(std::move(message))
{
}

} // namespace velmor
