// The real program opening its Statistics window on a big site, as the owner opens it: the
// built `quillspot`, placed with its site settings in a program folder of its own and started
// as a process on xcb, against the server's scripts on PHP's built-in web server over
// loopback, on an SQLite site whose every ad has a row on every day of the years given. A
// probe preloaded into the program (stats_probe) waits for the ad list the program loads at
// start-up, clicks Statistics and reports the time from the click to the window's first paint
// once its data is in, the process's peak memory, the steps between, and every process the
// program started. Beside each start of the program, in the same run, the window's three
// requests are posted as the program posts them (signed, one after the other), and asked of
// sums_minimal.php, the same sums with plain PDO.
//
// Usage: xvfb-run -a -s "-screen 0 1920x1080x24" stats_open_bench [runs] [ads] [years]
//        (5 runs, 10,000 ads and 10 years by default)
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "OpeningSums.h"
#include "PhpSite.h"
#include "ProbedProgram.h"
#include "Requests.h"
#include "Stats.h"

namespace {

constexpr double kTargetMs = 1000;
constexpr int kProgramTimeoutMs = 180000;

// What the probe reported over the runs: the steps in milliseconds from the click.
struct Window {
    Stats ms, mb, shown, data, built, afterData;
    std::vector<Stats> waits{3}, before{3};  // each wait, and the client's work before it
    std::map<QString, double> children;      // name: the highest peak memory, in MB
};

// One start of the program to its Statistics window's first paint; adds the figures.
void OpenOnce(const QString& program, const QString& home, int ads, Window& window) {
    const QStringList lines =
        RunProbedOrFail(program, QStringLiteral(STATS_PROBE), home,
                        OnXcbWith("STATS_PROBE_ADS", QString::number(ads)), kProgramTimeoutMs);
    std::map<QString, std::vector<double>> marks;
    std::vector<std::pair<double, double>> waits;
    for (const QString& line : lines) {
        const QStringList words = line.split(' ');
        if (words[0] == "wait" && words.size() == 3)
            waits.push_back({words[1].toDouble(), words[2].toDouble()});
        else if (words[0] == "child" && words.size() == 4)
            window.children[words[2]] =
                std::max(window.children[words[2]], words[3].toDouble() / 1024);
        else if (words.size() == 2)
            marks[words[0]].push_back(words[1].toDouble());
    }
    if (lines.isEmpty() || lines.front().split(' ').size() != 2 || !marks.contains("shown") ||
        !marks.contains("data"))
        Fail("the probe's report is incomplete: " + lines.join(" / "));
    if (waits.size() != 3)
        Fail(QStringLiteral("the window waited for the server %1 times, not 3").arg(waits.size()));
    const QStringList first = lines.front().split(' ');
    window.ms.values.push_back(first[0].toDouble());
    window.mb.values.push_back(first[1].toDouble() / 1024);
    const double shown = marks["shown"].front(), data = marks["data"].front();
    window.shown.values.push_back(shown);
    window.data.values.push_back(data);
    double previous = shown;
    for (std::size_t i = 0; i < waits.size(); ++i) {
        window.before[i].values.push_back(waits[i].first - previous);
        window.waits[i].values.push_back(waits[i].second - waits[i].first);
        previous = waits[i].second;
    }
    window.built.values.push_back(data - previous);
    window.afterData.values.push_back(first[0].toDouble() - data);
}

void Row(const char* what, const Stats& stats, const char* unit = "ms") {
    std::printf("  %-66s ", what);
    stats.Print("%.1f");
    std::printf(" %s\n", unit);
}

}  // namespace

int main(int argc, char** argv) {
    if (!HasDisplay(argv[0], "[runs] [ads] [years]")) return 2;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int ads = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10000;
    const int days = (argc > 3 ? std::max(1, std::atoi(argv[3])) : 10) * 365;
    QCoreApplication app(argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    QTemporaryDir folder, programFolder, home;
    const std::string top = folder.path().toStdString();
    PhpSite site(top + "/sqlite", {"sqlite:" + top + "/sqlite/ads.sqlite"});
    const QDate last = QDate::currentDate();
    const auto start = std::chrono::steady_clock::now();
    if (!site.Fill(ads) || !site.FillDays(ads, days, last.toString(Qt::ISODate).toStdString()))
        Fail("the site's ads and daily rows could not be made (see fill.log)");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!site.Start()) Fail("PHP's web server did not start");
    const std::vector<Asked> opening(std::begin(kOpening), std::end(kOpening));
    Easy easy(curl_easy_init());
    if (const std::string unlike = UnlikeReplies(site, easy.get(), last, opening); !unlike.empty())
        Fail(QString::fromStdString(unlike));
    const std::optional<QString> program = PlaceProgram(programFolder.path());
    if (!program) Fail("cannot copy the program");
    if (!WriteSiteSettings(programFolder.path(), site.Address(), site.OwnerKey()))
        Fail("cannot write the program's settings");

    Window window, warm;
    OpenOnce(*program, home.path(), ads, warm);
    int failures = 0;
    Stats scripted, bare;
    std::vector<Stats> each(opening.size());
    for (int run = 0; run < runs; ++run) {
        OpenOnce(*program, home.path(), ads, window);
        std::vector<Work> works;
        for (const Asked& one : opening)
            works.push_back({[&, one] { failures += PostSummed(site, easy.get(), last, {one}); }});
        works.push_back({[&] { failures += GetMinimal(site, easy.get(), last, opening); }});
        const std::vector<Stats> ms = TimeAlternating(1, works);
        double sum = 0;
        for (std::size_t i = 0; i < opening.size(); ++i) {
            each[i].values.push_back(ms[i].values[0]);
            sum += ms[i].values[0];
        }
        scripted.values.push_back(sum);
        bare.values.push_back(ms.back().values[0]);
    }

    std::printf(
        "The Statistics window of the real program opened on %d ads x %d days (%.1f million\n"
        "rows, made in %.0f s), SQLite, PHP's built-in web server on loopback, xcb; median\n"
        "(fastest to slowest) of %d runs:\n",
        ads, days, double(ads) * days / 1e6, took.count(), runs);
    Row("window open, from the click to its first paint with data", window.ms);
    Row("the three scripted requests (qlspactions.php, signed)", scripted);
    Row("the same sums bare (sums_minimal.php)", bare);
    std::printf("  ratio window open / three scripted requests: ");
    Ratios(window.ms, scripted).Print("%.2f");
    std::printf("\n  ratio three scripted requests / bare sums:   ");
    Ratios(scripted, bare).Print("%.2f");
    std::printf("\n  target: the window opens within %.0f ms: %s\n", kTargetMs,
                window.ms.Median() <= kTargetMs ? "met" : "NOT met");
    Row("peak memory of the program", window.mb, "MB");
    if (window.children.empty()) std::printf("  processes the program started: none\n");
    for (const auto& [name, mb] : window.children)
        std::printf("  the program started %s, peak memory %.1f MB\n", qPrintable(name), mb);
    std::printf("Where the window's time goes, from the click:\n");
    Row("window made and shown", window.shown);
    for (std::size_t i = 0; i < opening.size(); ++i) {
        const std::string before = std::string("the program's own work before ") + opening[i].what;
        const std::string wait = std::string("waiting for ") + opening[i].what;
        const std::string server = std::string("  (the server alone: ") + opening[i].what + ")";
        Row(before.c_str(), window.before[i]);
        Row(wait.c_str(), window.waits[i]);
        Row(server.c_str(), each[i]);
    }
    Row("the program's own work after the last reply until its data is in", window.built);
    Row("from the data in to the window painted", window.afterData);
    if (failures) std::printf("%d requests failed\n", failures);
    return failures ? 1 : 0;
}
