#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace velmor::test {

// Sets and removes environment variables of the test process and puts every one back
// as it was when destroyed (in reverse order, so that nested changes unwind).
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment();

    void Set(const char* name, const QString& value);
    void Unset(const char* name);
    // Puts `folder` first on the PATH.
    void PrependToPath(const QString& folder);

private:
    void Remember(const char* name);

    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};

} // namespace velmor::test
