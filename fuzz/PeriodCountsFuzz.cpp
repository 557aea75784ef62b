// The replies of counts summed per week and per ad: a reply read holds one sum for every
// period of the range, and ads once each in the order of ids, with nothing but whole counts.
#include <cstdlib>

#include "FuzzInput.h"
#include "PeriodCounts.h"

namespace {

bool Whole(const DayTotals& sums) {
    return sums.impressions >= 0 && sums.clicks >= 0 && sums.filteredImpressions >= 0 &&
           sums.filteredClicks >= 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string reply = Bytes(data, size);
    const QDate first(2025, 12, 15), last(2026, 2, 13);
    const PeriodCountsReply periods = ReadPeriodCounts(reply, first, last, Grouping::kWeek);
    const bool read = periods.outcome == PeriodCountsReply::Outcome::kRead;
    if (read !=
        (periods.counts.periods.size() == PeriodStarts(first, last, Grouping::kWeek).size()))
        std::abort();
    for (const DayTotals& period : periods.counts.periods)
        if (!Whole(period)) std::abort();
    const AdCountsReply ads = ReadAdCounts(reply);
    for (std::size_t i = 0; i < ads.counts.ads.size(); ++i)
        if (!Whole(ads.counts.ads[i].totals) || ads.counts.ads[i].ad < 1 ||
            (i > 0 && ads.counts.ads[i].ad <= ads.counts.ads[i - 1].ad))
            std::abort();
    return 0;
}
