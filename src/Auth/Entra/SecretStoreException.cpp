/*
 * Passes the message on to VelmorException and adds nothing else.
 */
#include "Auth/Entra/SecretStoreException.h"

namespace velmor {

SecretStoreException::SecretStoreException(QString message)
    : VelmorException(std::move(message))
{
}

} // namespace velmor
