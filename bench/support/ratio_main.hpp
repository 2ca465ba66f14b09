#pragma once
// Benchmarks report ratios against a baseline measured in the same process, so the numbers stay
// comparable across machines. A benchmark named "BM_X" is compared with "BM_X_Baseline" when that
// exists, otherwise with the run named by HC_BENCH_BASELINE (default "BM_Baseline").
//
// Use HC_BENCH_MAIN() instead of BENCHMARK_MAIN().
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace hc_bench {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                times_.emplace_back(r.benchmark_name(), r.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::map<std::string, double> by_name(times_.begin(), times_.end());
        const char* fallback = "BM_Baseline";
        std::printf("\nRatios (time / baseline time, lower is faster):\n");
        for (const auto& [name, t] : times_) {
            if (name.find("Baseline") != std::string::npos) continue;
            std::string base = name;
            auto slash = base.find('/');
            std::string head = slash == std::string::npos ? base : base.substr(0, slash);
            std::string tail = slash == std::string::npos ? "" : base.substr(slash);
            auto it = by_name.find(head + "_Baseline" + tail);
            if (it == by_name.end()) it = by_name.find(head + "_Baseline");
            // BM_Group_Case compares with BM_Group_Baseline when it has no baseline of its own.
            for (auto cut = head.rfind('_'); it == by_name.end() && cut != std::string::npos && cut > 3;
                 cut = head.rfind('_', cut - 1))
                it = by_name.find(head.substr(0, cut) + "_Baseline");
            if (it == by_name.end()) it = by_name.find(fallback);
            if (it == by_name.end() || it->second <= 0) continue;
            std::printf("  %-50s %10.3f  (vs %s)\n", name.c_str(), t / it->second, it->first.c_str());
        }
    }

  private:
    std::vector<std::pair<std::string, double>> times_;
};

}  // namespace hc_bench

#define HC_BENCH_MAIN()                                 \
    int main(int argc, char** argv) {                   \
        ::benchmark::Initialize(&argc, argv);           \
        hc_bench::RatioReporter reporter;               \
        ::benchmark::RunSpecifiedBenchmarks(&reporter); \
        ::benchmark::Shutdown();                        \
        return 0;                                       \
    }
