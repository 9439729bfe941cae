/*
 * Builds the exception by moving its message into the VelmorException base.
 */
#include "Foundation/FormatException.h"

namespace velmor {

FormatException::FormatException(QString message)
    : VelmorException(std::move(message))
{
}

} // namespace velmor
