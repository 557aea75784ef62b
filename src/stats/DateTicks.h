#pragma once

#include <QDate>
#include <QString>
#include <cstddef>
#include <vector>

#include "PeriodCounts.h"

// A labelled mark of the chart's date axis, at the period whose start it names.
struct DateTick {
    std::size_t period = 0;
    QString label;
};

// The marks of the date axis over the periods starting at `starts` (as PeriodStarts gives
// them) up to `last`: the first period and every so many after it, at most `most` marks (at
// least the first). A day or week is named "Dec 7", a month "Dec"; the year is added to
// the first mark and to the first mark of each new year when the range crosses one, and to
// every mark when the range lasts more than a year or a name would come twice without it.
std::vector<DateTick> DateTicks(const std::vector<QDate>& starts, QDate last, Grouping grouping,
                                std::size_t most);
