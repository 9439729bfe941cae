#pragma once

#include "Foundation/VelmorException.h"

namespace velmor {

// The secret store cannot be used: no keyring service, or it refused access.
class SecretStoreException : public VelmorException
{
public:
    explicit SecretStoreException(QString message);
};

} // namespace velmor
