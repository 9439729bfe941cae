#pragma once

#include "Foundation/VelmorException.h"

namespace velmor {

// The operating system could not start a child process. `ProgramNotFound` tells the
// commonest cause, a program that is not on the PATH, apart from the others (a missing
// working directory, a file that cannot be executed).
class ProcessStartException : public VelmorException
{
public:
    ProcessStartException(QString message, bool programNotFound);

    bool ProgramNotFound() const noexcept { return m_programNotFound; }

private:
    bool m_programNotFound;
};

} // namespace velmor
