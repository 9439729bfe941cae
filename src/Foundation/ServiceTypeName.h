#pragma once

#include <QString>

#include <typeindex>
#include <typeinfo>

namespace velmor {

// The readable name of a C++ type for the container's messages ("ISettingsStore",
// "(anonymous namespace)::Fake"): demangled, without Velmor's own namespace.
class ServiceTypeName
{
public:
    static QString Of(const std::type_info& type);

    template <typename T>
    static QString Of()
    {
        return Of(typeid(T));
    }
};

} // namespace velmor
