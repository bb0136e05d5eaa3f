#pragma once
// The entry shared by benchmarks that take no options of their own: every
// benchmark the command line selects; an option the library does not know
// is refused (exit status 1) rather than taken for something else.
#include <benchmark/benchmark.h>

inline int runSelectedBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
