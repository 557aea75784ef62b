#include "DailyCounts.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "Protocol.h"
#include "ShownText.h"

namespace {

constexpr std::size_t kMaxDigits = 18;

bool IsDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Up to 18 decimal digits, which always fit: no sign, no blank, nothing else.
std::optional<std::int64_t> Count(std::string_view text) {
    if (!IsDigits(text) || text.size() > kMaxDigits) return std::nullopt;
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

int Number(std::string_view text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// YYYY-MM-DD of a day the calendar has.
QDate Day(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !IsDigits(text.substr(0, 4)) ||
        !IsDigits(text.substr(5, 2)) || !IsDigits(text.substr(8, 2)))
        return {};
    return QDate(Number(text.substr(0, 4)), Number(text.substr(5, 2)), Number(text.substr(8, 2)));
}

// A field as the owner's message quotes it, cut short: the field may be megabytes long.
std::string Quoted(std::string_view text) { return '"' + ShownCaption(std::string(text)) + '"'; }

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
    std::size_t count = 0;
    for (bool more = true; more; ++count) {
        if (count == fields.size()) {
            error = "it has more than six fields";
            return std::nullopt;
        }
        const std::size_t comma = line.find(',');
        more = comma != std::string_view::npos;
        fields[count] = line.substr(0, comma);
        line.remove_prefix(more ? comma + 1 : line.size());
    }
    if (count < kPlainFields) {
        error = "it has fewer than four fields";
        return std::nullopt;
    }
    if (count != kPlainFields && count != kFilteredFields) {
        error = "it has five fields, neither four nor six";
        return std::nullopt;
    }
    Row row;
    row.day = Day(fields[0]);
    row.filtered = count == kFilteredFields;
    const std::optional<std::int64_t> ad = Count(fields[1]);
    std::int64_t* const counts[] = {&row.totals.impressions, &row.totals.clicks,
                                    &row.totals.filteredImpressions, &row.totals.filteredClicks};
    bool whole = true;
    for (std::size_t i = 2; i < count; ++i) {
        const std::optional<std::int64_t> value = Count(fields[i]);
        whole = whole && value;
        *counts[i - 2] = value.value_or(0);
    }
    if (!row.day.isValid())
        error = Quoted(fields[0]) + " is no day of the calendar";
    else if (!ad || *ad < 1)
        error = Quoted(fields[1]) + " is no ad's id";
    else if (!whole)
        error = "a count is not a whole number of at most 18 digits";
    if (!error.empty()) return std::nullopt;
    row.ad = *ad;
    return row;
}

// Adds a row's counts to its day's; false when a sum does not fit.
bool AddUp(DayTotals& day, const DayTotals& row) {
    return !__builtin_add_overflow(day.impressions, row.impressions, &day.impressions) &&
           !__builtin_add_overflow(day.clicks, row.clicks, &day.clicks) &&
           !__builtin_add_overflow(day.filteredImpressions, row.filteredImpressions,
                                   &day.filteredImpressions) &&
           !__builtin_add_overflow(day.filteredClicks, row.filteredClicks, &day.filteredClicks);
}

DailyCountsReply Malformed(std::size_t row, const std::string& why) {
    return {DailyCountsReply::Outcome::kMalformed, "row " + std::to_string(row) + ": " + why, {}};
}

}  // namespace

DailyCountsReply ReadDailyCounts(std::string_view reply, QDate first, QDate last,
                                 std::optional<std::int64_t> ad) {
    const std::size_t end = reply.find_last_not_of(" \t\r\n");
    reply = reply.substr(0, end == std::string_view::npos ? 0 : end + 1);
    if (reply != protocol::kOk && !reply.ends_with("^OK")) return {};
    reply.remove_suffix(2);
    std::size_t rows = 0;
    for (const char c : reply) rows += c == '^';
    if (rows > kMaxDailyRows)
        return {DailyCountsReply::Outcome::kMalformed,
                "the server sent " + std::to_string(rows) + " rows, more than the " +
                    std::to_string(kMaxDailyRows) + " a reply may hold",
                {}};

    DailySeries series{first, std::vector<DayTotals>(std::max<qint64>(first.daysTo(last) + 1, 0))};
    std::optional<std::pair<QDate, std::int64_t>> previous;
    for (std::size_t number = 1; !reply.empty(); ++number) {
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
        if (previous && key <= *previous)
            return Malformed(number, "it is out of the order of days and ids");
        previous = key;
        if (!AddUp(series.days[first.daysTo(row->day)], row->totals))
            return Malformed(number, "the day's counts are too large to add up");
    }
    return {DailyCountsReply::Outcome::kRead, {}, std::move(series)};
}
