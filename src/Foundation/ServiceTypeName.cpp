/*
 * Demangles a type's runtime name through the C++ ABI, falling back to the raw name on failure,
 * and strips every `velmor::`, also inside template arguments.
 */
#include "Foundation/ServiceTypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace velmor {

QString ServiceTypeName::Of(const std::type_info& type)
{
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    QString name = QString::fromUtf8(status == 0 && demangled ? demangled.get() : type.name());
    name.replace(QStringLiteral("velmor::"), QString());
    return name;
}

} // namespace velmor
