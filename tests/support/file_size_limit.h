#pragma once
// Holds every file this process writes to a few bytes while it lives, as a
// full disk would: writes beyond the limit fail (the signal they raise is
// ignored meanwhile).
#include <csignal>
#include <sys/resource.h>

class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        FOldSignal = std::signal(SIGXFSZ, SIG_IGN);
        FOk = ::getrlimit(RLIMIT_FSIZE, &FOld) == 0;
        rlimit small = FOld;
        small.rlim_cur = bytes;
        FOk = FOk && ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~TFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldSignal);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;
    bool ok() const { return FOk; }

private:
    rlimit FOld{};
    void (*FOldSignal)(int) = nullptr;
    bool FOk = false;
};
