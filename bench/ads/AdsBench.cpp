// The real program's Refresh of a big ad list, as the owner clicks it: the built `quillspot`,
// placed with its site settings in a program folder of its own and started as a process on
// xcb, against the server's scripts on PHP's built-in web server over loopback, on an SQLite
// site of 10,000, 100,000 and then 1,000,000 ads. A probe preloaded into the program
// (ads_probe) waits for the list the program loads at start-up, clicks Refresh and reports
// the time from the click to the list painted again, the wait for the server, and the
// process's peak memory before and during the Refresh. Beside each start of the program, in
// the same run, bare libcurl posts the same signed request to the same server into a buffer
// reserved for the whole reply, compressed as the program asks it and uncompressed; and every
// script logs its own run time, so that the program, the transfer and the server are seen
// apart. Run by bench/limited-link.sh, it does the same over a link of 50 Mbit/s.
//
// Usage: xvfb-run -a -s "-screen 0 1920x1080x24" ads_bench [runs]   (5 by default)
#include <curl/curl.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AdForms.h"
#include "PhpSite.h"
#include "ProbedProgram.h"
#include "Protocol.h"
#include "Requests.h"
#include "Stats.h"

namespace {

constexpr int kProgramTimeoutMs = 180000;

// The figures of one list size over the runs; times in milliseconds, memory in MB.
struct Figures {
    Stats refresh, wait, refilled, programScript;
    Stats curl, firstByte, curlScript, plain;
    Stats peakBefore, residentBefore, peakDuring, residentAfter;
    bool peakReset = true;
};

// The run time the server logged for the last list post, which is the one just made.
double LastScriptMs(const PhpSite& site) {
    double ms = -1;
    for (const auto& [script, took] : site.TakeScriptTimes())
        if (script == protocol::kActionsScript) ms = took;
    if (ms < 0) Fail("the server logged no run of the actions script");
    return ms;
}

// One start of the program to its Refresh painted; adds the figures.
void RefreshOnce(const QString& program, const QString& home, const PhpSite& site, int ads,
                 Figures& figures) {
    const QStringList lines =
        RunProbedOrFail(program, QStringLiteral(ADS_PROBE), home,
                        OnXcbWith("ADS_PROBE_ADS", QString::number(ads)), kProgramTimeoutMs);
    QStringList refilled, memory;
    double waited = 0;
    for (const QString& line : lines) {
        const QStringList words = line.split(' ');
        if (words[0] == "wait" && words.size() == 3)
            waited += words[2].toDouble() - words[1].toDouble();
        if (words[0] == "refilled") refilled = words;
        if (words[0] == "memory") memory = words;
    }
    if (lines.isEmpty() || refilled.size() != 2 || memory.size() != 6)
        Fail("the probe's report is incomplete: " + lines.join(" / "));
    figures.refresh.values.push_back(lines.front().toDouble());
    figures.wait.values.push_back(waited);
    figures.refilled.values.push_back(refilled[1].toDouble());
    figures.peakBefore.values.push_back(memory[1].toDouble() / 1024);
    figures.residentBefore.values.push_back(memory[2].toDouble() / 1024);
    figures.peakReset = figures.peakReset && memory[3] == "1";
    figures.peakDuring.values.push_back(memory[4].toDouble() / 1024);
    figures.residentAfter.values.push_back(memory[5].toDouble() / 1024);
    figures.programScript.values.push_back(LastScriptMs(site));
}

// The list posted by bare libcurl into `reply`, signed, compressed if `easy` asks for it: the
// time to the whole reply, to its first byte, and the script's own run, in milliseconds.
struct Fetched {
    double totalMs, firstByteMs, scriptMs;
};

Fetched FetchOnce(const PhpSite& site, CURL* easy, std::string& reply) {
    if (!site.PostSignedInto(easy, protocol::kActionsScript, ActionForm(protocol::kActionList),
                             reply) ||
        !reply.ends_with(protocol::kOk))
        Fail("bare libcurl did not get the list");
    curl_off_t total = 0, firstByte = 0;
    curl_easy_getinfo(easy, CURLINFO_TOTAL_TIME_T, &total);
    curl_easy_getinfo(easy, CURLINFO_STARTTRANSFER_TIME_T, &firstByte);
    return {double(total) / 1000, double(firstByte) / 1000, LastScriptMs(site)};
}

void Row(const char* what, const Stats& stats, const char* unit = "ms") {
    std::printf("  %-64s ", what);
    stats.Print("%.1f");
    std::printf(" %s\n", unit);
}

Stats Minus(const Stats& a, const Stats& b) {
    Stats difference;
    for (std::size_t i = 0; i < a.values.size(); ++i)
        difference.values.push_back(a.values[i] - b.values[i]);
    return difference;
}

Stats Per(const Stats& mb, double bytes) {
    Stats ratios;
    for (const double value : mb.values) ratios.values.push_back(value * 1024 * 1024 / bytes);
    return ratios;
}

void Print(int ads, int runs, double replyBytes, double wireBytes, double emptyMb,
           const Figures& f) {
    std::printf("%d ads, a reply of %.1f MB (%.1f MB on the wire, gzip), %d runs:\n", ads,
                replyBytes / 1e6, wireBytes / 1e6, runs);
    Row("program: the click on Refresh to the list painted", f.refresh);
    Row("  of which waiting for the server (busy cursor)", f.wait);
    Row("  the model refilled, from the click", f.refilled);
    Row("  the server's own run of the program's post (PHP)", f.programScript);
    Row("bare libcurl: the same signed post, reserved buffer", f.curl);
    Row("  its first byte", f.firstByte);
    Row("  the server's own run of that post (PHP)", f.curlScript);
    Row("bare libcurl: the same post uncompressed", f.plain);
    std::printf("  ratio program / curl:  ");
    Ratios(f.refresh, f.curl).Print("%.2f");
    std::printf("\n  ratio curl / server:   ");
    Ratios(f.curl, f.curlScript).Print("%.2f");
    std::printf("\n  ratio program / uncompressed curl: ");
    Ratios(f.refresh, f.plain).Print("%.2f");
    std::printf(" (target <= 0.33 on the limited link)\n");
    Row("program's peak memory before the click (start-up's load of the list)", f.peakBefore, "MB");
    Row("program's memory in use before the click", f.residentBefore, "MB");
    Row(f.peakReset ? "program's peak memory during the Refresh"
                    : "program's peak memory up to the list painted (could not be reset)",
        f.peakDuring, "MB");
    const Stats above = Minus(f.peakDuring, f.residentBefore);
    Row("  that peak above the memory in use before", above, "MB");
    std::printf("  that peak above the memory before / the reply's size: ");
    Per(above, replyBytes).Print("%.2f");
    std::printf(
        "\n  that peak above the program showing an empty list (%.1f MB) / the reply's size: ",
        emptyMb);
    Stats aboveEmpty = f.peakDuring;
    for (double& mb : aboveEmpty.values) mb -= emptyMb;
    Per(aboveEmpty, replyBytes).Print("%.2f");
    std::printf(" (target <= 2)\n");
    Row("program's memory in use with the list painted", f.residentAfter, "MB");
}

}  // namespace

int main(int argc, char** argv) {
    if (!HasDisplay(argv[0], "[runs]")) return 2;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QCoreApplication app(argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    QTemporaryDir folder, programFolder, home;
    const std::string top = folder.path().toStdString();
    PhpSite site(top + "/sqlite", {"sqlite:" + top + "/sqlite/ads.sqlite"});
    site.TimeScripts();
    if (!site.Start()) Fail("PHP's web server did not start");
    const std::optional<QString> program = PlaceProgram(programFolder.path());
    if (!program) Fail("cannot copy the program");
    if (!WriteSiteSettings(programFolder.path(), site.Address(), site.OwnerKey()))
        Fail("cannot write the program's settings");
    Easy easy(curl_easy_init()), plain(curl_easy_init());
    // The program takes a compressed reply wherever libcurl can decode one.
    curl_easy_setopt(easy.get(), CURLOPT_ACCEPT_ENCODING, "");

    const char* link = std::getenv("QUILLSPOT_BENCH_LINK");
    std::printf(
        "The real program's Refresh of its ad list, SQLite, PHP's built-in web server on "
        "%s, xcb;\nmedian (fastest to slowest):\n",
        link ? link : "loopback");
    // The program's memory showing an empty list, from which a Refresh's peak is counted too.
    Figures empty;
    RefreshOnce(*program, home.path(), site, 0, empty);
    int listed = 0;
    for (const int ads : {10000, 100000, 1000000}) {
        if (!site.Fill(ads - listed)) Fail("the site's ads could not be made (see fill.log)");
        listed = ads;
        // The reply's size, and a buffer reserved for it; a first start warms the caches.
        std::string reply;
        Figures warm, figures;
        FetchOnce(site, easy.get(), reply);
        reply.reserve(reply.size());
        curl_off_t wire = 0;
        curl_easy_getinfo(easy.get(), CURLINFO_SIZE_DOWNLOAD_T, &wire);
        RefreshOnce(*program, home.path(), site, ads, warm);
        for (int run = 0; run < runs; ++run) {
            RefreshOnce(*program, home.path(), site, ads, figures);
            const Fetched fetched = FetchOnce(site, easy.get(), reply);
            figures.curl.values.push_back(fetched.totalMs);
            figures.firstByte.values.push_back(fetched.firstByteMs);
            figures.curlScript.values.push_back(fetched.scriptMs);
            figures.plain.values.push_back(FetchOnce(site, plain.get(), reply).totalMs);
        }
        Print(ads, runs, double(reply.size()), double(wire), empty.residentBefore.Median(),
              figures);
        std::fflush(stdout);
    }
    return 0;
}
