#pragma once

#include "Auth/Entra/EntraException.h"

namespace velmor {

// A failure the client itself names with an error code, such as "authentication_canceled"
// when the user turned the sign-in down or never finished it.
class EntraClientException : public EntraException
{
public:
    static inline const QString AuthenticationCanceled = QStringLiteral("authentication_canceled");

    EntraClientException(QString errorCode, QString message);

    const QString& ErrorCode() const noexcept { return m_errorCode; }

private:
    QString m_errorCode;
};

} // namespace velmor
