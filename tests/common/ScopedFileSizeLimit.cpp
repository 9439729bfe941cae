/*
 * Lowers only the soft limit; the hard limit stays as it was, so the destructor can raise the soft
 * one again without privileges.
 */
#include "common/ScopedFileSizeLimit.h"

#include <csignal>

namespace velmor::test {

ScopedFileSizeLimit::ScopedFileSizeLimit(rlim_t bytes)
{
    ::getrlimit(RLIMIT_FSIZE, &m_saved);
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = m_saved;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_savedHandler);
}

} // namespace velmor::test
