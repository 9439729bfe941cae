/*
 * Passes the message on to VelmorException by move and adds no state.
 */
#include "Foundation/InvalidOperationException.h"

namespace velmor {

InvalidOperationException::InvalidOperationException(QString message)
    : VelmorException(std::move(message))
{
}

} // namespace velmor
