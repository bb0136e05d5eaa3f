#pragma once
// A figure held against a baseline measured beside it: every round of the
// work is followed at once by a round of the baseline, and the figure is the
// median of the rounds' ratios. A baseline taken once, at another moment,
// meets another state of the machine (another load, another clock speed, a
// cold or a warm cache) and can make the same work read several times slower
// or faster than it is.
#include <algorithm>
#include <vector>

class TInterleavedRatio {
public:
    // One round: the work's time and the baseline's time just after it.
    void add(double workMs, double baselineMs)
    {
        if (baselineMs > 0.0) {
            FWork.push_back(workMs);
            FBase.push_back(baselineMs);
            FRatio.push_back(workMs / baselineMs);
        }
    }
    bool empty() const { return FRatio.empty(); }
    int rounds() const { return int(FRatio.size()); }
    double medianRatio() const { return median(FRatio); }
    double medianWorkMs() const { return median(FWork); }
    double medianBaselineMs() const { return median(FBase); }

private:
    static double median(std::vector<double> v)
    {
        if (v.empty())
            return 0.0;
        const size_t mid = v.size() / 2;
        std::nth_element(v.begin(), v.begin() + long(mid), v.end());
        const double hi = v[mid];
        if (v.size() % 2 == 1)
            return hi;
        return (*std::max_element(v.begin(), v.begin() + long(mid)) + hi) / 2.0;
    }
    std::vector<double> FWork, FBase, FRatio;
};
