#pragma once

// While it lives, this process cannot make a regular file larger than the
// limit: a write past it fails with EFBIG (the signal that would end the
// process is ignored meanwhile). A write of stored data that fails half way,
// for a test; the earlier limit and signal handling come back at the end.

#include <signal.h>
#include <sys/resource.h>

#include <cstddef>

class FileSizeLimit
{
public:
    explicit FileSizeLimit(size_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_Previous);
        rlimit limit = m_Previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        m_PreviousHandler = signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_Previous);
        signal(SIGXFSZ, m_PreviousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_Previous{};
    sighandler_t m_PreviousHandler = SIG_DFL;
};
