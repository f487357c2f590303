// Runs every case and, after the usual table, the ratio of the program's
// routine to each of its baselines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/pairs.h"

namespace {

// Prints the usual console table and, after the last run, a second table giving for each case the
// subject's CPU time, each baseline's time and their ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Called for each batch of finished runs; after the normal printing it keeps one time per name,
  // split at " | ", so "format_records block row | snprintf" files "snprintf" under
  // "format_records block row".
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // With repetitions, the fastest stands for the case: the one least
      // disturbed by other work on the machine.
      bool aggregate = run.run_type == Run::RT_Aggregate;
      // Only the "min" aggregate that main registers is kept; other aggregates such as the mean
      // are dropped.
      if (aggregate && run.aggregate_name != "min") continue;
      // With repetitions the single runs are dropped as well, leaving the min; without them the
      // lone run is the figure.
      if (!aggregate && run.repetitions > 1) continue;
      std::string name = run.run_name.function_name;
      auto bar = name.find(" | ");
      if (bar == std::string::npos) continue;
      std::string which = name.substr(0, bar);
      // times_ is a map and so sorted by name; order_ keeps the cases in the order they first
      // reported.
      if (times_.find(which) == times_.end()) order_.push_back(which);
      times_[which].emplace_back(name.substr(bar + 3), run.GetAdjustedCPUTime());
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::FILE* out = stdout;
    std::fprintf(out, "\nscore-dist against the standard library (CPU time per iteration; ratio > 1: score-dist slower)\n");
    std::fprintf(out, "%-44s %12s  %-14s %12s %7s\n", "case", "score-dist", "baseline", "baseline", "ratio");
    for (const std::string& which : order_) {
      const auto& entries = times_[which];
      double subject = -1;
      for (const auto& [who, time] : entries)
        if (who == bench::kSubject) subject = time;
      // A case whose subject run failed or was filtered out has no subject time and gets no rows.
      if (subject < 0) continue;
      for (const auto& [who, time] : entries) {
        if (who == bench::kSubject) continue;
        // The ratio is subject / baseline: 120 ns against 60 ns prints 2.00; a zero baseline
        // prints 0 instead of dividing.
        std::fprintf(out, "%-44s %12s  %-14s %12s %7.2f\n", which.c_str(), format(subject).c_str(), who.c_str(),
                     format(time).c_str(), time > 0 ? subject / time : 0.0);
      }
    }
    std::fflush(out);
  }

 private:
  // The unit follows the size: 2500000 prints "2.50 ms", 2500 prints "2.50 us", 25 prints "25.0
  // ns".
  static std::string format(double ns) {
    char text[32];
    if (ns >= 1e6)
      std::snprintf(text, sizeof text, "%.2f ms", ns / 1e6);
    else if (ns >= 1e3)
      std::snprintf(text, sizeof text, "%.2f us", ns / 1e3);
    else
      std::snprintf(text, sizeof text, "%.1f ns", ns);
    return text;
  }

  std::vector<std::string> order_;
  std::map<std::string, std::vector<std::pair<std::string, double>>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // Each case becomes one benchmark per runner, named "<case> | <who>", the form ReportRuns
  // splits.
  for (const bench::Case& c : bench::cases()) {
    auto fastest = [](const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); };
    benchmark::RegisterBenchmark((c.name + " | " + bench::kSubject).c_str(), c.subject)
        ->ComputeStatistics("min", fastest);
    for (const auto& [who, body] : c.baselines)
      benchmark::RegisterBenchmark((c.name + " | " + who).c_str(), body)->ComputeStatistics("min", fastest);
  }
  // Runs after registration so that flags such as a filter apply to every case; arguments it
  // leaves unrecognized end the run with status 1.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
