#pragma once

#include <curl/curl.h>

#include <QDate>
#include <string>
#include <vector>

#include "FormPost.h"
#include "PhpSite.h"

// One request of the daily counts summed over all ads: the range, ending so many days before
// the last day, and the grouping.
struct Asked {
    const char* what;
    int firstAgo;  // the first day, so many days before the last
    int lastAgo;
    const char* group;
};

// What the statistics window asks when it opens, in its order: per ad over the last 30 days,
// per ad over the 30 before, then per day over the last 30 days.
extern const Asked kOpening[3];

// The actions script's form for `asked`, the range ending on `last`.
FormFields SummedForm(const Asked& asked, QDate last);
// The same sums from sums_minimal.php, which sums per day for weeks and months too.
std::string MinimalUrl(const PhpSite& site, const Asked& asked, QDate last);

// Each of `asked` posted to the actions script as the owner's client posts it, or asked of
// sums_minimal.php, on `easy`; how many requests failed.
int PostSummed(const PhpSite& site, CURL* easy, QDate last, const std::vector<Asked>& asked);
int GetMinimal(const PhpSite& site, CURL* easy, QDate last, const std::vector<Asked>& asked);
// Empty when the actions script reads every one of `asked` and its rows match the baseline's in
// number (the weeks aside, which the baseline does not fold); else what differs in the first
// that does not.
std::string UnlikeReplies(const PhpSite& site, CURL* easy, QDate last,
                          const std::vector<Asked>& asked);
