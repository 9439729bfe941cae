/*
 * Moves its message into the common base exception.
 */
#include "Auth/Entra/EntraException.h"

namespace velmor {

EntraException::EntraException(QString message)
    : VelmorException(std::move(message))
{
}

} // namespace velmor
