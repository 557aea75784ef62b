// The daily counts summed by the server's scripts (action 7 with a grouping) over a site with
// many ads and years of dense daily rows, on PHP's built-in web server over loopback, first on
// SQLite, then on a private MariaDB: what the statistics window asks when it opens (per ad over
// the last 30 days and over the 30 before, and the last 30 days per day over all ads) and the last
// 365 days per week, each beside sums_minimal.php, which runs the same sums with plain PDO and
// nothing else. The rows are made in bulk by the database (fill_days.php) in a temporary
// folder, removed at the end; how long that took is printed too.
//
// Usage: sums_bench [runs] [ads] [years]   (15 runs, 10,000 ads and 10 years by default)
#include <QDate>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "LocalMariaDb.h"
#include "OpeningSums.h"
#include "PhpSite.h"
#include "Protocol.h"
#include "Requests.h"
#include "Stats.h"

namespace {

constexpr Asked kYear = {"the last 365 days per week", 364, 0, protocol::kGroupWeek};

// Times the requests `asked` together, by the actions script and by the baseline, run by run;
// false when a reply is refused or its rows differ in number from the baseline's (the weeks
// aside, which the baseline does not fold).
bool Time(const PhpSite& site, QDate last, const std::vector<Asked>& asked, int runs,
          const char* what) {
    Easy easy(curl_easy_init());
    if (const std::string unlike = UnlikeReplies(site, easy.get(), last, asked); !unlike.empty()) {
        std::printf("  %s\n", unlike.c_str());
        return false;
    }
    int failures = 0;
    const std::vector<Stats> ms =
        TimeAlternating(runs, {{[&] { failures += PostSummed(site, easy.get(), last, asked); }},
                               {[&] { failures += GetMinimal(site, easy.get(), last, asked); }}});
    std::printf("  %s: qlspactions.php ", what);
    ms[0].Print("%.1f");
    std::printf(" ms, sums_minimal.php ");
    ms[1].Print("%.1f");
    std::printf(" ms, ratio ");
    Ratios(ms[0], ms[1]).Print("%.2f");
    std::printf("\n");
    if (failures) std::printf("  %d requests failed\n", failures);
    return true;
}

void BenchSite(const char* name, PhpSite& site, int ads, int days, int runs) {
    const QDate last = QDate::currentDate();
    std::printf("%s:\n", name);
    const auto start = std::chrono::steady_clock::now();
    if (!site.FillDays(ads, days, last.toString(Qt::ISODate).toStdString())) {
        std::printf("  the daily rows could not be made (see fill.log)\n");
        return;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("  %d ads x %d days = %.1f million rows made in %.0f s\n", ads, days,
                double(ads) * days / 1e6, took.count());
    if (!site.Start()) {
        std::printf("  PHP's web server did not start\n");
        return;
    }
    for (const Asked& asked : kOpening)
        if (!Time(site, last, {asked}, runs, asked.what)) return;
    Time(site, last, {std::begin(kOpening), std::end(kOpening)}, runs,
         "the window's opening, its three requests one after the other");
    Time(site, last, {kYear}, runs, kYear.what);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const int ads = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10000;
    const int days = (argc > 3 ? std::max(1, std::atoi(argv[3])) : 10) * 365;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    QTemporaryDir folder;
    const std::string top = folder.path().toStdString();
    std::printf(
        "The daily counts summed, PHP's built-in web server on loopback; median (fastest to\n"
        "slowest) of %d runs; a ratio is qlspactions.php's time (a signed post, its form,\n"
        "settings and schema checked) over sums_minimal.php's in the same run, which runs the\n"
        "same sums over all ads per day or per ad with plain PDO (per day for the weeks too).\n",
        runs);
    {
        PhpSite site(top + "/sqlite", {"sqlite:" + top + "/sqlite/ads.sqlite"});
        BenchSite("SQLite", site, ads, days, runs);
    }
    const LocalMariaDb mariadb(top + "/mariadb", top + "/mariadb.log");
    if (!mariadb.Started()) {
        std::printf("MariaDB did not start (scripts/local-mariadb.sh); no MariaDB figures\n");
        return 0;
    }
    PhpSite site(top + "/mariadb-site", {"127.0.0.1:" + std::to_string(mariadb.Port())});
    BenchSite("MariaDB", site, ads, days, runs);
    return 0;
}
