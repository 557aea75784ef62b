#pragma once

#include <QDate>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "DailyCounts.h"

// The fields that replies of counts are made of, read strictly: a server gone wrong shows as
// a refused reply rather than as numbers that mean something else.

// Splits `line` at its commas into `fields`: how many it has, or nullopt when it has more
// than `fields` holds.
std::optional<std::size_t> SplitFields(std::string_view line, std::span<std::string_view> fields);

// Up to 18 decimal digits, which always fit: no sign, no blank, nothing else.
std::optional<std::int64_t> ReadCount(std::string_view text);

// YYYY-MM-DD of a day the calendar has; an invalid date otherwise.
QDate ReadDay(std::string_view text);

// A field as the owner's message quotes it, cut short: the field may be megabytes long.
std::string QuotedField(std::string_view text);

// Adds `row`'s counts to `sum`; false when a sum does not fit.
bool AddUp(DayTotals& sum, const DayTotals& row);

// Reads four counts into `totals`: impressions, clicks, filtered impressions and filtered
// clicks, in that order; false when one is not a count.
bool ReadTotals(const std::string_view (&fields)[4], DayTotals& totals);

// The reply without its blanks at the end and without its closing "OK"; nullopt when it does
// not close so.
std::optional<std::string_view> WithoutOk(std::string_view reply);
