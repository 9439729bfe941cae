/*
 * Resolves services from a fixed list of registrations and owns the singletons it makes. A request
 * finds the registration's index by type, and that index leads to a given instance, a fresh
 * transient or a slot that keeps the singleton. Factories get the provider itself, so resolving
 * one service recurses into its dependencies. Each finished singleton is noted in creation order,
 * which the destructor walks backwards.
 */
#include "Foundation/ServiceProvider.h"

#include "Foundation/InvalidOperationException.h"

namespace velmor {

ServiceProvider::ServiceProvider(std::vector<ServiceDescriptor> descriptors)
    : m_descriptors(std::move(descriptors))
{
    // Slots run parallel to the descriptors, one index serving both. Each is allocated on its own
    // because a mutex cannot be moved when the vector grows.
    for (std::size_t index = 0; index < m_descriptors.size(); ++index) {
        m_byType[m_descriptors[index].ServiceType].push_back(index);
        m_slots.push_back(std::make_unique<Slot>());
    }
}

ServiceProvider::~ServiceProvider()
{
    // Set before anything is released, so a destructor that calls back into Resolve gets an
    // exception instead of a new singleton.
    m_disposed = true;
    std::vector<std::size_t> order;
    {
        const std::lock_guard lock(m_creationMutex);
        order.swap(m_creationOrder);
    }
    // One at a time, newest first: a service's destructor may still use what it was made
    // from, which was made before it.
    for (auto index = order.rbegin(); index != order.rend(); ++index) {
        // The slot is emptied before the service's destructor can run. This drops only the
        // provider's reference: a service still held elsewhere lives on.
        std::shared_ptr<void> released = std::move(m_slots[*index]->Value);
        released.reset();
    }
    for (auto descriptor = m_descriptors.rbegin(); descriptor != m_descriptors.rend(); ++descriptor)
        descriptor->Instance.reset();
}

std::shared_ptr<void> ServiceProvider::Resolve(std::type_index type, const QString& name)
{
    ThrowIfDisposed();
    const auto found = m_byType.find(type);
    if (found == m_byType.end())
        throw InvalidOperationException(QStringLiteral("No service for type '%1' has been registered.").arg(name));
    return ResolveAt(found->second.back());
}

std::vector<std::shared_ptr<void>> ServiceProvider::ResolveAll(std::type_index type)
{
    ThrowIfDisposed();
    std::vector<std::shared_ptr<void>> services;
    if (const auto found = m_byType.find(type); found != m_byType.end())
        for (const std::size_t index : found->second)
            services.push_back(ResolveAt(index));
    return services;
}

std::shared_ptr<void> ServiceProvider::ResolveAt(std::size_t index)
{
    const ServiceDescriptor& descriptor = m_descriptors[index];
    // An empty factory marks a given instance, which needs no slot or lock.
    if (!descriptor.Factory)
        return descriptor.Instance;
    if (descriptor.Lifetime == ServiceLifetime::Transient)
        return Make(index);
    return MakeSingleton(index);
}

std::shared_ptr<void> ServiceProvider::Make(std::size_t index)
{
    std::shared_ptr<void> made = m_descriptors[index].Factory(*this);
    if (!made)
        throw InvalidOperationException(
            QStringLiteral("The factory of the service of type '%1' made nothing.").arg(m_descriptors[index].ServiceName));
    return made;
}

std::shared_ptr<void> ServiceProvider::MakeSingleton(std::size_t index)
{
    Slot& slot = *m_slots[index];
    // Must come before the lock: the mutex is not recursive, so a thread may not lock it again
    // while making this same singleton.
    if (slot.Maker.load() == std::this_thread::get_id())
        throw InvalidOperationException(
            QStringLiteral("A circular dependency was detected for the service of type '%1'.")
                .arg(m_descriptors[index].ServiceName));
    // Held while the singleton is made, so a second thread waits for the first one's
    // instance instead of making its own. Dependencies form no cycle (checked when the
    // container was built), so two makers never wait for each other.
    const std::lock_guard lock(slot.Mutex);
    if (slot.Value)
        return slot.Value;
    ThrowIfDisposed();
    slot.Maker = std::this_thread::get_id();
    std::shared_ptr<void> made;
    // A failed factory leaves the slot empty and the maker cleared, so a later request tries
    // again.
    try {
        made = Make(index);
    } catch (...) {
        slot.Maker = std::thread::id();
        throw;
    }
    slot.Maker = std::thread::id();
    slot.Value = made;
    // Dependencies finish first and are noted first: if A needs B, the order is B, A, and A is
    // released before B.
    const std::lock_guard creationLock(m_creationMutex);
    m_creationOrder.push_back(index);
    return made;
}

void ServiceProvider::ThrowIfDisposed() const
{
    if (m_disposed)
        throw InvalidOperationException(QStringLiteral("The service provider has been released."));
}

} // namespace velmor
