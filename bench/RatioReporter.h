#pragma once

// A console reporter that, at the end, prints the ratio of each measured benchmark to its
// baseline measured in the same run (pairs given as "measured" -> "baseline" names), with the
// ratio it must not exceed when one is given.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct BenchRatio {
    std::string measured;
    std::string baseline;
    double target = 0; // 0: no target
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<BenchRatio> ratios) : ratios_(std::move(ratios)) {}
    explicit RatioReporter(const std::vector<std::pair<std::string, std::string>>& pairs) {
        for (const auto& [measured, baseline] : pairs)
            ratios_.push_back({measured, baseline});
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const BenchRatio& r : ratios_) {
            auto m = times_.find(r.measured);
            auto b = times_.find(r.baseline);
            if (m == times_.end() || b == times_.end() || b->second <= 0)
                continue;
            const double ratio = m->second / b->second;
            std::printf("ratio %-45s / %-45s = %.2f", r.measured.c_str(), r.baseline.c_str(),
                        ratio);
            if (r.target > 0)
                std::printf("  (target <= %.2f: %s)", r.target,
                            ratio <= r.target ? "met" : "NOT MET");
            std::printf("\n");
        }
    }

private:
    std::vector<BenchRatio> ratios_;
    std::map<std::string, double> times_;
};
