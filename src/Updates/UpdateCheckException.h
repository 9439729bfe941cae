#pragma once

#include "Foundation/VelmorException.h"

#include <exception>

namespace velmor {

// An update check that failed; the message is a sentence for the user, the inner failure
// (if any) what caused it.
class UpdateCheckException : public VelmorException
{
public:
    explicit UpdateCheckException(QString message, std::exception_ptr inner = nullptr);

    std::exception_ptr Inner() const noexcept { return m_inner; }

private:
    std::exception_ptr m_inner;
};

} // namespace velmor
