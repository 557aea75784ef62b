/*
 * Tests how PeriodStarts splits a day range into days, weeks or months, and how ReadPeriodCounts
 * and ReadAdCounts read the scripts' summed replies. A reply is rows split by '^': a time-zone row
 * first, then rows of counts, then OK. Each reader returns an outcome, an error naming the first
 * bad row by its one-based number, and the counts. A bare OK or rows without a zone mean scripts
 * without sums, and "UNKNOWN ACTION" means scripts without statistics. The tables pin each
 * refusal's exact wording.
 */
#include <gtest/gtest.h>

#include "PeriodCounts.h"

namespace {

// Turns dates into ISO texts so that a failed comparison prints readable days.
std::vector<QString> Days(const std::vector<QDate>& days) {
    std::vector<QString> texts;
    for (const QDate day : days) texts.push_back(day.toString(Qt::ISODate));
    return texts;
}

// Keeps only each period's impressions, which is enough to see which periods received a row.
std::vector<std::int64_t> Impressions(const std::vector<DayTotals>& periods) {
    std::vector<std::int64_t> values;
    for (const DayTotals& period : periods) values.push_back(period.impressions);
    return values;
}

// The first period starts on the first day even in mid-week or mid-month, later ones on each
// Monday or first of a month; a last day before the first gives no periods.
TEST(PeriodCounts, PeriodsStartOnTheFirstDayThenOnMondaysOrFirstsAcrossYearsAndLeapDays) {
    const struct {
        QDate first, last;
        Grouping grouping;
        std::vector<QString> starts;
    } cases[] = {
        {{2025, 12, 30},
         {2026, 1, 2},
         Grouping::kDay,
         {"2025-12-30", "2025-12-31", "2026-01-01", "2026-01-02"}},
        {{2024, 2, 28}, {2024, 3, 1}, Grouping::kDay, {"2024-02-28", "2024-02-29", "2024-03-01"}},
        // 2025-12-29 is a Monday: one week holds the turn of the year.
        {{2025, 12, 24},
         {2026, 1, 12},
         Grouping::kWeek,
         {"2025-12-24", "2025-12-29", "2026-01-05", "2026-01-12"}},
        {{2025, 12, 29}, {2026, 1, 4}, Grouping::kWeek, {"2025-12-29"}},
        {{2024, 2, 25}, {2024, 3, 4}, Grouping::kWeek, {"2024-02-25", "2024-02-26", "2024-03-04"}},
        {{2023, 12, 15},
         {2024, 3, 1},
         Grouping::kMonth,
         {"2023-12-15", "2024-01-01", "2024-02-01", "2024-03-01"}},
        {{2024, 2, 29}, {2024, 2, 29}, Grouping::kMonth, {"2024-02-29"}},
        {{2026, 1, 31}, {2026, 1, 30}, Grouping::kDay, {}},
    };
    for (const auto& c : cases) {
        // GroupWord puts the grouping into the trace, so a failure names its case.
        SCOPED_TRACE(c.first.toString(Qt::ISODate).toStdString() + " " + GroupWord(c.grouping));
        EXPECT_EQ(Days(PeriodStarts(c.first, c.last, c.grouping)), c.starts);
    }
}

TEST(PeriodCounts, SummedRepliesReadWithTheirZoneOrRefusedWithTheirReason) {
    using Outcome = PeriodCountsReply::Outcome;
    // With weekly grouping these bounds make four periods, the first day and the three Mondays
    // after it, so every read reply yields four impression values.
    const QDate first(2025, 12, 24), last(2026, 1, 12);
    const struct {
        std::string reply;
        Outcome outcome;
        std::string error;
        std::vector<std::int64_t> impressions;
    } cases[] = {
        {"UTC^OK", Outcome::kRead, "", {0, 0, 0, 0}},
        {"America/Argentina/Buenos_Aires^2025-12-29,5,1,2,3^2026-01-12,7,0,0,0^OK\r\n",
         Outcome::kRead,
         "",
         {0, 5, 0, 7}},
        {"Etc/GMT+5^2025-12-24,999999999999999999,0,0,0^OK",
         Outcome::kRead,
         "",
         {999999999999999999, 0, 0, 0}},
        // Scripts older than the sums: rows of days and ads, or nothing at all.
        {"OK", Outcome::kNotSummed, "", {}},
        {"2025-12-29,3,5,1^OK", Outcome::kNotSummed, "", {}},
        {"UNKNOWN ACTION", Outcome::kNoStatistics, "", {}},
        {"UTC^2025-12-29,1,1,1,1^", Outcome::kMalformed, "it ends before its closing OK", {}},
        {"Europe/Berlin;DROP^OK", Outcome::kMalformed, "its first row names no time zone", {}},
        {std::string(65, 'A') + "^OK", Outcome::kMalformed, "its first row names no time zone", {}},
        {"UTC^2025-12-30,1,1,1,1^OK",
         Outcome::kMalformed,
         "row 1: its day starts no period of the range asked for",
         {}},
        {"UTC^2026-01-19,1,1,1,1^OK",
         Outcome::kMalformed,
         "row 1: its day starts no period of the range asked for",
         {}},
        {"UTC^2026-01-05,1,1,1,1^2025-12-29,1,1,1,1^OK",
         Outcome::kMalformed,
         "row 2: it is out of the order of periods",
         {}},
        {"UTC^2026-01-05,1,1,1,1^2026-01-05,1,1,1,1^OK",
         Outcome::kMalformed,
         "row 2: it is out of the order of periods",
         {}},
        {"UTC^2026-02-30,1,1,1,1^OK",
         Outcome::kMalformed,
         "row 1: \"2026-02-30\" is no day of the calendar",
         {}},
        {"UTC^2026-01-05,1,1,1^OK",
         Outcome::kMalformed,
         "row 1: it has fewer than five fields",
         {}},
        {"UTC^2026-01-05,1,1,1,1,1^OK",
         Outcome::kMalformed,
         "row 1: it has more than five fields",
         {}},
        {"UTC^2026-01-05,1,-1,1,1^OK",
         Outcome::kMalformed,
         "row 1: a count is not a whole number of at most 18 digits",
         {}},
        {"UTC^^OK", Outcome::kMalformed, "row 1: it has fewer than five fields", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.substr(0, 80));
        // Periods without a row stay zero; a row's day must be a period start exactly, rows must
        // rise strictly, and a count of up to 18 digits reads whole while a negative one is
        // refused.
        const PeriodCountsReply read = ReadPeriodCounts(c.reply, first, last, Grouping::kWeek);
        EXPECT_EQ(read.outcome, c.outcome);
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(Impressions(read.counts.periods), c.impressions);
    }
    const PeriodCountsReply zoned =
        ReadPeriodCounts("Asia/Tokyo^2026-01-01,4,3,2,1^OK", first, last, Grouping::kDay);
    EXPECT_EQ(zoned.counts.zone, "Asia/Tokyo");
    // With daily grouping, index 8 is eight days after the first day, the day the row names; its
    // fields come back as impressions, clicks, filtered impressions, filtered clicks.
    const DayTotals newYear = zoned.counts.periods.at(8);
    EXPECT_EQ((std::vector<std::int64_t>{newYear.impressions, newYear.clicks,
                                         newYear.filteredImpressions, newYear.filteredClicks}),
              (std::vector<std::int64_t>{4, 3, 2, 1}));
}

// Ad rows are keyed by id instead of day: ids must rise strictly, so a repeat is refused like a
// drop, and zero or a non-number is no id.
TEST(PeriodCounts, AdSumsComeOncePerAdInTheOrderOfIds) {
    using Outcome = AdCountsReply::Outcome;
    const struct {
        std::string reply;
        Outcome outcome;
        std::string error;
        std::vector<std::int64_t> ids;
    } cases[] = {
        {"UTC^OK", Outcome::kRead, "", {}},
        {"UTC^3,10,1,0,0^17,5,0,2,1^OK", Outcome::kRead, "", {3, 17}},
        {"OK", Outcome::kNotSummed, "", {}},
        {"UTC^17,1,1,1,1^3,1,1,1,1^OK",
         Outcome::kMalformed,
         "row 2: it is out of the order of ids",
         {}},
        {"UTC^3,1,1,1,1^3,1,1,1,1^OK",
         Outcome::kMalformed,
         "row 2: it is out of the order of ids",
         {}},
        {"UTC^0,1,1,1,1^OK", Outcome::kMalformed, "row 1: \"0\" is no ad's id", {}},
        {"UTC^x,1,1,1,1^OK", Outcome::kMalformed, "row 1: \"x\" is no ad's id", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        const AdCountsReply read = ReadAdCounts(c.reply);
        EXPECT_EQ(read.outcome, c.outcome);
        EXPECT_EQ(read.error, c.error);
        std::vector<std::int64_t> ids;
        // Only the ids are compared here; the per-ad counts are read but not checked.
        for (const AdTotals& ad : read.counts.ads) ids.push_back(ad.ad);
        EXPECT_EQ(ids, c.ids);
    }
}

}  // namespace
