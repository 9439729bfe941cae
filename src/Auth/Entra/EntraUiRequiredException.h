#pragma once

#include "Auth/Entra/EntraException.h"

namespace velmor {

// A silent acquisition cannot go on without the user: there is no refresh token, or the
// token service asks for a sign-in, a consent or another interaction.
class EntraUiRequiredException : public EntraException
{
public:
    EntraUiRequiredException(QString errorCode, QString message);

    const QString& ErrorCode() const noexcept { return m_errorCode; }

private:
    QString m_errorCode;
};

} // namespace velmor
