/*
 * Checks the preset periods offered for a given today and the grouping chosen for a range. Each
 * case looks up its preset by name among PresetPeriods(today), compares its first and last day,
 * then passes those days to GroupingFor. The cases cover a leap-year February, a month of one day
 * so far, and a month that ends in the year before.
 */
#include <gtest/gtest.h>

#include "StatsPeriod.h"

namespace {

TEST(StatsPeriod, PresetsEndTodayOrAtAMonthsEndAndLongPeriodsGroupCoarser) {
    const struct {
        QDate today;
        const char* name;
        QDate first, last;
        Grouping grouping;
    } cases[] = {
        {{2026, 3, 1}, "Last 7 days", {2026, 2, 23}, {2026, 3, 1}, Grouping::kDay},
        {{2024, 3, 1}, "Last 30 days", {2024, 2, 1}, {2024, 3, 1}, Grouping::kDay},
        {{2024, 3, 1}, "Last 365 days", {2023, 3, 3}, {2024, 3, 1}, Grouping::kWeek},
        {{2026, 1, 1}, "This month", {2026, 1, 1}, {2026, 1, 1}, Grouping::kDay},
        {{2026, 1, 15}, "Last month", {2025, 12, 1}, {2025, 12, 31}, Grouping::kDay},
        {{2024, 3, 31}, "Last month", {2024, 2, 1}, {2024, 2, 29}, Grouping::kDay},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " of " + c.today.toString(Qt::ISODate).toStdString());
        // found keeps a case from passing silently when PresetPeriods no longer offers a preset by
        // that name.
        bool found = false;
        for (const PresetPeriod& period : PresetPeriods(c.today)) {
            if (period.name != c.name) continue;
            found = true;
            EXPECT_EQ(period.first, c.first);
            EXPECT_EQ(period.last, c.last);
            EXPECT_EQ(GroupingFor(period.first, period.last), c.grouping);
        }
        EXPECT_TRUE(found);
    }
    // Two years by weeks at most; longer by months.
    const QDate today(2026, 3, 1);
    // The edges: a first day 91 days before the last still groups by day and 92 by week; 730 is
    // still weekly and 731 goes to months.
    EXPECT_EQ(GroupingFor(today.addDays(-91), today), Grouping::kDay);
    EXPECT_EQ(GroupingFor(today.addDays(-92), today), Grouping::kWeek);
    EXPECT_EQ(GroupingFor(today.addDays(-730), today), Grouping::kWeek);
    EXPECT_EQ(GroupingFor(today.addDays(-731), today), Grouping::kMonth);
}

}  // namespace
