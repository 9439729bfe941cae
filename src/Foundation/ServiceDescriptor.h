#pragma once

#include "Foundation/ServiceLifetime.h"
#include "Foundation/ServiceTypeName.h"

#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <vector>

namespace velmor {

class ServiceProvider;

// A dependency on every registration of `T`, handed over as a list in registration order
// (possibly empty): `AddSingleton<PullRequestLocator, PullRequestLocator,
// AllOf<IPullRequestProvider>>()`.
template <typename T>
struct AllOf
{
};

// One thing a registration needs from the container, known before anything is made, so
// that building the container can check that every need is met.
struct ServiceDependency
{
    std::type_index Type;
    QString Name;
    bool All = false; // a list of every registration, satisfied even by none

    template <typename T>
    static ServiceDependency Of()
    {
        return {typeid(T), ServiceTypeName::Of<T>(), false};
    }
};

namespace detail {
template <typename T>
struct DependencyOf
{
    static ServiceDependency Get() { return ServiceDependency::Of<T>(); }
};
template <typename T>
struct DependencyOf<AllOf<T>>
{
    static ServiceDependency Get() { return {typeid(T), ServiceTypeName::Of<T>(), true}; }
};
} // namespace detail

template <typename... T>
std::vector<ServiceDependency> DependenciesOf()
{
    return {detail::DependencyOf<T>::Get()...};
}

// Makes one instance of a service; the pointer is the service type's, erased.
using ServiceFactory = std::function<std::shared_ptr<void>(ServiceProvider&)>;

// One registration: the service type it answers for, its lifetime and how it is made
// (a factory, or an instance given up front).
struct ServiceDescriptor
{
    std::type_index ServiceType;
    QString ServiceName;
    ServiceLifetime Lifetime = ServiceLifetime::Singleton;
    // The class that the container constructs or that the instance is; none for a factory.
    std::optional<std::type_index> ImplementationType;
    // What messages name as the thing being made: the implementation, or the service of a
    // factory.
    QString ImplementationName;
    std::vector<ServiceDependency> Dependencies;
    ServiceFactory Factory;         // empty for an instance
    std::shared_ptr<void> Instance; // set for an instance only
};

} // namespace velmor
