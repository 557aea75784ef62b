// The real program's Preview Picture Ad, as the owner opens it: the built `quillspot`, placed
// with its site settings in a program folder of its own and started as a process on xcb,
// against the server's scripts on PHP's built-in web server over loopback, on an SQLite site
// of a few ads. A probe preloaded into the program (preview_probe) waits for the list the
// program loads at start-up, selects the first ad, clicks Preview Picture Ad and reports the
// time from the click to the web engine's loadFinished for the ad's page (qlspshow.php), and
// the memory of the program and of every process it started (the web engine's helpers).
// Beside each start, in the same run, the baseline (preview_minimal, a button that opens a
// QWebEngineView on the same address, drawn the same way) is clicked and measured by the
// same probe. Each start is a fresh process, since only the first preview loads the engine.
//
// Usage: xvfb-run -a -s "-screen 0 1920x1080x24" preview_bench [runs]   (5 by default)
#include <curl/curl.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "PhpSite.h"
#include "ProbedProgram.h"
#include "Stats.h"

namespace {

constexpr int kAds = 10;
constexpr int kProgramTimeoutMs = 120000;
constexpr double kTargetRatio = 1.2;

// What the probe reported over the runs: milliseconds, MB, and the processes started.
struct Figures {
    Stats ms, shown, selfPeak, selfResident, children, childrenPeak, childrenResident, totalPeak,
        totalResident;
    QString url;  // of the last run
};

double Mb(const QString& kb) { return kb.toDouble() / 1024; }

// One start of `program` to its preview's page loaded; adds the figures.
void PreviewOnce(const QString& program, const QString& home, const QProcessEnvironment& env,
                 Figures& figures) {
    const QStringList lines =
        RunProbedOrFail(program, QStringLiteral(PREVIEW_PROBE), home, env, kProgramTimeoutMs);
    const QStringList first = lines.value(0).split(' ');
    const QStringList shown = lines.value(2).split(' ');
    const QStringList self = lines.value(3).split(' '), children = lines.value(4).split(' ');
    if (lines.size() != 5 || first.size() != 2 || !lines.at(1).startsWith("url ") ||
        shown.size() != 2 || self.size() != 3 || children.size() != 4)
        Fail("the probe's report is incomplete: " + lines.join(" / "));
    if (first[1] != "1") Fail(program + " did not load " + lines.at(1).mid(4));
    figures.url = lines.at(1).mid(4);
    figures.ms.values.push_back(first[0].toDouble());
    figures.shown.values.push_back(shown[1].toDouble());
    figures.selfPeak.values.push_back(Mb(self[1]));
    figures.selfResident.values.push_back(Mb(self[2]));
    figures.children.values.push_back(children[1].toDouble());
    figures.childrenPeak.values.push_back(Mb(children[2]));
    figures.childrenResident.values.push_back(Mb(children[3]));
    figures.totalPeak.values.push_back(Mb(self[1]) + Mb(children[2]));
    figures.totalResident.values.push_back(Mb(self[2]) + Mb(children[3]));
}

void Row(const char* what, const Stats& stats, const char* unit) {
    std::printf("  %-58s ", what);
    stats.Print("%.1f");
    std::printf(" %s\n", unit);
}

void Print(const char* name, const Figures& f) {
    std::printf("%s:\n", name);
    Row("the click to the page's loadFinished", f.ms, "ms");
    Row("  the click to the web engine's view shown", f.shown, "ms");
    Row("the process's own peak memory", f.selfPeak, "MB");
    Row("the process's own memory in use", f.selfResident, "MB");
    Row("processes it started (the web engine's), with theirs", f.children, "");
    Row("their peaks, summed", f.childrenPeak, "MB");
    Row("their memory in use, summed", f.childrenResident, "MB");
    Row("all its processes: peaks summed", f.totalPeak, "MB");
    Row("all its processes: memory in use", f.totalResident, "MB");
}

void PrintRatio(const char* what, const Stats& program, const Stats& minimal) {
    std::printf("  ratio %-40s ", what);
    const Stats ratios = Ratios(program, minimal);
    ratios.Print("%.2f");
    std::printf(" (target within %.1f)\n", kTargetRatio);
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
    if (!site.Fill(kAds)) Fail("the site's ads could not be made (see fill.log)");
    if (!site.Start()) Fail("PHP's web server did not start");
    const std::optional<QString> program = PlaceProgram(programFolder.path());
    if (!program) Fail("cannot copy the program");
    if (!WriteSiteSettings(programFolder.path(), site.Address(), site.OwnerKey()))
        Fail("cannot write the program's settings");

    QProcessEnvironment programEnv, minimalEnv;
    programEnv.insert("QT_QPA_PLATFORM", "xcb");
    programEnv.insert("PREVIEW_PROBE_ADS", QString::number(kAds));
    minimalEnv.insert("QT_QPA_PLATFORM", "xcb");
    const QString minimal = QStringLiteral(MINIMAL_PREVIEW);
    // A first start of each warms the caches; the program's names the page the baseline opens.
    Figures warm, quillspot, bare;
    PreviewOnce(*program, home.path(), programEnv, warm);
    minimalEnv.insert("PREVIEW_ADDRESS", warm.url);
    PreviewOnce(minimal, home.path(), minimalEnv, warm);
    for (int run = 0; run < runs; ++run) {
        PreviewOnce(minimal, home.path(), minimalEnv, bare);
        PreviewOnce(*program, home.path(), programEnv, quillspot);
    }
    if (quillspot.url != bare.url) Fail("the program and the baseline loaded other pages");

    std::printf(
        "Preview Picture Ad in the real program and in a minimal web engine program, on\n"
        "%s (PHP's built-in web server, SQLite), xcb;\nmedian (fastest to slowest) of "
        "%d runs:\n",
        qPrintable(quillspot.url), runs);
    Print("quillspot", quillspot);
    Print("minimal QWebEngineView program", bare);
    std::printf("quillspot / minimal:\n");
    PrintRatio("time to loadFinished", quillspot.ms, bare.ms);
    PrintRatio("memory, all processes' peaks summed", quillspot.totalPeak, bare.totalPeak);
    PrintRatio("memory, all processes in use", quillspot.totalResident, bare.totalResident);
    return 0;
}
