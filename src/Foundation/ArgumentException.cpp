/*
 * Composes the texts of argument failures; both derived types hand text and parameter name to
 * ArgumentException, which keeps the name and passes the text on.
 */
#include "Foundation/ArgumentException.h"

namespace velmor {

ArgumentException::ArgumentException(QString message, QString paramName)
    : VelmorException(std::move(message))
    , m_paramName(std::move(paramName))
{
}

ArgumentNullException::ArgumentNullException(QString paramName)
    : ArgumentException(QStringLiteral("Value cannot be null. (Parameter '%1')").arg(paramName), paramName)
{
}

// A non-empty message is used as it stands, without the parameter name added to it.
ArgumentOutOfRangeException::ArgumentOutOfRangeException(QString paramName, QString message)
    : ArgumentException(message.isEmpty()
                            ? QStringLiteral("Specified argument was out of the range of valid values. (Parameter '%1')").arg(paramName)
                            : message,
                        paramName)
{
}

} // namespace velmor
