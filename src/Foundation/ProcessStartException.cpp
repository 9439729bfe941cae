/*
 * Stores the cause flag beside the message, which the base class takes.
 */
#include "Foundation/ProcessStartException.h"

namespace velmor {

ProcessStartException::ProcessStartException(QString message, bool programNotFound)
    : VelmorException(std::move(message))
    , m_programNotFound(programNotFound)
{
}

} // namespace velmor
