/*
 * Grants permits without waiting; an empty lease means the limit is reached.
 */
#include "Http/ConcurrencyLimiter.h"

namespace velmor {

ConcurrencyLimiter::Lease ConcurrencyLimiter::TryAcquire()
{
    if (m_inFlight >= m_permitLimit)
        return Lease();
    ++m_inFlight;
    return Lease(this);
}

} // namespace velmor
