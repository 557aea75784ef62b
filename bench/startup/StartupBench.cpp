// Times the real program, started as a user starts it, from the process's start to its main
// window's first paint, with the whole process's peak memory then, beside a separate minimal
// Qt Widgets program; a preloaded probe reports both alike. The runs alternate between them,
// as fresh processes. It draws on xcb when there is a display (run it under xvfb-run where
// there is none), and offscreen otherwise, saying which.
//
// Usage: startup_bench [runs]
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "FullProfile.h"
#include "ProbedProgram.h"
#include "Stats.h"

namespace {

struct Figures {
    Stats ms, mb, resident, laterPeak, laterResident;
    QStringList libraries;  // of the last run
};

// One fresh process of `program`, with its home in `home`; adds its figures.
void RunOnce(const QString& program, const QString& home, const QString& platform,
             Figures& figures) {
    QProcessEnvironment env;
    env.insert("QT_QPA_PLATFORM", platform);
    QString error;
    std::optional<QStringList> lines =
        RunProbed(program, QStringLiteral(FIRST_PAINT_PROBE), home, env, 60000, error);
    if (!lines) Fail(error);
    const QStringList first = lines->isEmpty() ? QStringList() : lines->takeFirst().split(' ');
    const QStringList later = lines->isEmpty() ? QStringList() : lines->takeFirst().split(' ');
    if (first.size() != 3 || later.size() != 3 || later[0] != "later")
        Fail(program + " reported nothing");
    figures.ms.values.push_back(first[0].toDouble());
    figures.mb.values.push_back(first[1].toDouble() / 1024.0);
    figures.resident.values.push_back(first[2].toDouble() / 1024.0);
    figures.laterPeak.values.push_back(later[1].toDouble() / 1024.0);
    figures.laterResident.values.push_back(later[2].toDouble() / 1024.0);
    figures.libraries = *lines;
}

// A copy of the program in a folder of its own, which is then its program folder: no site
// settings there, so it sends no request, and the folder takes a brand profile when given.
QString ProgramIn(const QTemporaryDir& dir) {
    const std::optional<QString> copy = PlaceProgram(dir.path());
    if (!copy) Fail("cannot copy the program");
    return *copy;
}

// The libraries the drivers of GL (and the compiler of the software one) or the web engine
// would bring in: none of them belongs in the start-up.
bool IsHeavy(const QString& library) {
    for (const char* part : {"_dri", "LLVM", "gallium", "GLX_mesa", "libGL.so", "WebEngine"})
        if (library.contains(QLatin1String(part))) return true;
    return false;
}

void PrintRow(const char* name, const Figures& f) {
    std::printf("%-26s first paint ", name);
    f.ms.Print("%.1f");
    std::printf(" ms\n%-26s   memory at the first paint: peak ", "");
    f.mb.Print("%.1f");
    std::printf(", in use ");
    f.resident.Print("%.1f");
    std::printf(" MB\n%-26s   one second later:          peak ", "");
    f.laterPeak.Print("%.1f");
    std::printf(", in use ");
    f.laterResident.Print("%.1f");
    std::printf(" MB\n");
}

// The program's memory over the minimal program's, medians.
void PrintMemoryOver(const Figures& program, const Figures& minimal) {
    std::printf(
        "quillspot's memory over the minimal program's (target <= +10 MB):\n"
        "  at the first paint: peak %+.1f MB, in use %+.1f MB\n"
        "  one second later:   peak %+.1f MB, in use %+.1f MB\n",
        program.mb.Median() - minimal.mb.Median(),
        program.resident.Median() - minimal.resident.Median(),
        program.laterPeak.Median() - minimal.laterPeak.Median(),
        program.laterResident.Median() - minimal.laterResident.Median());
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    QCoreApplication app(argc, argv);
    QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platform.isEmpty()) platform = qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb";
    const QString minimal = QStringLiteral(MINIMAL_WINDOW);
    QTemporaryDir home, plainDir, brandDir;
    const QString plain = ProgramIn(plainDir);
    const QString branded = ProgramIn(brandDir);
    WriteFullProfile(brandDir.path().toStdString());

    Figures warm, bare, main, brand;
    // Warms the file cache for all.
    RunOnce(minimal, home.path(), platform, warm);
    RunOnce(plain, home.path(), platform, warm);
    RunOnce(branded, home.path(), platform, warm);
    for (int i = 0; i < runs; ++i) {
        RunOnce(minimal, home.path(), platform, bare);
        RunOnce(plain, home.path(), platform, main);
        RunOnce(branded, home.path(), platform, brand);
    }

    std::printf("platform %s, median (fastest to slowest) of %d runs\n", qPrintable(platform),
                runs);
    PrintRow("minimal Qt program", bare);
    PrintRow("quillspot", main);
    PrintRow("quillspot, full brand", brand);
    std::printf("quillspot: time ratio %.2f (target <= 1.50)\n",
                main.ms.Median() / bare.ms.Median());
    PrintMemoryOver(main, bare);
    std::printf("full brand: %.1f ms over 1.5 times the minimal program (target <= 50)\n",
                brand.ms.Median() - 1.5 * bare.ms.Median());
    QStringList heavy;
    std::printf("libraries quillspot maps at its first paint that the minimal program does not:\n");
    for (const QString& library : main.libraries) {
        if (IsHeavy(library)) heavy << library;
        if (!bare.libraries.contains(library)) std::printf("  %s\n", qPrintable(library));
    }
    std::printf(
        "GL driver, LLVM or web engine libraries at quillspot's first paint (target: none): %s\n",
        heavy.isEmpty() ? "none" : qPrintable(heavy.join(", ")));
    return 0;
}
