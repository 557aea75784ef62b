// cluster_bench [requests]: the visitor path on one MariaDB server and on a three-node MariaDB
// Galera cluster (both private, on loopback, started by the project's scripts), with 8
// visitors at once at each web server (PHP's built-in one, 8 workers, one per database node):
// requests per second, the median and 99th percentile of a request's time, the requests that
// failed, and the counts lost (requests answered with an ad beside the impressions the list
// then shows), for
//   qlspgetid.php             the scripts as they are (counting into buckets, folded later),
//   getid_buckets_minimal.php the same database work with nothing else,
//   getid_minimal.php         today's way of counting: the ad's row and its day's row, in one
//                             transaction, with nothing else,
// when one ad takes every view (the only one active) and when 90 share them.
#include <curl/curl.h>

#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LocalMariaDb.h"
#include "LocalPort.h"
#include "PhpSite.h"
#include "Processes.h"
#include "Protocol.h"
#include "Requests.h"

namespace {

const char* const kScripts[] = {"qlspgetid.php", "getid_buckets_minimal.php", "getid_minimal.php"};

size_t Keep(char* data, size_t size, size_t count, void* reply) {
    static_cast<std::string*>(reply)->append(data, size * count);
    return size * count;
}

struct Figures {
    double perSecond = 0, p50 = 0, p99 = 0;
    int failed = 0, answered = 0;
};

// `requests` visits spread over the sites' `url`s, 8 visitors at a time at each; every
// request's time in milliseconds.
Figures Visit(const std::vector<std::string>& urls, int requests) {
    std::vector<double> ms;
    std::mutex lock;
    std::atomic<int> failed{0}, answered{0};
    const int clients = PhpSite::kWorkers * static_cast<int>(urls.size());
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int client = 0; client < clients; ++client) {
        threads.emplace_back([&, client] {
            Easy easy(curl_easy_init());
            std::string reply;
            curl_easy_setopt(easy.get(), CURLOPT_URL, urls[client % urls.size()].c_str());
            curl_easy_setopt(easy.get(), CURLOPT_PROXY, "");
            curl_easy_setopt(easy.get(), CURLOPT_TIMEOUT, 60L);
            curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, Keep);
            curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &reply);
            curl_easy_setopt(easy.get(), CURLOPT_USERAGENT,
                             "Mozilla/5.0 (X11; Linux x86_64; rv:133.0) Gecko/20100101 "
                             "Firefox/133.0");
            std::vector<double> mine;
            for (int i = 0; i < requests / clients; ++i) {
                reply.clear();
                const auto sent = std::chrono::steady_clock::now();
                long status = 0;
                const bool ok =
                    curl_easy_perform(easy.get()) == CURLE_OK &&
                    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
                    status == 200 && !reply.empty() && reply != "0";
                mine.push_back(std::chrono::duration<double, std::milli>(
                                   std::chrono::steady_clock::now() - sent)
                                   .count());
                ++(ok ? answered : failed);
            }
            const std::lock_guard<std::mutex> guard(lock);
            ms.insert(ms.end(), mine.begin(), mine.end());
        });
    }
    for (std::thread& thread : threads) thread.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::sort(ms.begin(), ms.end());
    Figures figures;
    figures.perSecond = static_cast<double>(ms.size()) / seconds;
    figures.p50 = ms[ms.size() / 2];
    figures.p99 = ms[ms.size() * 99 / 100];
    figures.failed = failed;
    figures.answered = answered;
    return figures;
}

// The impressions of every ad that the list shows, added up.
long long ListedImpressions(const PhpSite& site) {
    Easy easy(curl_easy_init());
    const auto list =
        site.PostSigned(easy.get(), protocol::kActionsScript, {{"action", "5"}, {"end", ""}});
    if (!list) return -1;
    long long sum = 0;
    size_t record = 0;
    for (size_t end; (end = list->find('^', record)) != std::string::npos; record = end + 1) {
        // A record's seventh value is its impressions.
        size_t field = record;
        for (int i = 0; i < 6; ++i) field = list->find("\",\"", field) + 3;
        sum += std::stoll(list->substr(field, end - field));
    }
    return sum;
}

void Bench(const char* where, const std::vector<std::unique_ptr<PhpSite>>& sites, int requests) {
    for (const auto& [ads, name] :
         {std::pair{1, "one ad takes every view"}, {99, "90 active ads"}}) {
        sites[0]->Fill(ads);
        std::printf("%s, %s, %d requests, %zu at once:\n", where, name, requests,
                    PhpSite::kWorkers * sites.size());
        for (const char* script : kScripts) {
            std::vector<std::string> urls;
            for (const auto& site : sites) urls.push_back(site->Url(script));
            const long long before = ListedImpressions(*sites[0]);
            const Figures figures = Visit(urls, requests);
            const long long lost = before + figures.answered - ListedImpressions(*sites[0]);
            std::printf(
                "  %-26s %6.0f requests/s, p50 %6.1f ms, p99 %6.1f ms, %d failed, %lld "
                "counts lost\n",
                script, figures.perSecond, figures.p50, figures.p99, figures.failed, lost);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int requests = argc > 1 ? std::atoi(argv[1]) : 4800;
    curl_global_init(CURL_GLOBAL_ALL);
    QTemporaryDir folder;
    const std::string log = folder.filePath("servers.log").toStdString();
    {
        LocalMariaDb single(folder.filePath("mariadb").toStdString(), log);
        if (!single.Started()) {
            std::fprintf(stderr, "MariaDB did not start; see %s\n", log.c_str());
            return 1;
        }
        std::vector<std::unique_ptr<PhpSite>> sites;
        sites.push_back(std::make_unique<PhpSite>(
            folder.filePath("single").toStdString(),
            DatabaseSettings{"127.0.0.1:" + std::to_string(single.Port())}));
        if (!sites[0]->Start()) return 1;
        Bench("One MariaDB server", sites, requests);
    }
    // A folder of its own, which the script hands to the servers' user: run as root, they run
    // as "mysql", who may not enter the benchmark's own folder.
    QTemporaryDir clusterFolder;
    const std::string cluster = clusterFolder.path().toStdString();
    const int firstPort = UnusedPortsBelowOutgoing(12);
    if (!RunProgram({LOCAL_GALERA, "start", cluster, std::to_string(firstPort)}, log)) {
        std::fprintf(stderr, "the Galera cluster did not start; see %s\n", log.c_str());
        RunProgram({LOCAL_GALERA, "stop", cluster}, log);
        return 1;
    }
    std::vector<std::unique_ptr<PhpSite>> sites;
    for (int node = 0; node < 3; ++node) {
        sites.push_back(std::make_unique<PhpSite>(
            folder.filePath("node" + QString::number(node)).toStdString(),
            DatabaseSettings{"127.0.0.1:" + std::to_string(firstPort + 4 * node)}));
        if (!sites.back()->Start()) return 1;
    }
    Bench("Three-node Galera cluster, a web server per node", sites, requests);
    RunProgram({LOCAL_GALERA, "stop", cluster}, log);
    return 0;
}
