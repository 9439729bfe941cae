#pragma once

#include "Foundation/VelmorException.h"

namespace velmor {

// Reading or writing a stream failed: a pipe broke, a file could not be read, or a
// stream ended before the data it announced.
class IOException : public VelmorException
{
public:
    explicit IOException(QString message);
};

} // namespace velmor
