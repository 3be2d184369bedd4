#include "core/trumpet.h"

#include <algorithm>
#include <limits>

#include "core/vb.h"

namespace qtx::trumpet {

namespace {

// The sample's average flow, or 0 for a log without samples.
double avg_flow_at(const LogSamples& log, int index) {
  if (index < 0 || static_cast<size_t>(index) >= log.graph_avg_flow.size()) return 0;
  return log.graph_avg_flow[static_cast<size_t>(index)];
}

// A result stored as a 32-bit float; values beyond its range keep their sign at its largest.
float to_single(double v) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (v > kMax) return std::numeric_limits<float>::max();
  if (v < -kMax) return -std::numeric_limits<float>::max();
  return static_cast<float>(v);
}

// The largest and smallest of some differences; one that is not a number takes no part, and
// none leaves -inf and +inf.
struct Extremes {
  double most = -std::numeric_limits<double>::infinity();
  double least = std::numeric_limits<double>::infinity();
  void take(double diff) {
    most = diff > most ? diff : most;
    least = diff < least ? diff : least;
  }
};

// The extremes of each window's volume differences: for window w, of
// series[j + span[w]] - series[j] for every j with j + span[w] < n (spans in growing order). One
// pass over the series serves all five windows.
std::array<Extremes, 5> difference_extremes(const std::vector<double>& series, int32_t n,
                                            const std::array<int32_t, 5>& span) {
  std::array<Extremes, 5> e{};
  const double* v = series.data();
  int32_t j = 0;
  for (; j + span[4] < n; ++j)
    for (size_t w = 0; w < 5; ++w) e[w].take(v[j + span[w]] - v[j]);
  // The shorter windows have placements beyond the last of the longest.
  for (size_t w = 0; w < 4; ++w)
    for (int32_t i = j; i + span[w] < n; ++i) e[w].take(v[i + span[w]] - v[i]);
  return e;
}

}  // namespace

double interpolate(double x, double y1, double y2, double x1, double x2) {
  if (x2 - x1 == 0) return y2;
  return y2 + (x - x2) * (y2 - y1) / (x2 - x1);
}

void getInterpolatedData(const LogSamples& log, int32_t start_min, int32_t end_min, double interval,
                         TrumpetWork& work) {
  const int last = log.graph_last_index;
  const double step = interval / 60;

  work.sample_time.assign(static_cast<size_t>(std::max(last + 1, 0)), 0.0);
  for (int i = 0; i <= last; ++i) {
    const size_t u = static_cast<size_t>(i);
    double avg = log.graph_avg_flow[u];
    work.sample_time[u] = avg == 0 ? log.graph_time[u] : log.graph_volume[u] / avg * 60;
  }
  const std::vector<double>& st = work.sample_time;
  const std::vector<double>& vol = log.graph_volume;

  // M + 1 entries, M = sample_time(last) / step + 2; a series longer than the longest analysis
  // takes, or one that the times make negative or undefined, is cut to what it may hold.
  double m = last >= 0 && step > 0 ? vb::round_half_even(st[static_cast<size_t>(last)] / step + 2) : -1;
  if (!(m >= -1)) m = -1;
  m = std::min(m, static_cast<double>(kMaxSeriesPoints) - 1);
  const size_t capacity = static_cast<size_t>(m + 1);
  work.interp_volume.clear();
  work.interp_volume.reserve(capacity);
  work.interp_count = 0;

  int f = 0;
  int l = 0;
  if (last >= 1) {
    int j = 1;
    if (start_min > 0) {
      while (st[static_cast<size_t>(j)] < start_min && j < last) ++j;
      f = j;
    }
    if (end_min < st[static_cast<size_t>(last)]) {
      while (st[static_cast<size_t>(j)] < end_min && j < last) ++j;
      l = j < last - 1 ? j + 1 : j;
    } else {
      l = last;
    }

    // Sample by sample: the points before sample k lie on the line through samples k - 1 and k
    // (0 and 1 for k = 0), and so does the first point wherever it falls; a point at the
    // sample's time takes its volume; a point after it goes on to the next sample.
    std::vector<double>& series = work.interp_volume;
    int k = f;
    int32_t count = 0;
    auto room = [&] { return count * step <= end_min && static_cast<size_t>(count) < capacity; };
    while (k <= l && room()) {
      const size_t a = static_cast<size_t>(k > 0 ? k - 1 : 0), b = static_cast<size_t>(k > 0 ? k : 1);
      const double x1 = st[a], x2 = st[b], y1 = vol[a], y2 = vol[b];
      const double at = st[static_cast<size_t>(k)];
      double t = start_min + count * step;
      while (count == 0 || t < at) {
        series.push_back(interpolate(t, y1, y2, x1, x2));
        ++count;
        if (!room()) break;
        t = start_min + count * step;
      }
      if (!room()) break;
      if (t == at) {
        series.push_back(vol[static_cast<size_t>(k)]);
        ++count;
      } else {
        // Later than this sample (or a time that compares with nothing): the next sample.
        ++k;
      }
    }
    work.interp_count = count;
  }

  const int n = l - f;
  work.too_few_points = (interval == 30 && n < 120) || (interval == 60 && n < 60);
}

void calcTrumpetError(const LogSamples& log, double base_rate, double interval, TrumpetWork& work,
                      std::array<TrumpetResult, 6>& results) {
  const double start_rate = avg_flow_at(log, log.graph_last_index);
  for (int w = 0; w <= 4; ++w) {
    work.max_rate[static_cast<size_t>(w)] = start_rate;
    work.min_rate[static_cast<size_t>(w)] = start_rate;
  }

  int per_min = 0;
  if (interval != 0) per_min = vb::CInt(1 / (interval / 60));
  if (per_min < 1) per_min = 1;

  const int32_t count = std::min<int32_t>(work.interp_count, static_cast<int32_t>(work.interp_volume.size()));
  std::array<int32_t, 5> span{};
  for (size_t w = 0; w < 5; ++w) span[w] = kWindows[w] * per_min;
  // A placement's rate is its volume difference x 60 / W, which never makes a larger difference
  // a smaller rate: the largest and smallest rates are those of the largest and smallest
  // differences. (A rate that raises the largest rate never lowers the smallest, which is never
  // above the starting rate.)
  const std::array<Extremes, 5> extremes = difference_extremes(work.interp_volume, count, span);
  for (size_t w = 0; w < 5; ++w) {
    const int window = kWindows[w];
    const Extremes& e = extremes[w];
    if (e.most >= e.least) {  // some placement has a rate
      const double max_rate = e.most * 60 / window, min_rate = e.least * 60 / window;
      if (max_rate > work.max_rate[w]) work.max_rate[w] = max_rate;
      if (min_rate < work.min_rate[w]) work.min_rate[w] = min_rate;
    }
    results[w + 1].window = static_cast<int16_t>(window);
  }

  for (int w = 0; w <= 4; ++w) {
    const size_t uw = static_cast<size_t>(w);
    TrumpetResult& r = results[uw + 1];
    if (base_rate == 0) {
      r.max_err_pct = r.min_err_pct = r.max_err_rate = r.min_err_rate = 0;
      continue;
    }
    r.max_err_pct = to_single((work.max_rate[uw] - base_rate) / base_rate * 100);
    r.min_err_pct = to_single((work.min_rate[uw] - base_rate) / base_rate * 100);
    r.max_err_rate = to_single(work.max_rate[uw] - base_rate);
    r.min_err_rate = to_single(work.min_rate[uw] - base_rate);
  }
}

TrumpetAverages trumpet_averages(const LogSamples& log, double base_rate) {
  TrumpetAverages a;
  a.avg_rate = avg_flow_at(log, log.graph_last_index - 1);
  a.avg_err_pct = base_rate != 0 ? (a.avg_rate - base_rate) / base_rate * 100 : 0;
  return a;
}

}  // namespace qtx::trumpet
