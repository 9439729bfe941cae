/*
 * Adds only a distinct type to GitException, which receives the message.
 */
#include "Git/NotARepositoryException.h"

namespace velmor {

NotARepositoryException::NotARepositoryException(QString message)
    : GitException(std::move(message))
{
}

} // namespace velmor
