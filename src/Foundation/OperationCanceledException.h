#pragma once

#include "Foundation/VelmorException.h"

#include <stop_token>

namespace velmor {

// Ends an operation whose cancellation was requested. View models swallow it silently.
class OperationCanceledException : public VelmorException
{
public:
    OperationCanceledException();

    static void ThrowIfCancellationRequested(const std::stop_token& token)
    {
        if (token.stop_requested())
            throw OperationCanceledException();
    }
};

} // namespace velmor
