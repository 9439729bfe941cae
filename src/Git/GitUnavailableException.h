#pragma once

#include "Git/GitException.h"

namespace velmor {

// git cannot be started, its version cannot be read, or it is older than Velmor needs.
class GitUnavailableException : public GitException
{
public:
    explicit GitUnavailableException(QString message, std::exception_ptr innerException = nullptr);
};

} // namespace velmor
