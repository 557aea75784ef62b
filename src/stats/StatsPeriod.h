#pragma once

#include <QDate>
#include <QString>
#include <vector>

#include "PeriodCounts.h"

// The periods the owner picks from, each ending today or at the end of a month.
struct PresetPeriod {
    QString name;
    QDate first;
    QDate last;
};

// The last 7, 30, 90 and 365 days, this month and last month, as of `today`.
std::vector<PresetPeriod> PresetPeriods(QDate today);

// The grouping that keeps a chart of the days from `first` to `last` readable: days up to a
// quarter, weeks up to two years, months beyond.
Grouping GroupingFor(QDate first, QDate last);

// The longest range the server sums at once, in days.
inline constexpr int kMaxPeriodDays = 3661;
