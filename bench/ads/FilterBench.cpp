// The real program's filter box on a big ad list, as the owner types into it: the built
// `quillspot`, placed with its site settings in a program folder of its own and started as a
// process on xcb, lists the ads of an SQLite site (1,000,000 by default) served by the scripts
// on PHP's built-in web server over loopback. A probe preloaded into the program
// (filter_probe) waits for the list the program loads at start-up, types a text into the
// filter box one key at a time, each once the list is painted for the key before, then empties
// the box, and reports the time from each key to the list painted with its rows. The baseline
// is a bare scan of the same bytes: the C library's memmem counting the typed text, letters
// as typed in lower case, through the whole list reply, fetched once by bare libcurl; it pays
// for reading the bytes once and for nothing else (no case folding, no rows, no paint).
//
// Usage: xvfb-run -a -s "-screen 0 1920x1080x24" filter_bench [runs] [ads]
//        (3 runs, 1,000,000 ads by default)
#include <curl/curl.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "AdForms.h"
#include "MonotonicNs.h"
#include "PhpSite.h"
#include "ProbedProgram.h"
#include "Protocol.h"
#include "Requests.h"
#include "Stats.h"

namespace {

constexpr int kProgramTimeoutMs = 600000;
// Typed as the owner would, in capitals, so that every key is found only with letters in
// either case alike; its end narrows a million ads to a handful.
constexpr char kTyped[] = "TITLE 4242";

// How many times `needle` occurs in `bytes`: the bare scan.
std::size_t Occurrences(const std::string& bytes, const std::string& needle) {
    std::size_t count = 0;
    const char* at = bytes.data();
    const char* const end = bytes.data() + bytes.size();
    while (const void* found = memmem(at, std::size_t(end - at), needle.data(), needle.size())) {
        ++count;
        at = static_cast<const char*>(found) + 1;
    }
    return count;
}

struct Key {
    Stats program, scan;
    QString rows;
};

// The program placed in `programFolder` with the settings of `site`, which serves `ads` ads;
// the whole list reply, fetched by bare libcurl, in `reply`.
QString PlacedOnSite(PhpSite& site, int ads, const QString& programFolder, std::string& reply) {
    if (!site.Start()) Fail("PHP's web server did not start");
    if (!site.Fill(ads)) Fail("the site's ads could not be made (see fill.log)");
    const std::optional<QString> program = PlaceProgram(programFolder);
    if (!program) Fail("cannot copy the program");
    if (!WriteSiteSettings(programFolder, site.Address(), site.OwnerKey()))
        Fail("cannot write the program's settings");
    Easy easy(curl_easy_init());
    if (!site.PostSignedInto(easy.get(), protocol::kActionsScript,
                             ActionForm(protocol::kActionList), reply) ||
        !reply.ends_with(protocol::kOk))
        Fail("bare libcurl did not get the list");
    return *program;
}

}  // namespace

int main(int argc, char** argv) {
    if (!HasDisplay(argv[0], "[runs] [ads]")) return 2;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int ads = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000000;
    QCoreApplication app(argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    QTemporaryDir folder, programFolder, home;
    PhpSite site(folder.path().toStdString() + "/sqlite",
                 {"sqlite:" + folder.path().toStdString() + "/sqlite/ads.sqlite"});
    std::string reply;
    const QString program = PlacedOnSite(site, ads, programFolder.path(), reply);

    std::map<QString, Key> keys;
    std::vector<QString> order;
    Stats peakBefore, peakAfter, residentAfter;
    // The scans' counts, printed, so that no scan can be left out.
    std::size_t found = 0;
    for (int run = 0; run < runs; ++run) {
        QProcessEnvironment extra = OnXcbWith("FILTER_PROBE_ADS", QString::number(ads));
        extra.insert("FILTER_PROBE_TEXT", kTyped);
        const QStringList lines = RunProbedOrFail(program, QStringLiteral(FILTER_PROBE),
                                                  home.path(), extra, kProgramTimeoutMs);
        for (const QString& line : lines) {
            const QStringList words = line.split(' ');
            if (words[0] == "key" && words.size() == 4) {
                // The probe writes the box's blanks as "_".
                const QString shown = QString(words[1]).replace('_', ' ');
                if (!keys.contains(shown)) order.push_back(shown);
                Key& key = keys[shown];
                key.program.values.push_back(words[2].toDouble());
                key.rows = words[3];
                if (shown == "(empty)") continue;
                const long long start = MonotonicNs();
                found += Occurrences(reply, shown.toLower().toStdString());
                key.scan.values.push_back(double(MonotonicNs() - start) / 1e6);
            }
            if (words[0] == "memory" && words.size() == 4) {
                peakBefore.values.push_back(words[1].toDouble() / 1024);
                peakAfter.values.push_back(words[2].toDouble() / 1024);
                residentAfter.values.push_back(words[3].toDouble() / 1024);
            }
        }
        if (peakBefore.values.size() != std::size_t(run + 1))
            Fail("the probe's report is incomplete: " + lines.join(" / "));
    }

    std::printf(
        "The real program's filter box, %d ads (a reply of %.1f MB), SQLite, PHP's built-in web "
        "server on loopback, xcb;\nmedian (fastest to slowest) of %d runs, target 100 ms a key:\n",
        ads, double(reply.size()) / 1e6, runs);
    std::printf("  %-14s %9s  %-28s %-28s %s\n", "box", "rows", "key to list painted (ms)",
                "bare scan (ms)", "ratio");
    for (const QString& text : order) {
        const Key& key = keys[text];
        std::printf("  %-14s %9s  ", text.toUtf8().constData(), key.rows.toUtf8().constData());
        key.program.Print("%.1f");
        std::printf("  ");
        if (key.scan.values.empty()) {
            std::printf("(no text: every row)\n");
            continue;
        }
        key.scan.Print("%.1f");
        std::printf("  ");
        Ratios(key.program, key.scan).Print("%.2f");
        std::printf("\n");
    }
    std::printf("  program's peak memory before the first key: ");
    peakBefore.Print("%.1f");
    std::printf(" MB\n  program's peak memory after the last key:   ");
    peakAfter.Print("%.1f");
    std::printf(" MB\n  program's memory in use after the last key: ");
    residentAfter.Print("%.1f");
    std::printf(" MB\n  (the bare scans found the texts %zu times)\n", found);
    return 0;
}
