#pragma once

#include <QString>

#include <optional>

namespace velmor {

// The user's persistent PATH, where the system keeps one apart from the environment
// (the registry on Windows). Linux has none: there the command is linked into a folder
// that shells already search.
class IUserPathStore
{
public:
    virtual ~IUserPathStore() = default;

    // The stored value as it is, references to variables unexpanded; none when nothing is
    // stored or the stored value is not text.
    virtual std::optional<QString> Read() = 0;
    virtual void Write(const QString& value) = 0;
};

} // namespace velmor
