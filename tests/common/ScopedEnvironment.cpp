/*
 * Each change first saves the variable's current value, and the destructor undoes the changes
 * newest first. A variable set from A to B and then to C goes back to B, then to A.
 */
#include "common/ScopedEnvironment.h"

#include <QtGlobal>

namespace velmor::test {

ScopedEnvironment::~ScopedEnvironment()
{
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        if (it->second)
            qputenv(it->first.constData(), *it->second);
        else
            qunsetenv(it->first.constData());
    }
}

void ScopedEnvironment::Set(const char* name, const QString& value)
{
    Remember(name);
    qputenv(name, value.toLocal8Bit());
}

void ScopedEnvironment::Unset(const char* name)
{
    Remember(name);
    qunsetenv(name);
}

void ScopedEnvironment::PrependToPath(const QString& folder)
{
    const QString path = qEnvironmentVariable("PATH");
    // No colon is added to an empty PATH, since an empty entry would mean the current folder.
    Set("PATH", path.isEmpty() ? folder : folder + QLatin1Char(':') + path);
}

void ScopedEnvironment::Remember(const char* name)
{
    // nullopt marks an unset variable, as distinct from one set to empty.
    m_saved.emplace_back(QByteArray(name), qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
}

} // namespace velmor::test
