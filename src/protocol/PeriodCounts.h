#pragma once

#include <QDate>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "DailyCounts.h"

// How the days of a range are grouped: the periods start on the range's first day, then on
// every Monday (weeks) or every first of a month (months) after it.
enum class Grouping { kDay, kWeek, kMonth };

// The first day of each period from `first` to `last`, oldest first; none when `last` comes
// before `first`.
std::vector<QDate> PeriodStarts(QDate first, QDate last, Grouping grouping);

// The word a request names the grouping with.
const char* GroupWord(Grouping grouping);

// The counts of a range summed by the server, per period or per ad, with the time zone whose
// days the server counts in.
struct PeriodCounts {
    // Each period's sums, in the order of PeriodStarts; a period without counts holds zeros.
    std::vector<DayTotals> periods;
    std::string zone;
};

struct AdTotals {
    std::int64_t ad = 0;
    DayTotals totals;
};

struct AdCounts {
    // Each ad that has counts in the range, by id.
    std::vector<AdTotals> ads;
    std::string zone;
};

template <typename Counts>
struct SummedReply {
    enum class Outcome {
        kRead,
        // The request failed; the ad service's FailureMessage says why.
        kFailed,
        // The server keeps no daily counts at all.
        kNoStatistics,
        // The server keeps them but cannot sum them: scripts older than the sums.
        kNotSummed,
        // It breaks the reply's form; `error` says where.
        kMalformed,
    };
    Outcome outcome = Outcome::kNotSummed;
    std::string error;
    // Empty unless read.
    Counts counts;
};

using PeriodCountsReply = SummedReply<PeriodCounts>;
using AdCountsReply = SummedReply<AdCounts>;

// Reads the reply to the counts from `first` to `last` summed per period: the zone's name,
// then "START,IMPRESSIONS,CLICKS,FILTERED_IMPRESSIONS,FILTERED_CLICKS" for each period that
// has counts, oldest first, each followed by "^", then "OK".
PeriodCountsReply ReadPeriodCounts(std::string_view reply, QDate first, QDate last,
                                   Grouping grouping);

// Reads the reply to the counts summed per ad: the zone's name, then
// "ID,IMPRESSIONS,CLICKS,FILTERED_IMPRESSIONS,FILTERED_CLICKS" for each ad that has counts,
// by id, each followed by "^", then "OK".
AdCountsReply ReadAdCounts(std::string_view reply);
