#pragma once

#include "Foundation/VelmorException.h"

namespace velmor {

// A text or a program's output did not have the form that the reader expects.
class FormatException : public VelmorException
{
public:
    explicit FormatException(QString message);
};

} // namespace velmor
