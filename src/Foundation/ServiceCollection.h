#pragma once

#include "Foundation/InvalidOperationException.h"
#include "Foundation/ServiceProvider.h"

namespace velmor {

template <typename T>
using ServiceFactoryOf = std::function<std::shared_ptr<T>(ServiceProvider&)>;

// The registrations from which a ServiceProvider is built. A service is constructed by
// the container from the dependencies its registration names, made by a factory, or
// given as an instance. The "try" forms register only when the service type has no
// registration yet, so the first registration of a type wins; `TryAddEnumerable` adds
// one more implementation of a type unless that very implementation is registered.
//
//     services.TryAddSingleton<IReviewStateStore>([](ServiceProvider&) { ... });
//     services.AddSingleton<PullRequestLocator, PullRequestLocator, AllOf<IPullRequestProvider>>();
class ServiceCollection
{
public:
    // Constructed by the container: `TImplementation(dependencies...)`, each dependency a
    // service type (received as a shared pointer or a reference) or `AllOf<T>` (a list).
    template <typename TService, typename TImplementation = TService, typename... TDependencies>
    ServiceCollection& AddSingleton()
    {
        return Add(Constructed<TService, TImplementation, TDependencies...>(ServiceLifetime::Singleton));
    }
    template <typename TService, typename TImplementation = TService, typename... TDependencies>
    ServiceCollection& AddTransient()
    {
        return Add(Constructed<TService, TImplementation, TDependencies...>(ServiceLifetime::Transient));
    }
    template <typename TService, typename TImplementation = TService, typename... TDependencies>
    ServiceCollection& TryAddSingleton()
    {
        return TryAdd(Constructed<TService, TImplementation, TDependencies...>(ServiceLifetime::Singleton));
    }
    template <typename TService, typename TImplementation = TService, typename... TDependencies>
    ServiceCollection& TryAddTransient()
    {
        return TryAdd(Constructed<TService, TImplementation, TDependencies...>(ServiceLifetime::Transient));
    }
    template <typename TService, typename TImplementation = TService, typename... TDependencies>
    ServiceCollection& TryAddEnumerable(ServiceLifetime lifetime = ServiceLifetime::Singleton)
    {
        return TryAddEnumerable(Constructed<TService, TImplementation, TDependencies...>(lifetime));
    }

    // An instance given up front, handed out as it is.
    template <typename TService>
    ServiceCollection& AddSingleton(std::shared_ptr<TService> instance)
    {
        return Add(Instance<TService>(std::move(instance)));
    }
    template <typename TService>
    ServiceCollection& TryAddSingleton(std::shared_ptr<TService> instance)
    {
        return TryAdd(Instance<TService>(std::move(instance)));
    }

    // Made by a factory. `dependsOn` names what the factory resolves, so that building
    // the container can check it.
    template <typename TService>
    ServiceCollection& AddSingleton(ServiceFactoryOf<TService> factory, std::vector<ServiceDependency> dependsOn = {})
    {
        return Add(Made<TService>(ServiceLifetime::Singleton, std::move(factory), std::move(dependsOn)));
    }
    template <typename TService>
    ServiceCollection& AddTransient(ServiceFactoryOf<TService> factory, std::vector<ServiceDependency> dependsOn = {})
    {
        return Add(Made<TService>(ServiceLifetime::Transient, std::move(factory), std::move(dependsOn)));
    }
    template <typename TService>
    ServiceCollection& TryAddSingleton(ServiceFactoryOf<TService> factory, std::vector<ServiceDependency> dependsOn = {})
    {
        return TryAdd(Made<TService>(ServiceLifetime::Singleton, std::move(factory), std::move(dependsOn)));
    }
    template <typename TService>
    ServiceCollection& TryAddTransient(ServiceFactoryOf<TService> factory, std::vector<ServiceDependency> dependsOn = {})
    {
        return TryAdd(Made<TService>(ServiceLifetime::Transient, std::move(factory), std::move(dependsOn)));
    }

    ServiceCollection& Add(ServiceDescriptor descriptor);
    ServiceCollection& TryAdd(ServiceDescriptor descriptor);
    ServiceCollection& TryAddEnumerable(ServiceDescriptor descriptor);

    bool Contains(std::type_index serviceType) const;
    const std::vector<ServiceDescriptor>& Descriptors() const { return m_descriptors; }

    // Checks every registration's dependencies before anything is made, and fails with
    // one InvalidOperationException that lists every gap ("Unable to resolve service for
    // type 'A' while attempting to activate 'B'.") and every cycle, one per line.
    std::unique_ptr<ServiceProvider> Build() const;

    template <typename TService, typename TImplementation, typename... TDependencies>
    static ServiceDescriptor Constructed(ServiceLifetime lifetime)
    {
        static_assert(std::is_base_of_v<TService, TImplementation> || std::is_same_v<TService, TImplementation>,
                      "the implementation must be the service type or derive from it");
        ServiceFactory factory = [](ServiceProvider& provider) -> std::shared_ptr<void> {
            std::shared_ptr<TService> made = Activate<TImplementation, TDependencies...>(provider);
            return made;
        };
        return {typeid(TService), ServiceTypeName::Of<TService>(), lifetime, std::type_index(typeid(TImplementation)),
                ServiceTypeName::Of<TImplementation>(), DependenciesOf<TDependencies...>(), std::move(factory), nullptr};
    }

    template <typename TService>
    static ServiceDescriptor Instance(std::shared_ptr<TService> instance)
    {
        if (!instance)
            throw InvalidOperationException(
                QStringLiteral("The instance of the service of type '%1' is null.").arg(ServiceTypeName::Of<TService>()));
        const std::type_index implementation = typeid(*instance);
        return {typeid(TService), ServiceTypeName::Of<TService>(), ServiceLifetime::Singleton, implementation,
                ServiceTypeName::Of(typeid(*instance)), {}, {}, std::shared_ptr<void>(std::move(instance))};
    }

    template <typename TService>
    static ServiceDescriptor Made(ServiceLifetime lifetime, ServiceFactoryOf<TService> factory,
                                  std::vector<ServiceDependency> dependsOn)
    {
        ServiceFactory erased = [factory = std::move(factory)](ServiceProvider& provider) -> std::shared_ptr<void> {
            return factory(provider);
        };
        return {typeid(TService), ServiceTypeName::Of<TService>(), lifetime, std::nullopt,
                ServiceTypeName::Of<TService>(), std::move(dependsOn), std::move(erased), nullptr};
    }

private:
    std::vector<ServiceDescriptor> m_descriptors;
};

} // namespace velmor
