#pragma once

#include "Git/GitException.h"

namespace velmor {

// A fetch by object id failed because the remote said it does not have (or will not
// hand out) one of the objects asked for, as after a force push removed a commit. Other
// fetch failures (an unreachable remote, refused credentials) are plain GitExceptions.
class MissingObjectException : public GitException
{
public:
    explicit MissingObjectException(QString message);
};

} // namespace velmor
