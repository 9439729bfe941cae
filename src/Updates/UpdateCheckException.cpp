/*
 * Hands the sentence to the base class and keeps the cause beside it.
 */
#include "Updates/UpdateCheckException.h"

namespace velmor {

UpdateCheckException::UpdateCheckException(QString message, std::exception_ptr inner)
    : VelmorException(std::move(message))
    , m_inner(std::move(inner))
{
}

} // namespace velmor
