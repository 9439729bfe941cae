#pragma once

#include <utility>

namespace velmor {

// Counts the requests of one client name that are in flight. A request beyond the limit
// is refused at once: queuing would only add waiting in front of a service that is
// already busy. Used on the event-loop thread only.
class ConcurrencyLimiter
{
public:
    explicit ConcurrencyLimiter(int permitLimit) : m_permitLimit(permitLimit) {}

    // Holds one permit until destroyed.
    class Lease
    {
    public:
        Lease() = default;
        explicit Lease(ConcurrencyLimiter* owner) : m_owner(owner) {}
        Lease(Lease&& other) noexcept : m_owner(std::exchange(other.m_owner, nullptr)) {}
        Lease& operator=(Lease&& other) noexcept
        {
            if (this != &other) {
                Release();
                m_owner = std::exchange(other.m_owner, nullptr);
            }
            return *this;
        }
        ~Lease() { Release(); }

        bool IsAcquired() const { return m_owner != nullptr; }
        void Release()
        {
            if (auto* owner = std::exchange(m_owner, nullptr))
                --owner->m_inFlight;
        }

    private:
        ConcurrencyLimiter* m_owner = nullptr;
    };

    // A held lease, or an empty one when every permit is taken.
    Lease TryAcquire();

    int PermitLimit() const { return m_permitLimit; }
    int InFlight() const { return m_inFlight; }

private:
    int m_permitLimit;
    int m_inFlight = 0;
};

} // namespace velmor
