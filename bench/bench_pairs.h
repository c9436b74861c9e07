// Side-by-side timing for the benchmarks: a measured case and its floor run alternately, run by
// run, so that both meet the same machine state; the result is the min, median and max of the
// pairwise ratios with the median times of both.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

struct PairTiming {
  double case_ms = 0, floor_ms = 0;  // medians
  double ratio_min = 0, ratio_median = 0, ratio_max = 0;
};

inline double MillisecondsOf(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One warm-up of each, then `runs` pairs; the order within a pair swaps from run to run.
inline PairTiming TimePairs(int runs, const std::function<void()>& measured,
                            const std::function<void()>& floor) {
  measured();
  floor();
  std::vector<double> case_ms, floor_ms, ratios;
  for (int run = 0; run < runs; ++run) {
    double c = 0, f = 0;
    if (run % 2 == 0) {
      c = MillisecondsOf(measured);
      f = MillisecondsOf(floor);
    } else {
      f = MillisecondsOf(floor);
      c = MillisecondsOf(measured);
    }
    case_ms.push_back(c);
    floor_ms.push_back(f);
    ratios.push_back(c / f);
  }
  return {Median(case_ms), Median(floor_ms), *std::min_element(ratios.begin(), ratios.end()),
          Median(ratios), *std::max_element(ratios.begin(), ratios.end())};
}

// The median of `runs` runs of `floor` by itself, after one warm-up: beside a pair's floor median
// it shows whether the measured case, run in between, slowed its floor (by the state it leaves
// the allocator or the caches in) and so flattered its ratio.
inline double FloorAloneMs(int runs, const std::function<void()>& floor) {
  floor();
  std::vector<double> floor_ms;
  for (int run = 0; run < runs; ++run) floor_ms.push_back(MillisecondsOf(floor));
  return Median(floor_ms);
}

inline void PrintFloorAlone(const char* label, double floor_ms) {
  std::printf("%-44s %13s %10.3f ms\n", label, "", floor_ms);
}

inline void PrintPair(const char* label, const PairTiming& t) {
  std::printf("%-44s %10.3f ms %10.3f ms   %6.2fx %6.2fx %6.2fx\n", label, t.case_ms, t.floor_ms,
              t.ratio_min, t.ratio_median, t.ratio_max);
}

inline void PrintPairHeader(const char* case_name, const char* floor_name) {
  std::printf("%-44s %13s %13s   %7s %7s %7s\n", "", case_name, floor_name, "min", "median", "max");
}
