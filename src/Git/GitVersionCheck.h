#pragma once

#include "Foundation/AsyncMutex.h"
#include "Git/GitVersion.h"

#include <QCoroTask>

#include <optional>
#include <stop_token>

namespace velmor {

// Checks that git can be started and is at least a minimum version. A successful check
// is remembered for the life of the object (a git upgrade while Velmor runs goes
// unnoticed); a failed one is not, so the next caller checks again. GitProcess holds
// the process-wide instance; tests make their own with other minimums.
//
// Used on the thread that owns the event loop, like every git run.
class GitVersionCheck
{
public:
    explicit GitVersionCheck(GitVersion minimum);

    // The installed version. Fails with GitUnavailableException when git is missing,
    // its version cannot be read, or it is older than the minimum. Concurrent callers
    // before the first success share one run of "git version".
    QCoro::Task<GitVersion> EnsureAvailableAsync(std::stop_token token);

    GitVersion Minimum() const { return m_minimum; }

private:
    GitVersion m_minimum;
    std::optional<GitVersion> m_version;
    AsyncMutex m_lock;
};

} // namespace velmor
