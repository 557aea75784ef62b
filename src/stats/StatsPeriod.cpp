/*
 * Builds the preset periods from today, and picks a chart grouping from how many days a range
 * spans.
 */
#include "StatsPeriod.h"

namespace {

constexpr int kMostDailyDays = 92;
constexpr int kMostWeeklyDays = 731;

}  // namespace

std::vector<PresetPeriod> PresetPeriods(QDate today) {
    std::vector<PresetPeriod> periods;
    for (const int days : {7, 30, 90, 365})
        periods.push_back(
            {QStringLiteral("Last %1 days").arg(days), today.addDays(1 - days), today});
    const QDate month(today.year(), today.month(), 1);
    periods.push_back({"This month", month, today});
    periods.push_back({"Last month", month.addMonths(-1), month.addDays(-1)});
    return periods;
}

Grouping GroupingFor(QDate first, QDate last) {
    // Both ends count: from the 1st to the 1st is one day.
    const qint64 days = first.daysTo(last) + 1;
    if (days <= kMostDailyDays) return Grouping::kDay;
    return days <= kMostWeeklyDays ? Grouping::kWeek : Grouping::kMonth;
}
