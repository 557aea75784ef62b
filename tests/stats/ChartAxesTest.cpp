// The chart's axes: which periods the date axis names and how, and the count axes' marks.
#include <gtest/gtest.h>

#include <set>

#include "CountAxis.h"
#include "DateTicks.h"

namespace {

// Whether every label carries its year, whether the first and each new year's do, or none does.
enum Years { kEvery, kNewYears, kNone };

TEST(DateTicks, NameEvenlySpacedPeriodsOnceEachWithTheYearWhereTheRangeCrossesOne) {
    const struct {
        QDate first;
        QDate last;
        Grouping grouping;
        std::size_t most;
        Years years;
    } cases[] = {
        {{2026, 2, 23}, {2026, 3, 1}, Grouping::kDay, 8, kNone},
        {{2025, 12, 28}, {2026, 1, 3}, Grouping::kDay, 8, kNewYears},
        {{2025, 12, 15}, {2026, 1, 13}, Grouping::kDay, 8, kNewYears},
        {{2025, 12, 15}, {2026, 1, 13}, Grouping::kDay, 3, kNewYears},
        {{2025, 3, 2}, {2026, 3, 1}, Grouping::kDay, 8, kNewYears},
        {{2023, 12, 23}, {2026, 3, 1}, Grouping::kDay, 8, kEvery},
        {{2023, 12, 23}, {2026, 3, 1}, Grouping::kDay, 1, kEvery},
        {{2026, 2, 23}, {2026, 3, 1}, Grouping::kDay, SIZE_MAX, kNone},
        {{2025, 3, 2}, {2026, 3, 1}, Grouping::kWeek, 8, kNewYears},
        {{2025, 12, 3}, {2026, 1, 31}, Grouping::kWeek, 8, kNewYears},
        {{2025, 10, 15}, {2026, 3, 1}, Grouping::kMonth, 8, kNewYears},
        // Dec 2024 and Dec 2025 both start a period: without years two labels would be "Dec".
        {{2024, 12, 2}, {2025, 12, 1}, Grouping::kMonth, 8, kEvery},
    };
    for (const auto& c : cases) {
        const std::vector<QDate> starts = PeriodStarts(c.first, c.last, c.grouping);
        SCOPED_TRACE(c.first.toString(Qt::ISODate).toStdString() + " " + GroupWord(c.grouping) +
                     " x" + std::to_string(starts.size()) + " in " + std::to_string(c.most));
        const std::vector<DateTick> ticks = DateTicks(starts, c.last, c.grouping, c.most);
        ASSERT_FALSE(ticks.empty());
        // Every period when few; else as many marks as allowed, or a few less to space them
        // evenly.
        if (starts.size() <= c.most)
            EXPECT_EQ(ticks.size(), starts.size());
        else
            EXPECT_TRUE(ticks.size() <= c.most && ticks.size() > c.most / 2) << ticks.size();
        EXPECT_EQ(ticks[0].period, 0u);
        const std::size_t every = ticks.size() > 1 ? ticks[1].period : starts.size();
        std::set<QString> labels;
        int previousYear = 0;
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            const DateTick& tick = ticks[i];
            ASSERT_EQ(tick.period, i * every);
            ASSERT_LT(tick.period, starts.size());
            const QDate start = starts[tick.period];
            const QString plain = start.toString(c.grouping == Grouping::kMonth ? "MMM" : "MMM d");
            const QString dated =
                start.toString(c.grouping == Grouping::kMonth ? "MMM yyyy" : "MMM d, yyyy");
            const bool newYear = start.year() != previousYear;
            const bool withYear = c.years == kEvery || (c.years == kNewYears && newYear);
            EXPECT_EQ(tick.label, withYear ? dated : plain) << i;
            EXPECT_TRUE(labels.insert(tick.label).second) << tick.label.toStdString();
            previousYear = start.year();
        }
        // The marks reach the range's end: none more would fit before it.
        EXPECT_GE(ticks.back().period + every, starts.size());
    }
    EXPECT_TRUE(DateTicks({}, QDate(2026, 3, 1), Grouping::kDay, 8).empty());
}

TEST(CountAxis, MarksWholeRoundNumbersUpToTheLargestCount) {
    const struct {
        std::int64_t most;
        double top;
    } cases[] = {
        {0, 1},
        {1, 1},
        {3, 3},
        {7, 8},
        {10, 10},
        {11, 12},
        {99, 100},
        {1234567, 1.5e6},
        {-4, 1},
        // A count near the largest integer there is gets an axis without overflowing.
        {std::numeric_limits<std::int64_t>::max(), 1e19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.most);
        const CountAxis axis = FitCounts(c.most);
        EXPECT_EQ(axis.Top(), c.top);
        EXPECT_GE(axis.Top(), static_cast<double>(c.most));
        EXPECT_TRUE(axis.intervals >= 1 && axis.intervals <= 6) << axis.intervals;
        // 1, 2 or 5 times a power of ten, so each mark is a whole, round number.
        std::int64_t mantissa = axis.step;
        while (mantissa % 10 == 0) mantissa /= 10;
        EXPECT_TRUE(mantissa == 1 || mantissa == 2 || mantissa == 5) << axis.step;
        // No interval wholly above the largest count.
        EXPECT_LT(static_cast<double>(axis.step) * (axis.intervals - 1),
                  std::max<double>(static_cast<double>(c.most), 1));
    }
}

}  // namespace
