#pragma once
// What the archive tests ask of the process in a fresh child: whether the ZIP
// library is loaded yet, and a way to leave the child with a reason.
#include "model/zip_archive.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

inline bool zipLibraryLoaded()
{
    void* h = dlopen(zipLibraryFileName(), RTLD_LAZY | RTLD_NOLOAD);
    if (h)
        dlclose(h); // drops only the reference RTLD_NOLOAD added
    return h != nullptr;
}

[[noreturn]] inline void failChild(const std::string& why)
{
    std::fprintf(stderr, "%s\n", why.c_str());
    std::_Exit(1);
}
