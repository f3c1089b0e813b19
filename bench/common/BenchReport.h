#pragma once

// The one output format of every benchmark, and the few measuring helpers they share.
//
//   BENCH name=<id> ours=<value> anchor=<value> unit=<unit> ratio=<ours/anchor> goal=<op><number>
//
// A goal on the ratio reads "goal=>=0.8"; a figure with no anchor is judged on its value,
// "goal=value<50", and prints anchor=- ratio=-.

#include <chrono>
#include <string>
#include <vector>

namespace bench {

struct Options {
    bool smoke = false; // a few iterations only: proves the benchmark still runs
};

Options parseOptions(int argc, char** argv);

// Prints one result line; returns whether the goal was met (smoke runs never fail on it).
bool report(const std::string& name, double ours, double anchor, const std::string& unit, const std::string& goal);
bool reportValue(const std::string& name, double value, const std::string& unit, const std::string& goal);

// Process CPU time (user + system) in seconds.
double processCpuSeconds();

// The p-th percentile (0..100) of the samples; the samples are sorted in place.
double percentile(std::vector<double>& samples, double p);

using Clock = std::chrono::steady_clock;
inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace bench
