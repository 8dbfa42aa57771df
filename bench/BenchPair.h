// Ours beside a peer in one benchmark: every iteration times both, in
// turns (the peer first on odd iterations), and the run reports the two
// mean times and their ratio, ours over the peer's, as counters.
//
// Or ours and the peer as two benchmarks of a pair: the TimeReporter shows
// the runs as the library's own display would (its format and colour
// flags) and keeps each one's time, the median where it was repeated, for
// the ratio lines printed after the runs.
#ifndef BENCH_BENCHPAIR_H
#define BENCH_BENCHPAIR_H

#include <benchmark/benchmark.h>

#include <stdio.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace benchpair {

// As Pair below, with prepare() called before each turn, outside the times
// (a peer that consumes its input gets fresh copies there).
template <typename Ours, typename Peer, typename Prepare>
void Pair(benchmark::State &state, const Ours &ours, const Peer &peer, const Prepare &prepare)
{
  using Clock = std::chrono::steady_clock;
  double oursSeconds = 0, peerSeconds = 0;
  int64_t turn = 0;
  for (auto _ : state) {
    const bool peerFirst = turn++ & 1;
    prepare();
    const Clock::time_point start = Clock::now();
    if (peerFirst)
      peer();
    else
      ours();
    const Clock::time_point middle = Clock::now();
    if (peerFirst)
      ours();
    else
      peer();
    const Clock::time_point end = Clock::now();
    const double first = std::chrono::duration<double>(middle - start).count();
    const double second = std::chrono::duration<double>(end - middle).count();
    oursSeconds += peerFirst ? second : first;
    peerSeconds += peerFirst ? first : second;
    state.SetIterationTime(peerFirst ? second : first);
  }
  const double n = (double)(turn > 0 ? turn : 1);
  state.counters["ours_ms"] = 1e3 * oursSeconds / n;
  state.counters["peer_ms"] = 1e3 * peerSeconds / n;
  state.counters["ratio"] = peerSeconds > 0 ? oursSeconds / peerSeconds : 0;
}

template <typename Ours, typename Peer>
void Pair(benchmark::State &state, const Ours &ours, const Peer &peer)
{
  Pair(state, ours, peer, [] {});
}

// The library's display reporter (as chosen by --benchmark_format and
// --benchmark_color), which also keeps each benchmark's result by its name
// (the function's, and its arguments after a "/" when it has any): the
// median of its repetitions, or its one run.
class TimeReporter : public benchmark::BenchmarkReporter {
public:
  // After benchmark::Initialize, which reads the flags.
  TimeReporter() : Display(benchmark::CreateDefaultDisplayReporter()) {}

  bool ReportContext(const Context &context) override
  {
    Display->SetOutputStream(&GetOutputStream());
    Display->SetErrorStream(&GetErrorStream());
    return Display->ReportContext(context);
  }

  void ReportRuns(const std::vector<Run> &runs) override
  {
    Display->ReportRuns(runs);
    for (const Run &run : runs) {
      if (run.error_occurred)
        continue;
      const std::string &args = run.run_name.args;
      const std::string name = run.run_name.function_name + (args.empty() ? "" : "/" + args);
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        Median.insert_or_assign(name, run);
      else if (run.run_type == Run::RT_Iteration)
        Single.insert_or_assign(name, run);
    }
  }

  void Finalize() override { Display->Finalize(); }

  // The benchmark's result, null when it did not run.
  const Run *Result(const std::string &name) const
  {
    const auto m = Median.find(name);
    if (m != Median.end())
      return &m->second;
    const auto s = Single.find(name);
    return s != Single.end() ? &s->second : nullptr;
  }

  // The benchmark's real time in its unit, 0 when it did not run.
  double Time(const std::string &name) const
  {
    const Run *run = Result(name);
    return run ? run->GetAdjustedRealTime() : 0;
  }

  // One of the benchmark's counters, 0 when it did not run or has none.
  double Counter(const std::string &name, const std::string &counter) const
  {
    const Run *run = Result(name);
    if (!run)
      return 0;
    const auto c = run->counters.find(counter);
    return c != run->counters.end() ? c->second.value : 0;
  }

  // For each pair that ran, a line of its own on the standard output:
  //   ratio NAME OURS/PEER: R.RRx (OURS_MS ms / PEER_MS ms)
  // NAME + "/" + ours and NAME + "/" + peer being the two benchmarks, timed
  // in milliseconds.
  void PrintRatios(const std::vector<std::string> &pairs, const char *ours, const char *peer)
  {
    GetOutputStream().flush();
    for (const std::string &name : pairs) {
      const double a = Time(name + "/" + ours), b = Time(name + "/" + peer);
      if (a > 0 && b > 0)
        printf("ratio %s %s/%s: %.2fx (%.1f ms / %.1f ms)\n", name.c_str(), ours, peer, a / b, a,
               b);
    }
    fflush(stdout);
  }

private:
  benchmark::BenchmarkReporter *Display; // the library's, kept for the process
  std::map<std::string, Run> Single, Median;
};

} // namespace benchpair

#endif
