#include "CountAxis.h"

namespace {

// More intervals than this make the marks too close to read.
constexpr std::int64_t kMostIntervals = 6;

}  // namespace

CountAxis FitCounts(std::int64_t most) {
    if (most <= 1) return {};
    // Steps 1, 2, 5, 10, 20, 50, ...: each next one is twice the last, but after a 2 it is
    // 5/2 of it. The largest that can come, 5 * 10^18, fits in 64 bits; its tenfold does not.
    std::int64_t step = 1;
    for (int kind = 0;; kind = (kind + 1) % 3) {
        // Rounded up without adding to `most`, which may be the largest integer there is.
        const std::int64_t intervals = (most - 1) / step + 1;
        if (intervals <= kMostIntervals) return {step, static_cast<int>(intervals)};
        step = kind == 1 ? step / 2 * 5 : step * 2;
    }
}
