/*
 * Reads replies of counts the server has already summed, per period or per ad. PeriodStarts and
 * NextStart work out where each period of a range begins. ReadSummed checks the closing OK and the
 * zone row, and tells a server without sums from one without statistics. It hands each row, split
 * by ReadSummedRow, to a callback that checks the key and stores the totals; ReadPeriodCounts and
 * ReadAdCounts differ only in that callback.
 */
#include "PeriodCounts.h"

#include <algorithm>
#include <utility>

#include "CountFields.h"
#include "Protocol.h"

namespace {

// The first day of the period after the one that holds `day`.
QDate NextStart(QDate day, Grouping grouping) {
    switch (grouping) {
        case Grouping::kWeek:
            // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so 8 minus it reaches the next Monday:
            // a Wednesday (3) moves 5 days, a Sunday 1, and a Monday a whole week.
            return day.addDays(8 - day.dayOfWeek());
        case Grouping::kMonth:
            // Going through the first of the month makes the result a first even when `day`, the
            // range's first day, lies mid-month.
            return QDate(day.year(), day.month(), 1).addMonths(1);
        case Grouping::kDay:
            break;
    }
    return day.addDays(1);
}

}  // namespace

std::vector<QDate> PeriodStarts(QDate first, QDate last, Grouping grouping) {
    std::vector<QDate> starts;
    // The first period starts on `first` itself, even mid-week or mid-month, and an invalid
    // `first` gives no starts.
    for (QDate day = first; day.isValid() && day <= last; day = NextStart(day, grouping))
        starts.push_back(day);
    return starts;
}

const char* GroupWord(Grouping grouping) {
    switch (grouping) {
        case Grouping::kWeek:
            return protocol::kGroupWeek;
        case Grouping::kMonth:
            return protocol::kGroupMonth;
        case Grouping::kDay:
            break;
    }
    return protocol::kGroupDay;
}

namespace {

// A row of a summed reply: what it sums, then four counts.
struct SummedRow {
    std::string_view key;
    DayTotals totals;
};

constexpr std::size_t kSummedFields = 5;
constexpr std::size_t kMaxZoneLength = 64;

std::optional<SummedRow> ReadSummedRow(std::string_view line, std::string& error) {
    std::string_view fields[kSummedFields];
    const std::optional<std::size_t> count = SplitFields(line, fields);
    if (!count) {
        error = "it has more than five fields";
        return std::nullopt;
    }
    SummedRow row{fields[0], {}};
    if (*count != kSummedFields)
        error = "it has fewer than five fields";
    else if (!ReadTotals({fields[1], fields[2], fields[3], fields[4]}, row.totals))
        error = "a count is not a whole number of at most 18 digits";
    if (!error.empty()) return std::nullopt;
    return row;
}

bool IsZoneName(std::string_view text) {
    return !text.empty() && text.size() <= kMaxZoneLength &&
           text.find_first_not_of(
               "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
               "0123456789_+-/") == std::string_view::npos;
}

// Reads the zone row and then every row into `counts` through `add`, which says what is wrong
// with a row or nothing. Scripts older than the sums answer with rows of days and ads, or with
// nothing but "OK", where the zone should be.
template <typename Counts, typename Add>
SummedReply<Counts> ReadSummed(std::string_view reply, Counts counts, Add add) {
    using Reply = SummedReply<Counts>;
    const std::optional<std::string_view> rows = WithoutOk(reply);
    // A reply that starts as the sums do but breaks off was cut short on its way.
    const std::size_t firstEnd = reply.find('^');
    // Only a first row that names a zone marks a summed reply cut short; anything else without OK
    // is taken as a server without statistics.
    if (!rows && firstEnd != std::string_view::npos && IsZoneName(reply.substr(0, firstEnd)))
        return {Reply::Outcome::kMalformed, "it ends before its closing OK", {}};
    if (!rows) return {Reply::Outcome::kNoStatistics, {}, {}};
    reply = *rows;
    const std::size_t zoneEnd = reply.find('^');
    const std::string_view zone = reply.substr(0, zoneEnd);
    // Only the first field of the first row is tried as a day, so a "DAY,ID,..." row is seen as
    // the daily form.
    if (reply.empty() || ReadDay(zone.substr(0, zone.find(','))).isValid())
        return {Reply::Outcome::kNotSummed, {}, {}};
    if (!IsZoneName(zone))
        return {Reply::Outcome::kMalformed, "its first row names no time zone", {}};
    Reply read{Reply::Outcome::kRead, {}, std::move(counts)};
    read.counts.zone = zone;
    // After WithoutOk the reply ends with a caret, so zoneEnd is found and this skips the zone row
    // together with its caret.
    reply.remove_prefix(zoneEnd + 1);
    for (std::size_t number = 1; !reply.empty(); ++number) {
        const std::size_t caret = reply.find('^');
        std::string error;
        if (const std::optional<SummedRow> row = ReadSummedRow(reply.substr(0, caret), error))
            error = add(read.counts, *row);
        reply.remove_prefix(caret + 1);
        if (!error.empty())
            return {Reply::Outcome::kMalformed, "row " + std::to_string(number) + ": " + error, {}};
    }
    return read;
}

}  // namespace

PeriodCountsReply ReadPeriodCounts(std::string_view reply, QDate first, QDate last,
                                   Grouping grouping) {
    const std::vector<QDate> starts = PeriodStarts(first, last, grouping);
    // `next` is the index of the first period start a later row may use; the callback runs once
    // per row, in order, so it only moves forward.
    std::size_t next = 0;
    return ReadSummed(reply, PeriodCounts{std::vector<DayTotals>(starts.size()), {}},
                      [&](PeriodCounts& counts, const SummedRow& row) -> std::string {
                          const QDate start = ReadDay(row.key);
                          if (!start.isValid())
                              return QuotedField(row.key) + " is no day of the calendar";
                          const auto at =
                              std::lower_bound(starts.begin() + next, starts.end(), start);
                          if (at == starts.end() || *at != start)
                              return std::find(starts.begin(), starts.end(), start) == starts.end()
                                         ? "its day starts no period of the range asked for"
                                         : "it is out of the order of periods";
                          next = static_cast<std::size_t>(at - starts.begin());
                          counts.periods[next++] = row.totals;
                          return {};
                      });
}

AdCountsReply ReadAdCounts(std::string_view reply) {
    return ReadSummed(reply, AdCounts{},
                      [&](AdCounts& counts, const SummedRow& row) -> std::string {
                          const std::optional<std::int64_t> id = ReadCount(row.key);
                          if (!id || *id < 1) return QuotedField(row.key) + " is no ad's id";
                          // Ids must rise strictly, which also refuses a repeated id.
                          if (!counts.ads.empty() && *id <= counts.ads.back().ad)
                              return "it is out of the order of ids";
                          counts.ads.push_back({*id, row.totals});
                          return {};
                      });
}
