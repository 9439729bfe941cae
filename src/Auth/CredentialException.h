#pragma once

#include "Foundation/VelmorException.h"

#include <exception>

namespace velmor {

// A credential source failed in a way the user must hear of (not merely "no token"). The
// provider clients report it as a credentials failure with the same sentence.
class CredentialException : public VelmorException
{
public:
    explicit CredentialException(QString message, std::exception_ptr inner = nullptr);

    const std::exception_ptr& Inner() const noexcept { return m_inner; }

private:
    std::exception_ptr m_inner;
};

} // namespace velmor
