#pragma once

#include "Git/IGitConfig.h"

#include <QStringList>

namespace velmor {

// The user's global git configuration ("git config --global"), or one given file
// ("git config --file PATH"). Runs in the system's temporary folder, so that no
// repository's own configuration takes part and it works outside any clone.
class GlobalGitConfig final : public IGitConfig
{
public:
    explicit GlobalGitConfig(std::optional<QString> configFile = std::nullopt);

    // Fails with GitException "git config --get KEY failed (CODE): ERROR" for any
    // outcome but found (0) and not set (1).
    QCoro::Task<std::optional<QString>> GetAsync(QString key, std::stop_token token) override;
    // The value goes to git as one argument, so spaces, quotes and dollars need no quoting.
    QCoro::Task<void> SetAsync(QString key, QString value, std::stop_token token) override;

private:
    QStringList m_scope;
};

} // namespace velmor
