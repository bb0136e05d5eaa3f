#pragma once
// A benchmark's figure beside its aim: the counters "aim" and "met" (1 when
// the figure is within the aim) in the table, and a line on standard error
// that also gives the machine's load, so that a figure taken on a busy
// machine reads as such. Run pinned to one core: taskset -c N bench_...
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

inline void reportAim(benchmark::State& state, const char* what, double figure, double aim, const char* unit)
{
    state.counters["aim"] = aim;
    state.counters["met"] = figure <= aim ? 1.0 : 0.0;
    std::string load;
    std::ifstream in("/proc/loadavg");
    std::getline(in, load);
    std::fprintf(stderr, "%s: %.3g %s, aim <= %.3g %s: %s (load average %s)\n", what, figure, unit, aim, unit,
                 figure <= aim ? "met" : "missed", load.substr(0, load.find(' ')).c_str());
}

// A figure that has no aim of its own (a floor, a step of a whole that has
// one): printed with why, and no "met" counter, so that no verdict is read
// into it.
inline void reportFigure(benchmark::State& state, const char* what, double figure, const char* unit, const char* why)
{
    (void)state;
    std::string load;
    std::ifstream in("/proc/loadavg");
    std::getline(in, load);
    std::fprintf(stderr, "%s: %.3g %s, no aim here: %s (load average %s)\n", what, figure, unit, why,
                 load.substr(0, load.find(' ')).c_str());
}
