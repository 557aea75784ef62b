/*
 * Feeds ReadDailyCounts reply texts for a fixed four-day range and checks either the per-day
 * totals it adds up or the outcome and exact error it gives. A reply is rows separated by '^' and
 * ending in "OK"; each row holds a day, an ad id and either two counts or four, the same number in
 * every row. A readable reply gives one total per day of the range, with zeros where no row falls,
 * plus every row kept as sent; any fault leaves both empty. Day, Days, operator== and PrintTo let
 * gtest compare and print the totals.
 */
#include <gtest/gtest.h>

#include "DailyCounts.h"

namespace {

using Outcome = DailyCountsReply::Outcome;

// The range crosses the year end: 30 and 31 December and 1 and 2 January, so every series has four
// days.
const QDate kFirst(2025, 12, 30);
const QDate kLast(2026, 1, 2);

// Impressions, clicks, filtered impressions, filtered clicks.
struct Day {
    // Test cases that give only two values in braces leave the filtered counts zero through
    // aggregate initialization.
    std::int64_t impressions;
    std::int64_t clicks;
    std::int64_t filteredImpressions;
    std::int64_t filteredClicks;
};

// Copies the series' totals into Day values so that a whole series compares with one EXPECT_EQ.
std::vector<Day> Days(const DailySeries& series) {
    std::vector<Day> days;
    for (const DayTotals& day : series.days)
        days.push_back({day.impressions, day.clicks, day.filteredImpressions, day.filteredClicks});
    return days;
}

bool operator==(const Day& a, const Day& b) {
    return a.impressions == b.impressions && a.clicks == b.clicks &&
           a.filteredImpressions == b.filteredImpressions && a.filteredClicks == b.filteredClicks;
}

// Lets gtest print a Day in failure messages instead of dumping raw bytes.
void PrintTo(const Day& day, std::ostream* out) {
    *out << "{" << day.impressions << ", " << day.clicks << ", " << day.filteredImpressions << ", "
         << day.filteredClicks << "}";
}

// A reply of `rows` rows of one ad's single day each, from ever later days.
std::string ManyRows(std::size_t rows) {
    // Every row is on 2026-01-01, with ids 1 to rows, so the rows stay in order of day and id and
    // only their number can be refused.
    std::string reply;
    // 24 bytes a row covers the 16 fixed characters plus an id of up to 7 digits, enough for a
    // million rows.
    reply.reserve(rows * 24);
    for (std::size_t i = 0; i < rows; ++i) reply += "2026-01-01," + std::to_string(i + 1) + ",1,0^";
    return reply + "OK";
}

// Ten rows of one day, of the ads 1 to 10, each with the same `counts`.
std::string TenRows(const std::string& counts) {
    // With 999999999999999999 in one count, nine rows sum to about 9.0e18, still under the int64
    // maximum of about 9.22e18, but the tenth takes the sum past it, so the error names row 10.
    std::string reply;
    for (int ad = 1; ad <= 10; ++ad) reply += "2026-01-01," + std::to_string(ad) + counts + "^";
    return reply + "OK";
}

// Worked example: on 2025-12-31, ad 2 with 10 and 1 plus ad 11 with 5 and 4 give {15, 5} on the
// second day, and ad 2 on 2026-01-02 gives {7, 0} on the fourth.
TEST(DailyCounts, AWellFormedReplyIsAddedUpPerDayWithGapsAsZeros) {
    const struct {
        const char* what;
        std::string reply;
        std::optional<std::int64_t> ad;
        std::vector<Day> days;
        bool filtered;
    } cases[] = {
        {"no counts", "OK", std::nullopt, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, false},
        {"blank after", "OK \r\n", std::nullopt, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, false},
        {"ads of a day added up, across the year",
         "2025-12-31,2,10,1^2025-12-31,11,5,4^2026-01-02,2,7,0^OK",
         std::nullopt,
         {{0, 0}, {15, 5}, {0, 0}, {7, 0}},
         false},
        {"one ad, both ends of the range",
         "2025-12-30,4,1,0^2026-01-02,4,999999999999999999,3^OK",
         4,
         {{1, 0}, {0, 0}, {0, 0}, {999999999999999999, 3}},
         false},
        {"filtered counts added up apart from the counted ones",
         "2025-12-31,2,10,1,4,0^2025-12-31,11,5,4,3,2^2026-01-02,2,7,0,0,9^OK",
         std::nullopt,
         {{0, 0, 0, 0}, {15, 5, 7, 2}, {0, 0, 0, 0}, {7, 0, 0, 9}},
         true},
        {"filtered counts of one ad, all of them and none of them",
         "2025-12-30,4,0,0,999999999999999999,1^2026-01-02,4,3,1,0,0^OK",
         4,
         {{0, 0, 999999999999999999, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {3, 1, 0, 0}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows with six fields set filtered and fill the last two totals; rows with four leave
        // them zero.
        const DailyCountsReply counts = ReadDailyCounts(c.reply, kFirst, kLast, c.ad);
        ASSERT_EQ(counts.outcome, Outcome::kRead) << counts.error;
        EXPECT_EQ(counts.series.first, kFirst);
        EXPECT_EQ(Days(counts.series), c.days);
        EXPECT_EQ(counts.series.filtered, c.filtered);
        // Every row is kept apart too, as sent.
        EXPECT_EQ(counts.rows.size(), std::size_t(std::count(c.reply.begin(), c.reply.end(), '^')));
    }
}

TEST(DailyCounts, AnythingElseIsRefusedWithItsReasonAndNothingRead) {
    // A million rows is twice the 500000 a reply may hold.
    const std::string huge = ManyRows(1000000);
    // A field of megabytes is quoted cut short, with a note.
    const std::string hugeField(5 << 20, '9');
    const std::string quotedHugeField = "\"" + std::string(200, '9') + "... (" +
                                        std::to_string((5 << 20) - 200) +
                                        " more bytes not shown)\"";
    const struct {
        std::string reply;
        Outcome outcome;
        std::string error;
    } cases[] = {
        {"BAD", Outcome::kNoStatistics, ""},
        {"UNKNOWN ACTION", Outcome::kNoStatistics, ""},
        {"", Outcome::kNoStatistics, ""},
        {"<html>OK</html>", Outcome::kNoStatistics, ""},
        {"2026-01-01,1,1,1^", Outcome::kNoStatistics, ""},
        {"^OK", Outcome::kMalformed, "row 1: it has fewer than four fields"},
        {"2026-01-01,1,1^OK", Outcome::kMalformed, "row 1: it has fewer than four fields"},
        {"2026-01-01,1,1,1,1^OK", Outcome::kMalformed,
         "row 1: it has five fields, neither four nor six"},
        {"2026-01-01,1,1,1,1,1,1^OK", Outcome::kMalformed, "row 1: it has more than six fields"},
        {"2026-01-01,1,1,1,1,1," + hugeField + "^OK", Outcome::kMalformed,
         "row 1: it has more than six fields"},
        // A server sends the filtered counts in every row or in none.
        {"2026-01-01,1,1,1,0,0^2026-01-01,2,1,1^OK", Outcome::kMalformed,
         "row 2: it has four fields where the rows before it have six"},
        {"2026-01-01,1,1,1^2026-01-01,2,1,1^2026-01-02,1,1,1,0,0^OK", Outcome::kMalformed,
         "row 3: it has six fields where the rows before it have four"},
        {"2026-01-01,1,1,1,-1,0^OK", Outcome::kMalformed,
         "row 1: a count is not a whole number of at most 18 digits"},
        {"2026-01-01,1,1,1,0,^OK", Outcome::kMalformed,
         "row 1: a count is not a whole number of at most 18 digits"},
        {"2026-01-01,1,1,1,0,1234567890123456789^OK", Outcome::kMalformed,
         "row 1: a count is not a whole number of at most 18 digits"},
        {"2026-01-01,1,1,1,0,0^2026-01-01,2,1,1,1e3,0^OK", Outcome::kMalformed,
         "row 2: a count is not a whole number of at most 18 digits"},
        {"2026-01-01,1,1,1^^OK", Outcome::kMalformed, "row 2: it has fewer than four fields"},
        {"2026-02-30,1,1,1^OK", Outcome::kMalformed,
         "row 1: \"2026-02-30\" is no day of the calendar"},
        {"2026-1-01,1,1,1^OK", Outcome::kMalformed,
         "row 1: \"2026-1-01\" is no day of the calendar"},
        {"+2026-01-01,1,1,1^OK", Outcome::kMalformed,
         "row 1: \"+2026-01-01\" is no day of the calendar"},
        {"2026-01-01,0,1,1^OK", Outcome::kMalformed, "row 1: \"0\" is no ad's id"},
        {hugeField + ",1,1,1^OK", Outcome::kMalformed,
         "row 1: " + quotedHugeField + " is no day of the calendar"},
        {"2026-01-01,<img src=/dev/zero>" + hugeField + ",1,1^OK", Outcome::kMalformed,
         "row 1: \"<img src=/dev/zero>" + std::string(181, '9') + "... (" +
             std::to_string((5 << 20) - 181) + " more bytes not shown)\" is no ad's id"},
        {"2026-01-01,-3,1,1^OK", Outcome::kMalformed, "row 1: \"-3\" is no ad's id"},
        {"2026-01-01,1,-1,1^OK", Outcome::kMalformed,
         "row 1: a count is not a whole number of at most 18 digits"},
        {"2026-01-01,1,1, 1^OK", Outcome::kMalformed,
         "row 1: a count is not a whole number of at most 18 digits"},
        {"2026-01-01,1,123456789012345678901234567890,1^OK", Outcome::kMalformed,
         "row 1: a count is not a whole number of at most 18 digits"},
        {"2025-12-29,1,1,1^OK", Outcome::kMalformed,
         "row 1: its day is outside the range asked for"},
        {"2026-01-03,1,1,1^OK", Outcome::kMalformed,
         "row 1: its day is outside the range asked for"},
        {"2026-01-01,2,1,1^2026-01-01,1,1,1^OK", Outcome::kMalformed,
         "row 2: it is out of the order of days and ids"},
        {"2026-01-02,1,1,1^2026-01-01,2,1,1^OK", Outcome::kMalformed,
         "row 2: it is out of the order of days and ids"},
        {"2026-01-01,1,1,1^2026-01-01,1,1,1^OK", Outcome::kMalformed,
         "row 2: it is out of the order of days and ids"},
        {TenRows(",999999999999999999,0"), Outcome::kMalformed,
         "row 10: the day's counts are too large to add up"},
        {TenRows(",0,999999999999999999"), Outcome::kMalformed,
         "row 10: the day's counts are too large to add up"},
        {TenRows(",0,0,999999999999999999,0"), Outcome::kMalformed,
         "row 10: the day's counts are too large to add up"},
        {TenRows(",0,0,0,999999999999999999"), Outcome::kMalformed,
         "row 10: the day's counts are too large to add up"},
        {huge, Outcome::kMalformed,
         "the server sent 1000000 rows, more than the 500000 a reply may hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.substr(0, 80));
        const DailyCountsReply counts = ReadDailyCounts(c.reply, kFirst, kLast, std::nullopt);
        EXPECT_EQ(counts.outcome, c.outcome);
        EXPECT_EQ(counts.error, c.error);
        // A refused reply keeps nothing: no partial series and no rows.
        EXPECT_TRUE(counts.series.days.empty());
        EXPECT_TRUE(counts.rows.empty());
    }
    // Rows of another ad than the one asked for are no answer to the question.
    const DailyCountsReply other = ReadDailyCounts("2026-01-01,5,1,1^OK", kFirst, kLast, 4);
    EXPECT_EQ(other.outcome, Outcome::kMalformed);
    EXPECT_EQ(other.error, "row 1: it is another ad's");
    // The most rows a reply may hold are read.
    EXPECT_EQ(ReadDailyCounts(ManyRows(kMaxDailyRows), kFirst, kLast, std::nullopt).outcome,
              Outcome::kRead);
}

}  // namespace
