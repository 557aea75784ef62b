/*
 * Builds the requests the statistics window makes when it opens: daily counts summed over all ads,
 * for a day range and a grouping. Each request can be sent two ways: signed to the actions script,
 * or as a plain GET to sums_minimal.php. PostSummed and GetMinimal count the failed requests for
 * one pass over a list of requests. UnlikeReplies sends both for each and checks that the replies
 * agree in row count.
 */
#include "OpeningSums.h"

#include <algorithm>
#include <string_view>

#include "Protocol.h"
#include "Requests.h"

namespace {

// The date `ago` days before `last`, in ISO form; with firstAgo 29 and lastAgo 0 the range spans
// 30 days ending on `last`.
std::string Day(QDate last, int ago) {
    return last.addDays(-ago).toString(Qt::ISODate).toStdString();
}

// Each row of a reply ends in '^', so counting them counts rows.
std::size_t Rows(const std::string& reply) {
    return static_cast<std::size_t>(std::count(reply.begin(), reply.end(), '^'));
}

}  // namespace

const Asked kOpening[3] = {{"the last 30 days per ad", 29, 0, protocol::kGroupAd},
                           {"the 30 days before per ad", 59, 30, protocol::kGroupAd},
                           {"the last 30 days per day", 29, 0, protocol::kGroupDay}};

FormFields SummedForm(const Asked& asked, QDate last) {
    return {{protocol::kFieldAction, protocol::kActionDailyCounts},
            {protocol::kFieldAdId, protocol::kAllAds},
            {protocol::kFieldFirstDay, Day(last, asked.firstAgo)},
            {protocol::kFieldLastDay, Day(last, asked.lastAgo)},
            {protocol::kFieldGroup, asked.group},
            {protocol::kFieldEnd, ""}};
}

std::string MinimalUrl(const PhpSite& site, const Asked& asked, QDate last) {
    // Every group other than the per-ad one, weeks included, is asked per day.
    const char* group = std::string_view(asked.group) == protocol::kGroupAd ? "ad" : "day";
    return site.Url("sums_minimal.php?group=") + group + "&first=" + Day(last, asked.firstAgo) +
           "&last=" + Day(last, asked.lastAgo);
}

int PostSummed(const PhpSite& site, CURL* easy, QDate last, const std::vector<Asked>& asked) {
    int failures = 0;
    // A nullopt reply adds one failure; each request is sent once, in the list's order.
    for (const Asked& one : asked)
        failures += !site.PostSigned(easy, protocol::kActionsScript, SummedForm(one, last));
    return failures;
}

int GetMinimal(const PhpSite& site, CURL* easy, QDate last, const std::vector<Asked>& asked) {
    int failures = 0;
    for (const Asked& one : asked) failures += !Get(easy, MinimalUrl(site, one, last));
    return failures;
}

std::string UnlikeReplies(const PhpSite& site, CURL* easy, QDate last,
                          const std::vector<Asked>& asked) {
    for (const Asked& one : asked) {
        const std::optional<std::string> summed =
            site.PostSigned(easy, protocol::kActionsScript, SummedForm(one, last));
        // Both replies are fetched before comparing, so a failed one shows as "(failed)" in the
        // message.
        const std::optional<std::string> minimal = Get(easy, MinimalUrl(site, one, last));
        // The actions script's reply has one row more, the site's time zone.
        if (summed && minimal && summed->ends_with("OK") &&
            (std::string_view(one.group) == protocol::kGroupWeek ||
             Rows(*summed) == Rows(*minimal) + 1))
            continue;
        return std::string(one.what) +
               ": the replies are not alike: " + summed.value_or("(failed)").substr(0, 200) +
               " / " + minimal.value_or("(failed)").substr(0, 200);
    }
    // Empty: every request matched.
    return {};
}
