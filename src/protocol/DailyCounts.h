#pragma once

#include <QDate>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One day's impressions and clicks, of one ad or of several added up, and those the server
// filtered out: served, but not counted as people's (robots' visits, forged clicks).
struct DayTotals {
    std::int64_t impressions = 0;
    std::int64_t clicks = 0;
    std::int64_t filteredImpressions = 0;
    std::int64_t filteredClicks = 0;
};

// Every day of a range, oldest first, a day without counts holding zeros.
struct DailySeries {
    QDate first;
    std::vector<DayTotals> days;
    // Whether the server sent filtered counts; scripts older than the filtering send none, and
    // a reply without rows tells nothing either way. Without them they are zero.
    bool filtered = false;
};

// One ad's counts of one day, as the server sent them.
struct DayAdCounts {
    QDate day;
    std::int64_t ad = 0;
    DayTotals totals;
};

struct DailyCountsReply {
    enum class Outcome {
        kRead,
        // The request failed; the ad service's FailureMessage says why.
        kFailed,
        // The reply is no answer to the daily counts at all: the server does not keep them.
        kNoStatistics,
        // It looks like one but breaks its form; `error` says where.
        kMalformed,
    };
    Outcome outcome = Outcome::kNoStatistics;
    std::string error;
    // Empty unless read: nothing of a malformed reply is shown.
    DailySeries series;
    // The rows themselves, in day and then id order, for an export that keeps the ads apart.
    std::vector<DayAdCounts> rows;
};

// The most rows a reply may hold: a year of a thousand ads fits with room to spare, and a
// reply far larger is a server gone wrong rather than a site.
inline constexpr std::size_t kMaxDailyRows = 500000;

// Reads the reply to the daily counts from `first` to `last`: rows "DAY,ID,IMPRESSIONS,CLICKS",
// or all of them "DAY,ID,IMPRESSIONS,CLICKS,FILTERED_IMPRESSIONS,FILTERED_CLICKS", each followed
// by "^", in day and then id order, then "OK". With `ad`, every row must be that ad's. The rows
// of a day are added up.
DailyCountsReply ReadDailyCounts(std::string_view reply, QDate first, QDate last,
                                 std::optional<std::int64_t> ad);
