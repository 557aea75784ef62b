/*
 * Parses the comma-separated fields of count replies strictly. SplitFields cuts a row into fields,
 * and ReadCount, ReadDay and ReadTotals turn those fields into numbers or days or refuse them.
 * AddUp sums rows with an overflow check, and WithoutOk strips a reply's closing OK before its
 * rows are read.
 */
#include "CountFields.h"

#include <charconv>

#include "Protocol.h"
#include "ShownText.h"

namespace {

// Eighteen nines stay below the int64 maximum of about 9.2e18, so any accepted count fits;
// nineteen digits might not.
constexpr std::size_t kMaxDigits = 18;

bool IsDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

int Number(std::string_view text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

std::optional<std::size_t> SplitFields(std::string_view line, std::span<std::string_view> fields) {
    std::size_t count = 0;
    // Each pass stores one field, so an empty line gives one empty field and "a," gives "a" and
    // "". The size check comes before the store, so a seventh field with six slots returns
    // nullopt.
    for (bool more = true; more; ++count) {
        if (count == fields.size()) return std::nullopt;
        const std::size_t comma = line.find(',');
        more = comma != std::string_view::npos;
        fields[count] = line.substr(0, comma);
        line.remove_prefix(more ? comma + 1 : line.size());
    }
    return count;
}

std::optional<std::int64_t> ReadCount(std::string_view text) {
    if (!IsDigits(text) || text.size() > kMaxDigits) return std::nullopt;
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

QDate ReadDay(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !IsDigits(text.substr(0, 4)) ||
        !IsDigits(text.substr(5, 2)) || !IsDigits(text.substr(8, 2)))
        return {};
    // Only the shape is checked above; QDate itself refuses a month 13 or a day the month lacks,
    // giving an invalid date.
    return QDate(Number(text.substr(0, 4)), Number(text.substr(5, 2)), Number(text.substr(8, 2)));
}

std::string QuotedField(std::string_view text) {
    return '"' + ShownCaption(std::string(text)) + '"';
}

bool AddUp(DayTotals& sum, const DayTotals& row) {
    // Stops at the first sum that overflows, leaving earlier fields added and that one wrapped, so
    // `sum` is of no use after false.
    return !__builtin_add_overflow(sum.impressions, row.impressions, &sum.impressions) &&
           !__builtin_add_overflow(sum.clicks, row.clicks, &sum.clicks) &&
           !__builtin_add_overflow(sum.filteredImpressions, row.filteredImpressions,
                                   &sum.filteredImpressions) &&
           !__builtin_add_overflow(sum.filteredClicks, row.filteredClicks, &sum.filteredClicks);
}

bool ReadTotals(const std::string_view (&fields)[4], DayTotals& totals) {
    std::int64_t* const counts[] = {&totals.impressions, &totals.clicks,
                                    &totals.filteredImpressions, &totals.filteredClicks};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::optional<std::int64_t> value = ReadCount(fields[i]);
        if (!value) return false;
        *counts[i] = *value;
    }
    return true;
}

std::optional<std::string_view> WithoutOk(std::string_view reply) {
    const std::size_t end = reply.find_last_not_of(" \t\r\n");
    reply = reply.substr(0, end == std::string_view::npos ? 0 : end + 1);
    // The "^" before OK stays, so every row, the last included, ends with a caret: "a^OK\r\n"
    // leaves "a^", and a bare "OK" leaves nothing.
    if (reply != protocol::kOk && !reply.ends_with(std::string("^") + protocol::kOk))
        return std::nullopt;
    reply.remove_suffix(std::string_view(protocol::kOk).size());
    return reply;
}
