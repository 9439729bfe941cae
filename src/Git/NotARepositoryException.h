#pragma once

#include "Git/GitException.h"

namespace velmor {

// The folder given to open a repository does not exist or is not inside a git working tree.
class NotARepositoryException : public GitException
{
public:
    explicit NotARepositoryException(QString message);
};

} // namespace velmor
