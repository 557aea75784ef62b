#pragma once

#include <cstdint>

// A count axis from 0 to `step` times `intervals`, each mark a whole number.
struct CountAxis {
    // 1, 2 or 5 times a power of ten.
    std::int64_t step = 1;
    int intervals = 1;
    // As a double: a top near the largest count there is would not fit a 64-bit integer.
    double Top() const { return static_cast<double>(step) * intervals; }
};

// The axis reaching `most` (at least 1) with the fewest round steps of a few marks; a
// negative `most` counts as 0.
CountAxis FitCounts(std::int64_t most);
