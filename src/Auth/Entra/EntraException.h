#pragma once

#include "Foundation/VelmorException.h"

namespace velmor {

// A failure of the sign-in client: the token service's description, a transport
// failure's text or a sentence of the client's own.
class EntraException : public VelmorException
{
public:
    explicit EntraException(QString message);
};

} // namespace velmor
