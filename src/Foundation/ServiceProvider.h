#pragma once

#include "Foundation/ServiceDescriptor.h"


#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

namespace velmor {

// The built container: resolves services by type. A singleton is made on first request,
// exactly once however many threads ask at the same time; a transient is made on every
// request. Destroying the provider releases the singletons it made in the reverse order
// of their creation (so a service goes before what it was made from), then the instances
// it was given.
class ServiceProvider
{
public:
    // Takes the registrations as ServiceCollection::Build validated them.
    explicit ServiceProvider(std::vector<ServiceDescriptor> descriptors);
    ~ServiceProvider();
    ServiceProvider(const ServiceProvider&) = delete;
    ServiceProvider& operator=(const ServiceProvider&) = delete;

    // The last registration of `T`. Fails with InvalidOperationException when there is
    // none, and when making it leads back to itself.
    template <typename T>
    std::shared_ptr<T> Get()
    {
        return std::static_pointer_cast<T>(Resolve(typeid(T), ServiceTypeName::Of<T>()));
    }

    // The last registration of `T`, or null when there is none.
    template <typename T>
    std::shared_ptr<T> TryGet()
    {
        if (!Has(typeid(T)))
            return nullptr;
        return Get<T>();
    }

    // Every registration of `T`, in registration order.
    template <typename T>
    std::vector<std::shared_ptr<T>> GetAll()
    {
        std::vector<std::shared_ptr<T>> services;
        for (const std::shared_ptr<void>& service : ResolveAll(typeid(T)))
            services.push_back(std::static_pointer_cast<T>(service));
        return services;
    }

    bool Has(std::type_index type) const { return m_byType.contains(type); }

private:
    struct Slot
    {
        std::mutex Mutex;
        std::shared_ptr<void> Value;
        // The thread making this singleton right now: asking for it again on that thread
        // is a cycle, not a wait.
        std::atomic<std::thread::id> Maker;
    };

    std::shared_ptr<void> Resolve(std::type_index type, const QString& name);
    std::vector<std::shared_ptr<void>> ResolveAll(std::type_index type);
    std::shared_ptr<void> ResolveAt(std::size_t index);
    std::shared_ptr<void> Make(std::size_t index);
    std::shared_ptr<void> MakeSingleton(std::size_t index);
    void ThrowIfDisposed() const;

    std::vector<ServiceDescriptor> m_descriptors;
    std::map<std::type_index, std::vector<std::size_t>> m_byType;
    std::vector<std::unique_ptr<Slot>> m_slots;
    std::mutex m_creationMutex;
    std::vector<std::size_t> m_creationOrder;
    std::atomic<bool> m_disposed = false;
};

namespace detail {

// What a constructed service receives for one dependency: converts to the shared pointer
// or to a reference, whichever the constructor takes.
template <typename T>
struct Injected
{
    std::shared_ptr<T> Service;
    operator std::shared_ptr<T>() const { return Service; }
    operator T&() const { return *Service; }
};

template <typename T>
struct Injector
{
    static Injected<T> Resolve(ServiceProvider& provider) { return {provider.Get<T>()}; }
};

template <typename T>
struct Injector<AllOf<T>>
{
    static std::vector<std::shared_ptr<T>> Resolve(ServiceProvider& provider) { return provider.GetAll<T>(); }
};

} // namespace detail

// Constructs `T` from its dependencies, resolved in the order given (a braced list is
// evaluated left to right, so the creation order, and with it the release order, is
// fixed).
template <typename T, typename... TDependencies>
std::shared_ptr<T> Activate(ServiceProvider& provider)
{
    std::tuple<decltype(detail::Injector<TDependencies>::Resolve(provider))...> arguments{
        detail::Injector<TDependencies>::Resolve(provider)...};
    return std::apply([](auto&&... resolved) { return std::make_shared<T>(std::move(resolved)...); },
                      std::move(arguments));
}

} // namespace velmor
