#pragma once

#include "Foundation/VelmorException.h"

namespace velmor {

// An operation met a state in which it cannot go on: a broken invariant of its own data
// rather than a bad argument.
class InvalidOperationException : public VelmorException
{
public:
    explicit InvalidOperationException(QString message);
};

} // namespace velmor
