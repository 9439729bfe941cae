/*
 * Stores the message twice; the UTF-8 copy backs what()'s pointer.
 */
#include "Foundation/VelmorException.h"

namespace velmor {

VelmorException::VelmorException(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{
}

} // namespace velmor
