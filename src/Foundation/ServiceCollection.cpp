/*
 * Collects service registrations in order and turns them into a provider once their declared
 * dependencies fit together. The adding methods share one vector whose order matters: the latest
 * registration of a type answers a single request, while a list takes them all. Building indexes
 * that vector by service type, gathers unmet dependencies, then walks the same index depth first
 * for cycles. Problems are thrown together, so nothing is constructed from a faulty set.
 */
#include "Foundation/ServiceCollection.h"

#include "Foundation/ArgumentException.h"

#include <QStringList>

namespace velmor {

namespace {

// Finds every cycle among the registrations that the container would walk: a plain
// dependency leads to the last registration of its type (the one Get hands out), a list
// to every registration of its type.
class CycleFinder
{
public:
    CycleFinder(const std::vector<ServiceDescriptor>& descriptors,
                const std::map<std::type_index, std::vector<std::size_t>>& byType)
        : m_descriptors(descriptors)
        , m_byType(byType)
        , m_state(descriptors.size(), State::New)
    {
    }

    QStringList Find()
    {
        for (std::size_t index = 0; index < m_descriptors.size(); ++index)
            Visit(index);
        return m_cycles;
    }

private:
    // OnPath means the registration's dependencies are still being walked, so meeting it again
    // closes a cycle. Done means they were walked to the end, so a dependency shared by several
    // services is walked once.
    enum class State { New, OnPath, Done };

    void Visit(std::size_t index)
    {
        if (m_state[index] == State::Done)
            return;
        if (m_state[index] == State::OnPath) {
            Report(index);
            return;
        }
        m_state[index] = State::OnPath;
        m_path.push_back(index);
        for (const ServiceDependency& dependency : m_descriptors[index].Dependencies) {
            const auto found = m_byType.find(dependency.Type);
            // An unregistered type cannot be part of a cycle. Build reports it as a gap, or
            // accepts it when a list was asked for.
            if (found == m_byType.end())
                continue;
            if (dependency.All)
                for (const std::size_t next : found->second)
                    Visit(next);
            else
                Visit(found->second.back());
        }
        m_path.pop_back();
        m_state[index] = State::Done;
    }

    // The path may begin before the cycle, so names are taken only from `start` on. With the path
    // A, B, C and C needing B, the message ends in "B -> C -> B".
    void Report(std::size_t start)
    {
        QStringList names;
        bool inCycle = false;
        for (const std::size_t index : m_path) {
            inCycle = inCycle || index == start;
            if (inCycle)
                names.append(m_descriptors[index].ServiceName);
        }
        names.append(m_descriptors[start].ServiceName);
        m_cycles.append(QStringLiteral("A circular dependency was detected for the service of type '%1': %2.")
                            .arg(m_descriptors[start].ServiceName, names.join(QStringLiteral(" -> "))));
    }

    const std::vector<ServiceDescriptor>& m_descriptors;
    const std::map<std::type_index, std::vector<std::size_t>>& m_byType;
    std::vector<State> m_state;
    std::vector<std::size_t> m_path;
    QStringList m_cycles;
};

} // namespace

ServiceCollection& ServiceCollection::Add(ServiceDescriptor descriptor)
{
    m_descriptors.push_back(std::move(descriptor));
    return *this;
}

ServiceCollection& ServiceCollection::TryAdd(ServiceDescriptor descriptor)
{
    if (!Contains(descriptor.ServiceType))
        m_descriptors.push_back(std::move(descriptor));
    return *this;
}

ServiceCollection& ServiceCollection::TryAddEnumerable(ServiceDescriptor descriptor)
{
    // A factory's descriptor names no implementation type, so a duplicate could not be recognised.
    if (!descriptor.ImplementationType)
        throw ArgumentException(
            QStringLiteral("A factory of '%1' cannot be told apart from other registrations of that type.")
                .arg(descriptor.ServiceName),
            QStringLiteral("descriptor"));
    // Only the two types are compared: the same implementation with another lifetime still counts
    // as registered.
    for (const ServiceDescriptor& registered : m_descriptors)
        if (registered.ServiceType == descriptor.ServiceType
            && registered.ImplementationType == descriptor.ImplementationType)
            return *this;
    m_descriptors.push_back(std::move(descriptor));
    return *this;
}

bool ServiceCollection::Contains(std::type_index serviceType) const
{
    for (const ServiceDescriptor& registered : m_descriptors)
        if (registered.ServiceType == serviceType)
            return true;
    return false;
}

std::unique_ptr<ServiceProvider> ServiceCollection::Build() const
{
    // Indexes go in ascending order, so `back()` is the latest registration of a type, as in the
    // provider's own index.
    std::map<std::type_index, std::vector<std::size_t>> byType;
    for (std::size_t index = 0; index < m_descriptors.size(); ++index)
        byType[m_descriptors[index].ServiceType].push_back(index);

    QStringList problems;
    for (const ServiceDescriptor& descriptor : m_descriptors)
        for (const ServiceDependency& dependency : descriptor.Dependencies)
            if (!dependency.All && !byType.contains(dependency.Type))
                problems.append(
                    QStringLiteral("Unable to resolve service for type '%1' while attempting to activate '%2'.")
                        .arg(dependency.Name, descriptor.ImplementationName));
    problems.append(CycleFinder(m_descriptors, byType).Find());
    // A registration that names the same missing type twice yields the same line twice.
    problems.removeDuplicates();
    if (!problems.isEmpty())
        throw InvalidOperationException(problems.join(QLatin1Char('\n')));
    // The provider gets a copy, so the collection can be extended and built again; each provider
    // makes its own singletons but shares the given instances.
    return std::make_unique<ServiceProvider>(m_descriptors);
}

} // namespace velmor
