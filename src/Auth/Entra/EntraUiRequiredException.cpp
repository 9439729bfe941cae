/*
 * Hands the message to EntraException and keeps the error code for callers.
 */
#include "Auth/Entra/EntraUiRequiredException.h"

namespace velmor {

EntraUiRequiredException::EntraUiRequiredException(QString errorCode, QString message)
    : EntraException(std::move(message))
    , m_errorCode(std::move(errorCode))
{
}

} // namespace velmor
