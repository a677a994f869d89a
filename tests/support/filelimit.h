#pragma once
// A file-size limit, as a full disk looks to the program: a write past it
// fails with EFBIG (the signal that would end the process is ignored).

#include <csignal>
#include <sys/resource.h>

namespace movrek::test {

// In this process, while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lim = old_;
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit old_{};
};

// In a child process, between fork and exec (QProcess::setChildProcessModifier):
// only calls that are safe there.
inline void limitFileSizeInChild(rlim_t bytes)
{
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit lim{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &lim);
}

} // namespace movrek::test
