#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>
#include <stop_token>

namespace velmor {

// Single keys of a git configuration file.
class IGitConfig
{
public:
    virtual ~IGitConfig() = default;

    // The value, or none when the key is not set.
    virtual QCoro::Task<std::optional<QString>> GetAsync(QString key, std::stop_token token) = 0;
    virtual QCoro::Task<void> SetAsync(QString key, QString value, std::stop_token token) = 0;
};

} // namespace velmor
