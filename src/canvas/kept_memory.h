#pragma once
// Memory of the large lists a gesture builds, kept from one gesture to the
// next. A drag or a floating paste of a large drawing fills lists as long as
// the drawing (the shapes in view, the snap targets, the moving shapes) and
// lets go of them when it ends; on a virtual machine the first touch of each
// fresh page costs several microseconds, so the next gesture would pay for
// megabytes of them again. Instead a list given back here lends its memory
// to the next list of the same use that is taken on the same thread.
//
// What is kept follows the largest drawing handled: giveFreedMemoryBack
// drops it (each use registers its release on its first keeping).
#include "model/memory_release.h"

#include <vector>

// A use of its own for the part `Part` of a thing used for `Use`.
template <class Use, class Part>
struct TUsePart;

namespace kept_memory_detail {

template <class Use, class T, class A>
std::vector<T, A>& spare()
{
    thread_local std::vector<T, A> list;
    return list;
}

template <class Use, class T, class A>
void drop()
{
    spare<Use, T, A>() = std::vector<T, A>();
}

}  // namespace kept_memory_detail

// Gives `list` the memory kept for `Use`, emptied, when it is larger than
// the memory the list holds (whose content is dropped in any case).
// `Use` is a tag type naming the list's use, so that lists of one element
// type for different uses keep their own memory.
template <class Use, class T, class A>
void takeKeptMemory(std::vector<T, A>& list)
{
    std::vector<T, A>& kept = kept_memory_detail::spare<Use, T, A>();
    list.clear();
    if (kept.capacity() > list.capacity())
        list.swap(kept);
    kept = std::vector<T, A>();
}

// Keeps the memory of `list` for the next list taken for `Use` (the larger
// of what is kept and what is given); `list` is left empty, without memory.
template <class Use, class T, class A>
void keepMemory(std::vector<T, A>& list)
{
    static const bool releasable = (addSpareMemoryRelease(&kept_memory_detail::drop<Use, T, A>), true);
    (void)releasable;
    std::vector<T, A>& kept = kept_memory_detail::spare<Use, T, A>();
    list.clear();
    if (list.capacity() > kept.capacity())
        kept.swap(list);
    list = std::vector<T, A>();
}

// A list for the length of a scope, in the memory kept for `Use`, which it
// keeps again when the scope ends.
template <class Use, class T>
struct TKeptList {
    std::vector<T> list;
    TKeptList() { takeKeptMemory<Use>(list); }
    ~TKeptList() { keepMemory<Use>(list); }
    TKeptList(const TKeptList&) = delete;
    TKeptList& operator=(const TKeptList&) = delete;
};
