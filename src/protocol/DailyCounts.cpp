/*
 * Reads a daily counts reply row by row. ReadRow checks one caret-ended row's fields.
 * ReadDailyCounts checks each row against the range, the asked-for ad, the rows before it and the
 * filtered layout, then adds its counts into that day's slot of the series and keeps the row. The
 * first broken row ends the reading with kMalformed naming its number, and nothing read before it
 * is returned.
 */
#include "DailyCounts.h"

#include <algorithm>
#include <array>
#include <utility>

#include "CountFields.h"

namespace {

// A row holds four fields, or six with the filtered counts.
constexpr std::size_t kPlainFields = 4;
constexpr std::size_t kFilteredFields = 6;

struct Row {
    QDate day;
    std::int64_t ad = 0;
    DayTotals totals;
    bool filtered = false;
};

// The row's fields, or the reason it has none.
std::optional<Row> ReadRow(std::string_view line, std::string& error) {
    std::array<std::string_view, kFilteredFields> fields;
    const std::optional<std::size_t> split = SplitFields(line, fields);
    if (!split) {
        error = "it has more than six fields";
        return std::nullopt;
    }
    const std::size_t count = *split;
    if (count < kPlainFields) {
        error = "it has fewer than four fields";
        return std::nullopt;
    }
    if (count != kPlainFields && count != kFilteredFields) {
        error = "it has five fields, neither four nor six";
        return std::nullopt;
    }
    Row row;
    row.day = ReadDay(fields[0]);
    row.filtered = count == kFilteredFields;
    const std::optional<std::int64_t> ad = ReadCount(fields[1]);
    std::int64_t* const counts[] = {&row.totals.impressions, &row.totals.clicks,
                                    &row.totals.filteredImpressions, &row.totals.filteredClicks};
    bool whole = true;
    // Fields from index 2 fill the counts in order, so with four fields the filtered counts stay
    // 0. A bad count is remembered rather than returned at once, so a bad day or id is reported
    // before it.
    for (std::size_t i = 2; i < count; ++i) {
        const std::optional<std::int64_t> value = ReadCount(fields[i]);
        whole = whole && value;
        *counts[i - 2] = value.value_or(0);
    }
    if (!row.day.isValid())
        error = QuotedField(fields[0]) + " is no day of the calendar";
    else if (!ad || *ad < 1)
        error = QuotedField(fields[1]) + " is no ad's id";
    else if (!whole)
        error = "a count is not a whole number of at most 18 digits";
    if (!error.empty()) return std::nullopt;
    row.ad = *ad;
    return row;
}

DailyCountsReply Malformed(std::size_t row, const std::string& why) {
    return {
        DailyCountsReply::Outcome::kMalformed, "row " + std::to_string(row) + ": " + why, {}, {}};
}

}  // namespace

DailyCountsReply ReadDailyCounts(std::string_view reply, QDate first, QDate last,
                                 std::optional<std::int64_t> ad) {
    const std::optional<std::string_view> rowsText = WithoutOk(reply);
    // A reply that does not close with OK gives the default reply, whose outcome is kNoStatistics.
    if (!rowsText) return {};
    reply = *rowsText;
    std::size_t rowCount = 0;
    // Each row ends with a caret, so counting carets bounds the rows before anything is allocated.
    for (const char c : reply) rowCount += c == '^';
    if (rowCount > kMaxDailyRows)
        return {DailyCountsReply::Outcome::kMalformed,
                "the server sent " + std::to_string(rowCount) + " rows, more than the " +
                    std::to_string(kMaxDailyRows) + " a reply may hold",
                {},
                {}};

    // One slot per day from `first` to `last`, so the first to the third of a month gives 3. When
    // `last` comes before `first` there are none, and every row then falls outside the range.
    DailySeries series{first, std::vector<DayTotals>(std::max<qint64>(first.daysTo(last) + 1, 0))};
    std::optional<std::pair<QDate, std::int64_t>> previous;
    std::vector<DayAdCounts> rows;
    rows.reserve(rowCount);
    for (std::size_t number = 1; !reply.empty(); ++number) {
        // WithoutOk leaves the rows ending with a caret, so one is always found while text
        // remains.
        const std::size_t caret = reply.find('^');
        std::string error;
        const std::optional<Row> row = ReadRow(reply.substr(0, caret), error);
        reply.remove_prefix(caret + 1);
        if (!row) return Malformed(number, error);
        // A server sends the filtered counts in every row or in none.
        if (number == 1)
            series.filtered = row->filtered;
        else if (row->filtered != series.filtered)
            return Malformed(number, series.filtered
                                         ? "it has four fields where the rows before it have six"
                                         : "it has six fields where the rows before it have four");
        if (row->day < first || row->day > last)
            return Malformed(number, "its day is outside the range asked for");
        if (ad && row->ad != *ad) return Malformed(number, "it is another ad's");
        const std::pair key{row->day, row->ad};
        // Keys must rise strictly: (d, 7) after (d, 5) passes, but a repeated (d, 5), a (d, 3)
        // after it, or any earlier day is refused.
        if (previous && key <= *previous)
            return Malformed(number, "it is out of the order of days and ids");
        previous = key;
        // The range check above keeps this index inside `days`, and several ads of one day add
        // into the same slot.
        if (!AddUp(series.days[first.daysTo(row->day)], row->totals))
            return Malformed(number, "the day's counts are too large to add up");
        rows.push_back({row->day, row->ad, row->totals});
    }
    return {DailyCountsReply::Outcome::kRead, {}, std::move(series), std::move(rows)};
}
