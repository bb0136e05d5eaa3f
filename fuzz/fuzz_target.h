#pragma once
// One fuzz target per reader of untrusted bytes. A target is written once:
//
//     HW_FUZZ_TARGET(path_text) { ...read data/size, check what must hold...; return 0; }
//
// In the fuzzing build (clang, -DHW_FUZZ=ON) it is libFuzzer's entry point and
// each target is a program of its own; in every other build all targets are
// linked into hw_fuzz_replay, which the test suite runs over each target's seed
// corpus and its kept regression inputs, so a target that stops building or a
// check that stops holding fails the ordinary tests.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using THwFuzzFn = int (*)(const uint8_t* data, size_t size);
bool hwRegisterFuzzTarget(const char* name, THwFuzzFn fn);

#if defined(HW_FUZZ_LIBFUZZER)
#define HW_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
#else
#define HW_FUZZ_TARGET(name)                                                                     \
    static int hwFuzz_##name(const uint8_t* data, size_t size);                                  \
    [[maybe_unused]] static const bool hwFuzzRegistered_##name =                                  \
        hwRegisterFuzzTarget(#name, hwFuzz_##name);                                               \
    static int hwFuzz_##name(const uint8_t* data, size_t size)
#endif

// Stops the run when what must hold after reading does not: libFuzzer keeps
// the input as a crash, the replay test fails.
#define HW_FUZZ_CHECK(cond)                                                                      \
    do {                                                                                          \
        if (!(cond)) {                                                                            \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);  \
            std::abort();                                                                         \
        }                                                                                         \
    } while (0)
