// Start-up as a user meets it: a new process each time, from its exec to the
// main window shown and idle (the first idle moment after the window's own
// first idle step), with an empty document and a per-user folder whose
// options file has accepted the terms and turned the demo off.
//   window  the program's main.cpp, linked as the program links it
//   bare    a widgets program that shows an empty QMainWindow: the share of
//           library loading and the platform that every Qt program pays
//   text    the bare window with a menu bar and a status line: what any
//           window with words on it adds (the system's font set is read and
//           a face loaded)
// All run on the offscreen platform, in turn, after one unmeasured start of
// each (which fills the per-user folder as a first start does). The figures
// are min / median in milliseconds; "ratio" is the window's median over the
// bare one's, "text_ratio" over the bare window with text. "settled" is the
// first idle moment once the work the program leaves until after its first
// idle (the dialogs it keeps) is done. "faults" and "text_faults" are the
// median minor page faults of one start of the window and of the bare window
// with text, each to its exit after settling: on a busy machine each costs a
// first touch of a fresh page. The children inherit the benchmark's
// core:
//   taskset -c 7 build/bench/bench_startup
#include "bench_aim.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

std::string makeUserFolder()
{
    char tmpl[] = "/tmp/hw_bench_startup_XXXXXX";
    const char* dir = ::mkdtemp(tmpl);
    if (!dir)
        return {};
    const std::filesystem::path home(dir);
    std::filesystem::create_directories(home / "data" / "hidewright_cad");
    std::ofstream ini(home / "data" / "hidewright_cad" / "hw_options.ini", std::ios::binary);
    ini << "[Version]\r\nLastLicVer=20240908\r\nAppVersion=3.0.2\r\n[Demo]\r\nLoadAtStartup=0\r\n";
    return home.string();
}

long long monotonicNs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

struct TStartupChild {
    std::string path;
    std::vector<std::string> env;
};

struct TStartupTimes {
    double idle = -1;    // ms from just before the spawn to the shown window's first idle moment
    double settled = -1; // ms to the first idle moment after the work left for later
    double faults = -1;  // the child's minor page faults, from its exec to its exit after settling
};

// Starts the child and returns its times; negative figures when it reported none.
TStartupTimes runChild(const TStartupChild& c, std::string& line)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    // The platform's notices would fill the table's output.
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addclose(&fa, fds[1]);
    std::vector<char*> argv{const_cast<char*>(c.path.c_str()), nullptr};
    std::vector<char*> envp;
    for (const std::string& e : c.env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    const long long start = monotonicNs();
    const int rc = ::posix_spawn(&pid, c.path.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    std::string out;
    double faults = -1;
    if (rc == 0) {
        char buf[256];
        ssize_t n;
        while ((n = ::read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0)
                out.append(buf, static_cast<size_t>(n));
        int status = 0;
        rusage usage{};
        if (::wait4(pid, &status, 0, &usage) == pid)
            faults = double(usage.ru_minflt);
    }
    ::close(fds[0]);
    line = out.substr(0, out.find('\n'));
    long long idle = 0, settled = 0;
    TStartupTimes t;
    if (std::sscanf(line.c_str(), "IDLE %lld", &idle) != 1)
        return t;
    const size_t s = out.find("SETTLED ");
    if (s == std::string::npos || std::sscanf(out.c_str() + s, "SETTLED %lld", &settled) != 1)
        return t;
    t.idle = double(idle - start) / 1e6;
    t.settled = double(settled - start) / 1e6;
    t.faults = faults;
    return t;
}

std::vector<std::string> childEnvironment(const std::string& home)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string s(*e);
        for (const char* drop : {"HOME=", "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_CACHE_HOME=", "QT_QPA_PLATFORM="})
            if (s.rfind(drop, 0) == 0)
                goto skip;
        env.push_back(s);
    skip:;
    }
    env.push_back("HOME=" + home);
    env.push_back("XDG_DATA_HOME=" + home + "/data");
    env.push_back("XDG_CONFIG_HOME=" + home + "/config");
    env.push_back("XDG_CACHE_HOME=" + home + "/cache");
    env.push_back("QT_QPA_PLATFORM=offscreen");
    return env;
}

double percentile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * double(v.size() - 1) + 0.5)];
}

void BM_StartupToIdleWindow(benchmark::State& st)
{
    const std::string home = makeUserFolder();
    const std::vector<std::string> env = childEnvironment(home);
    const TStartupChild window{HW_STARTUP_WINDOW_CHILD, env};
    const TStartupChild bare{HW_STARTUP_BARE_CHILD, env};
    const TStartupChild bareText{HW_STARTUP_BARE_TEXT_CHILD, env};
    std::string line;
    // First starts: the per-user folder gets what a first start puts there.
    if (runChild(window, line).idle < 0 || runChild(bare, line).idle < 0 || runChild(bareText, line).idle < 0) {
        st.SkipWithError(("a child reported no idle moment: " + line).c_str());
        return;
    }
    std::vector<double> w, ws, b, bt, wf, btf;
    std::string windowLine;
    for (auto _ : st) {
        const TStartupTimes bareTimes = runChild(bare, line);
        const TStartupTimes textTimes = runChild(bareText, line);
        const TStartupTimes wt = runChild(window, windowLine);
        if (bareTimes.idle < 0 || textTimes.idle < 0 || wt.idle < 0) {
            st.SkipWithError(("a child reported no idle moment: " + (wt.idle < 0 ? windowLine : line)).c_str());
            break;
        }
        b.push_back(bareTimes.idle);
        bt.push_back(textTimes.idle);
        w.push_back(wt.idle);
        ws.push_back(wt.settled);
        wf.push_back(wt.faults);
        btf.push_back(textTimes.faults);
        st.SetIterationTime(wt.idle / 1e3);
    }
    std::filesystem::remove_all(home);
    if (w.empty())
        return;
    const double wMin = percentile(w, 0), wMed = percentile(w, 0.5);
    const double bMin = percentile(b, 0), bMed = percentile(b, 0.5);
    const double sMin = percentile(ws, 0), sMed = percentile(ws, 0.5);
    const double tMin = percentile(bt, 0), tMed = percentile(bt, 0.5);
    st.counters["min_ms"] = wMin;
    st.counters["median_ms"] = wMed;
    st.counters["settled_median_ms"] = sMed;
    st.counters["bare_min_ms"] = bMin;
    st.counters["bare_median_ms"] = bMed;
    st.counters["ratio"] = wMed / bMed;
    st.counters["text_median_ms"] = tMed;
    st.counters["text_ratio"] = wMed / tMed;
    st.counters["faults"] = percentile(wf, 0.5);
    st.counters["text_faults"] = percentile(btf, 0.5);
    const size_t size = windowLine.find(' ', 5);
    std::fprintf(stderr,
                 "start-up to an idle window: %.1f / %.1f ms (min / median), bare QMainWindow %.1f / %.1f ms, "
                 "ratio %.2f (window %s); bare window with text %.1f / %.1f ms, ratio %.2f; "
                 "idle with its dialogs made: %.1f / %.1f ms; minor page faults (median) %.0f, bare window with "
                 "text %.0f\n",
                 wMin, wMed, bMin, bMed, wMed / bMed, size == std::string::npos ? "?" : windowLine.c_str() + size + 1,
                 tMin, tMed, wMed / tMed, sMin, sMed, percentile(wf, 0.5), percentile(btf, 0.5));
    reportAim(st, "start-up to an idle window, median", wMed, 150.0, "ms");
}
BENCHMARK(BM_StartupToIdleWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

} // namespace

BENCHMARK_MAIN();
