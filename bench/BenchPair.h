// Ours beside a peer in one benchmark: every iteration times both, in
// turns (the peer first on odd iterations), and the run reports the two
// mean times and their ratio, ours over the peer's, as counters.
#ifndef BENCH_BENCHPAIR_H
#define BENCH_BENCHPAIR_H

#include <benchmark/benchmark.h>

#include <chrono>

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

} // namespace benchpair

#endif
