#include "model/memory_release.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#endif

void giveFreedMemoryBack()
{
#if defined(__linux__) && defined(__GLIBC__)
    malloc_trim(0);
#endif
}
