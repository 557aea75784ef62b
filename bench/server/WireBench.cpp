// The list of a million ads fetched through the real scripts on PHP's built-in web server,
// plain and gzip-compressed: the bytes on the wire, the server's processor time per request
// and the time the fetch takes. Run on a link of 50 Mbit/s by bench/limited-link.sh, which limits
// loopback in a network namespace of its own.
#include <curl/curl.h>

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AdForms.h"
#include "PhpSite.h"
#include "Protocol.h"
#include "Requests.h"

namespace {

constexpr int kDefaultAds = 1000000;

// One list fetch: the body bytes received, the server workers' processor time, the wall time and
// the decoded reply.
struct Fetch {
    double wireBytes = 0;
    double cpuSeconds = 0;
    double seconds = 0;
    std::string reply;
};

Fetch FetchList(const PhpSite& site, bool compressed) {
    Easy easy(curl_easy_init());
    // "" offers every encoding libcurl decodes, as the program does.
    curl_easy_setopt(easy.get(), CURLOPT_ACCEPT_ENCODING, compressed ? "" : nullptr);
    Fetch fetch;
    // Read before and after the fetch, so the difference is what all the workers used meanwhile.
    const double cpu = site.WorkersCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    // A failed post leaves an empty reply, which the caller's "^OK" check rejects.
    fetch.reply = site.PostSigned(easy.get(), "qlspactions.php", ActionForm(protocol::kActionList))
                      .value_or("");
    fetch.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fetch.cpuSeconds = site.WorkersCpuSeconds() - cpu;
    curl_off_t bytes = 0;
    // The body bytes of this transfer, which the ratios below take as the bytes on the wire.
    curl_easy_getinfo(easy.get(), CURLINFO_SIZE_DOWNLOAD_T, &bytes);
    fetch.wireBytes = static_cast<double>(bytes);
    return fetch;
}

// Takes a copy so the caller's order is kept. For an even count it takes the upper middle value,
// so sorted a, b, c, d gives c.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // At least 1, so Median never sees an empty vector.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int ads = argc > 2 ? std::max(1, std::atoi(argv[2])) : kDefaultAds;
    // Used only to describe the link in the printout; when unset, the output says loopback.
    const char* link = std::getenv("QUILLSPOT_BENCH_LINK");
    curl_global_init(CURL_GLOBAL_DEFAULT);
    QTemporaryDir folder;
    const std::string top = folder.path().toStdString();
    PhpSite site(top + "/sqlite", {"sqlite:" + top + "/sqlite/ads.sqlite"});
    // The site must both start and fill, or the benchmark ends with status 1.
    if (!site.Start() || !site.Fill(ads)) {
        std::printf("the site could not be started and filled\n");
        return 1;
    }
    // Indexed by the compressed flag: 0 is plain, 1 is compressed.
    std::vector<double> bytes[2], cpu[2], seconds[2];
    std::string replies[2];
    for (int run = 0; run < runs; ++run) {
        // Plain and compressed take turns within each run, so both meet the same conditions.
        for (const bool compressed : {false, true}) {
            Fetch fetch = FetchList(site, compressed);
            // A whole list ends in "^OK"; a cut-off or empty reply does not.
            if (!fetch.reply.ends_with("^OK")) {
                std::printf("the %s list did not come whole\n",
                            compressed ? "compressed" : "plain");
                return 1;
            }
            bytes[compressed].push_back(fetch.wireBytes);
            cpu[compressed].push_back(fetch.cpuSeconds);
            seconds[compressed].push_back(fetch.seconds);
            // Only the last run's replies are kept, for the comparison below.
            replies[compressed] = std::move(fetch.reply);
        }
    }
    if (replies[0] != replies[1]) std::printf("the compressed list differs from the plain one\n");
    std::printf("list (action 5) of %d ads, SQLite, PHP's built-in web server, %s; median of %d\n",
                ads, link ? link : "loopback without a limit", runs);
    for (const bool compressed : {false, true})
        std::printf("  %-10s %8.1f MB on the wire, %6.2f s server CPU, %6.2f s fetch\n",
                    compressed ? "compressed" : "plain", Median(bytes[compressed]) / 1e6,
                    Median(cpu[compressed]), Median(seconds[compressed]));
    // A ratio of medians, not a median of ratios. With medians of 60 MB plain and 12 MB
    // compressed, it prints 0.200.
    std::printf("  wire bytes, compressed over plain: %.3f (target <= 0.25)\n",
                Median(bytes[1]) / Median(bytes[0]));
    std::printf("  fetch time, compressed over plain: %.3f (target <= 0.33 on 50 Mbit/s)\n",
                Median(seconds[1]) / Median(seconds[0]));
    std::printf("  server CPU, compressed over plain: %.3f (target <= 1.3)\n",
                Median(cpu[1]) / Median(cpu[0]));
    return 0;
}
