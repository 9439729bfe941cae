#pragma once

#include "App/Services/System/MergetoolStatus.h"
#include "Git/IGitConfig.h"

#include <memory>
#include <optional>
#include <stop_token>

namespace velmor {

// Registers the program as git's merge tool in the user's global git configuration
// ("mergetool.velmor.cmd", "mergetool.velmor.trustExitCode", "merge.tool", in that order)
// and tells what `git mergetool` would start now.
class GitToolRegistration
{
public:
    GitToolRegistration(std::shared_ptr<IGitConfig> config, std::optional<QString> executablePath);

    // The command git runs: the executable in double quotes, "merge", then "$BASE",
    // "$LOCAL", "$REMOTE" and "$MERGED", each in double quotes. None when the executable's
    // path is unknown. git hands the command to a shell, so on Linux the characters the
    // shell still reads inside double quotes (\ " $ `) are escaped in the path; on
    // Windows the path's backslashes become slashes.
    std::optional<QString> MergetoolCommand() const;

    // The same registration as a git configuration snippet for the user to paste: five
    // lines joined by "\n", none after the last. The command's value is escaped as git
    // writes values, so that git reads back exactly MergetoolCommand.
    std::optional<QString> MergetoolConfig() const;

    // Reads "merge.tool" and "mergetool.velmor.cmd" (both, always). GitException from a
    // failed read ends it.
    QCoro::Task<MergetoolStatus> ReadMergetoolAsync(std::stop_token token) const;

    // Writes the three keys one after the other. Fails with InvalidOperationException,
    // before anything is written, when the executable's path is unknown; a failed write
    // stops with GitException, the keys before it written.
    QCoro::Task<void> RegisterMergetoolAsync(std::stop_token token) const;

private:
    std::shared_ptr<IGitConfig> m_config;
    std::optional<QString> m_executablePath;
};

} // namespace velmor
