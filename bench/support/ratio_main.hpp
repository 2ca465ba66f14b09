#pragma once
// Benchmarks report ratios against a baseline measured in the same process, so the numbers stay
// comparable across machines. A benchmark named "BM_X" is compared with "BM_X_Baseline" when that
// exists, otherwise with the run named by HC_BENCH_BASELINE (default "BM_Baseline").
//
// A bench states its goals with HC_BENCH_GOAL: a ratio of two runs, or a run's time per iteration
// (or per item). At the end every goal prints one line "GOAL|measure|value|goal|met" and the
// program exits 1 when a goal was missed or its runs are missing (bench/check.sh gathers them).
//
// A run that measured the wrong thing (a game that stopped playing while it was timed) says so with
// hc_bench::mark_invalid: its goals are then missed, the reason printed beside them.
//
// Use HC_BENCH_MAIN() instead of BENCHMARK_MAIN().
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace hc_bench {

struct Goal {
    std::string measure;    // what is measured, for the table
    std::string run;        // the run measured
    std::string baseline;   // empty: the run's own time, in ns per item (or per iteration)
    double limit = 0;       // the value must be at most this...
    bool at_least = false;  // ...or at least this
    std::string unit;       // "x" for ratios, "ns"/"ms" for times
    bool wall = false;      // wall time (waiting for a disk counts) instead of CPU time
    std::string counter{};  // when set, the value is the run's counter of that name
};

inline std::vector<Goal>& goals() {
    static std::vector<Goal> g;
    return g;
}

inline int add_goal(Goal g) {
    goals().push_back(std::move(g));
    return 0;
}

// Runs (by name) whose figures do not count, each with the first reason given. Any repetition
// marking it spoils the run: a median of repetitions must not hide one that went wrong.
inline std::map<std::string, std::string>& invalid_runs() {
    static std::map<std::string, std::string> runs;
    return runs;
}

inline void mark_invalid(const std::string& run, const std::string& reason) {
    invalid_runs().emplace(run, reason);
}

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            // With --benchmark_repetitions the median stands for the run; otherwise the run itself.
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type != Run::RT_Iteration && !median) continue;
            const std::string name = r.run_name.str();
            // CPU time by default: on a shared machine it is what the run itself cost, where wall
            // time also counts waiting for other processes.
            const double cpu = r.GetAdjustedCPUTime();
            const double to_ns = 1e9 / benchmark::GetTimeUnitMultiplier(r.time_unit);
            Times t{cpu, r.GetAdjustedRealTime() * to_ns, cpu * to_ns, {}};
            // Per item when the bench counts items (in the clock the bench chose).
            auto items = r.counters.find("items_per_second");
            if (items != r.counters.end() && items->second.value > 0)
                t.wall_ns = t.cpu_ns = 1e9 / items->second.value;
            auto at =
                std::find_if(times_.begin(), times_.end(), [&](const auto& e) { return e.first == name; });
            if (at == times_.end())
                times_.emplace_back(name, cpu);
            else
                at->second = cpu;
            for (const auto& [cname, c] : r.counters) t.counters[cname] = c.value;
            per_item_[name] = t;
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
        report_goals();
    }
    bool all_met() const { return all_met_; }

  private:
    void report_goals() {
        if (goals().empty()) return;
        std::printf("\nGoals:\n");
        for (const Goal& g : goals()) {
            double value = -1;
            auto a = per_item_.find(g.run);
            if (!g.counter.empty()) {
                if (a != per_item_.end() && a->second.counters.count(g.counter))
                    value = a->second.counters.at(g.counter);
            } else if (g.baseline.empty()) {
                if (a != per_item_.end()) {
                    const double ns = g.wall ? a->second.wall_ns : a->second.cpu_ns;
                    value = g.unit == "ms" ? ns / 1e6 : g.unit == "us" ? ns / 1e3 : ns;
                }
            } else {
                auto b = per_item_.find(g.baseline);
                if (a != per_item_.end() && b != per_item_.end()) {
                    const double x = g.wall ? a->second.wall_ns : a->second.cpu_ns;
                    const double y = g.wall ? b->second.wall_ns : b->second.cpu_ns;
                    if (y > 0) value = x / y;
                }
            }
            // A goal whose runs did not run (filtered out or failed) is not met, nor one whose run
            // measured the wrong thing.
            std::string why;
            for (const std::string* run : {&g.run, &g.baseline}) {
                auto bad = invalid_runs().find(*run);
                if (why.empty() && !run->empty() && bad != invalid_runs().end()) why = bad->second;
            }
            const bool met = why.empty() && value >= 0 && (g.at_least ? value >= g.limit : value <= g.limit);
            if (!met) all_met_ = false;
            std::printf("GOAL|%s|%.3f %s|%s %.3g %s|%s%s%s\n", g.measure.c_str(), value, g.unit.c_str(),
                        g.at_least ? ">=" : "<=", g.limit, g.unit.c_str(), met ? "met" : "MISSED",
                        why.empty() ? "" : "|", why.c_str());
        }
    }

    struct Times {
        double cpu;      // in the run's own unit, for the ratio list
        double wall_ns;  // per item or per iteration
        double cpu_ns;
        std::map<std::string, double> counters;
    };
    std::vector<std::pair<std::string, double>> times_;
    std::map<std::string, Times> per_item_;
    bool all_met_ = true;
};

}  // namespace hc_bench

#define HC_BENCH_CONCAT_(a, b) a##b
#define HC_BENCH_CONCAT(a, b) HC_BENCH_CONCAT_(a, b)
// HC_BENCH_GOAL({"measure", "BM_Run/arg", "BM_Baseline/arg", 1.5, false, "x"});
#define HC_BENCH_GOAL(...)                                       \
    static const int HC_BENCH_CONCAT(hc_bench_goal_, __LINE__) = \
        ::hc_bench::add_goal(::hc_bench::Goal __VA_ARGS__)

#define HC_BENCH_MAIN()                                 \
    int main(int argc, char** argv) {                   \
        ::benchmark::Initialize(&argc, argv);           \
        hc_bench::RatioReporter reporter;               \
        ::benchmark::RunSpecifiedBenchmarks(&reporter); \
        ::benchmark::Shutdown();                        \
        return reporter.all_met() ? 0 : 1;              \
    }
