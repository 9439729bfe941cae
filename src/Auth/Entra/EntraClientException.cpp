/*
 * Pairs a failure's message with an error code callers can test.
 */
#include "Auth/Entra/EntraClientException.h"

namespace velmor {

EntraClientException::EntraClientException(QString errorCode, QString message)
    : EntraException(std::move(message))
    , m_errorCode(std::move(errorCode))
{
}

} // namespace velmor
