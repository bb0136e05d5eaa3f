/*
 * Keeps one mutex-guarded list of release callbacks, runs them in the order they were registered,
 * then has glibc trim its heap on Linux.
 */
#include "model/memory_release.h"

#include <algorithm>
#include <mutex>
#include <vector>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

std::mutex gReleaseMutex;

std::vector<void (*)()>& spareMemoryReleases()
{
    static std::vector<void (*)()> all;
    return all;
}

} // namespace

void addSpareMemoryRelease(void (*release)())
{
    std::lock_guard<std::mutex> lock(gReleaseMutex);
    auto& all = spareMemoryReleases();
    if (release && std::find(all.begin(), all.end(), release) == all.end())
        all.push_back(release);
}

void giveFreedMemoryBack()
{
    std::vector<void (*)()> releases;
    {
        // Only the copy is made under the lock; a callback that registers another while running
        // would otherwise deadlock.
        std::lock_guard<std::mutex> lock(gReleaseMutex);
        releases = spareMemoryReleases();
    }
    for (void (*release)() : releases)
        release();
#if defined(__linux__) && defined(__GLIBC__)
    malloc_trim(0);
#endif
}
