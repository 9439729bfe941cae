/*
 * Stores the failure kind beside the message, which it hands on to VelmorException.
 */
#include "Http/HttpRequestException.h"

namespace velmor {

HttpRequestException::HttpRequestException(HttpFailureKind kind, QString message)
    : VelmorException(std::move(message))
    , m_kind(kind)
{
}

} // namespace velmor
