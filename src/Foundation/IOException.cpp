/*
 * Passes the message on to VelmorException, which carries it.
 */
#include "Foundation/IOException.h"

namespace velmor {

IOException::IOException(QString message)
    : VelmorException(std::move(message))
{
}

} // namespace velmor
