#pragma once

#include <sys/resource.h>

namespace velmor::test {

// Limits the size of files the test process may write (RLIMIT_FSIZE) and ignores the
// signal that a larger write would raise, so the write fails with EFBIG instead of
// ending the process; puts both back when destroyed. Child processes started meanwhile
// inherit the limit, so keep the scope to the write under test.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t bytes);
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;
    ~ScopedFileSizeLimit();

private:
    struct rlimit m_saved {};
    void (*m_savedHandler)(int) = nullptr;
};

} // namespace velmor::test
