#pragma once

#include "Foundation/VelmorException.h"

#include <exception>

namespace velmor {

// A git command failed or gave output that the git layer cannot read. The base of every
// failure of the git layer, so that handling it handles them all.
class GitException : public VelmorException
{
public:
    explicit GitException(QString message, std::exception_ptr innerException = nullptr);

    // The failure that caused this one, if any.
    const std::exception_ptr& InnerException() const noexcept { return m_innerException; }

private:
    std::exception_ptr m_innerException;
};

} // namespace velmor
