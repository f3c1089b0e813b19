#include "BenchReport.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace bench {

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0) {
            options.smoke = true;
        }
    }
    return options;
}

namespace {

bool goalMet(const std::string& goal, double figure) {
    std::string expression = goal;
    if (expression.rfind("value", 0) == 0) {
        expression = expression.substr(5);
    }
    size_t operatorLength = (expression.size() > 1 && expression[1] == '=') ? 2 : 1;
    const std::string op = expression.substr(0, operatorLength);
    const double bound = std::strtod(expression.c_str() + operatorLength, nullptr);
    if (op == ">=") return figure >= bound;
    if (op == "<=") return figure <= bound;
    if (op == ">") return figure > bound;
    if (op == "<") return figure < bound;
    return false;
}

} // namespace

bool report(const std::string& name, double ours, double anchor, const std::string& unit, const std::string& goal) {
    const double ratio = anchor != 0.0 ? ours / anchor : NAN;
    std::printf("BENCH name=%s ours=%.6g anchor=%.6g unit=%s ratio=%.4f goal=%s\n", name.c_str(), ours, anchor,
                unit.c_str(), ratio, goal.c_str());
    std::fflush(stdout);
    return goalMet(goal, ratio);
}

bool reportValue(const std::string& name, double value, const std::string& unit, const std::string& goal) {
    std::printf("BENCH name=%s ours=%.6g anchor=- unit=%s ratio=- goal=%s\n", name.c_str(), value, unit.c_str(),
                goal.c_str());
    std::fflush(stdout);
    return goalMet(goal, value);
}

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double percentile(std::vector<double>& samples, double p) {
    if (samples.empty()) {
        return NAN;
    }
    std::sort(samples.begin(), samples.end());
    const double rank = p / 100.0 * static_cast<double>(samples.size() - 1);
    const size_t low = static_cast<size_t>(std::floor(rank));
    const size_t high = std::min(low + 1, samples.size() - 1);
    return samples[low] + (samples[high] - samples[low]) * (rank - static_cast<double>(low));
}

} // namespace bench
