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

// Set once this thread's kept memory began to go (the thread ends, or the
// program after its main thread): a list given back later keeps its own
// memory and frees it, and nothing more is kept.
inline bool& keepingEnded()
{
    thread_local bool ended = false;
    return ended;
}

template <class Use, class T, class A>
struct TSpare {
    std::vector<T, A> list;
    TSpare() = default;
    TSpare(const TSpare&) = delete;
    TSpare& operator=(const TSpare&) = delete;
    ~TSpare() { keepingEnded() = true; }
};

// The memory kept for `Use`, or null once keeping ended on this thread.
template <class Use, class T, class A>
std::vector<T, A>* spare()
{
    if (keepingEnded())
        return nullptr;
    thread_local TSpare<Use, T, A> kept;
    return &kept.list;
}

template <class Use, class T, class A>
void drop()
{
    if (std::vector<T, A>* kept = spare<Use, T, A>())
        *kept = std::vector<T, A>();
}

}  // namespace kept_memory_detail

// Gives `list` the memory kept for `Use`, emptied, when it is larger than
// the memory the list holds (whose content is dropped in any case).
// `Use` is a tag type naming the list's use, so that lists of one element
// type for different uses keep their own memory.
template <class Use, class T, class A>
void takeKeptMemory(std::vector<T, A>& list)
{
    list.clear();
    std::vector<T, A>* kept = kept_memory_detail::spare<Use, T, A>();
    if (!kept)
        return;
    if (kept->capacity() > list.capacity())
        list.swap(*kept);
    *kept = std::vector<T, A>();
}

// Keeps the memory of `list` for the next list taken for `Use` (the larger
// of what is kept and what is given); `list` is left empty, without memory.
template <class Use, class T, class A>
void keepMemory(std::vector<T, A>& list)
{
    list.clear();
    std::vector<T, A>* kept = kept_memory_detail::spare<Use, T, A>();
    if (kept && list.capacity() > kept->capacity()) {
        static const bool releasable = (addSpareMemoryRelease(&kept_memory_detail::drop<Use, T, A>), true);
        (void)releasable;
        kept->swap(list);
    }
    list = std::vector<T, A>();
}

// Takes the memory kept for `Use` into `list` (`how` is TakeKept) or keeps
// the memory of `list` for it (KeepForNext): an owner of several lists names
// each once, in one function that serves both ways.
enum class TKeptMemoryWay { TakeKept, KeepForNext };

template <class Use, class T, class A>
void passKeptMemory(TKeptMemoryWay how, std::vector<T, A>& list)
{
    if (how == TKeptMemoryWay::TakeKept)
        takeKeptMemory<Use>(list);
    else
        keepMemory<Use>(list);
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
