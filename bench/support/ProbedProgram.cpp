/*
 * Helpers for the benchmarks that time the real program under a preloaded probe. The built program
 * and its two modules are copied into a folder of their own, which may then be given site
 * settings. The copy is started as a fresh process with the probe in LD_PRELOAD, a given HOME, its
 * start time and the path of a report file in its environment. Once it ends, the report's lines
 * are read back. A timeout, a missing report or a first line beginning "error " becomes an error
 * message, which the failing variants print before ending the benchmark.
 */
#include "ProbedProgram.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "MonotonicNs.h"

// QFile::copy does not overwrite, so the folder must not already hold these files; any failed copy
// gives nullopt.
std::optional<QString> PlaceProgram(const QString& folder) {
    // The modules beside the program, where a portable copy has them and the program looks
    // first.
    for (const QString& built : {QStringLiteral(QUILLSPOT_PROGRAM), QStringLiteral(STATS_MODULE),
                                 QStringLiteral(PREVIEW_MODULE)})
        if (!QFile::copy(built, folder + "/" + QFileInfo(built).fileName())) return std::nullopt;
    // The copy's path, not the built one, so the program runs with its modules beside it.
    return folder + "/" + QFileInfo(QStringLiteral(QUILLSPOT_PROGRAM)).fileName();
}

bool HasDisplay(const char* program, const char* arguments) {
    // Only DISPLAY is checked; with it unset, this prints how to rerun under xvfb-run and returns
    // false.
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) return true;
    std::fprintf(stderr,
                 "%s: no display; it times the program on xcb, so run it as\n"
                 "  xvfb-run -a -s \"-screen 0 1920x1080x24\" %s %s\n",
                 QFileInfo(program).fileName().toLocal8Bit().constData(), program, arguments);
    return false;
}

bool WriteSiteSettings(const QString& folder, const std::string& address,
                       const std::string& ownerKey) {
    QFile file(folder + "/qlspsettings.dat");
    // True only if the file opens, at least one byte is written and its permissions end as owner
    // read and write only.
    return file.open(QIODevice::WriteOnly) &&
           file.write(("[Settings]\r\nwebserver=" + address +
                       "\r\nadswidth=300px\r\nownerkey=" + ownerKey + "\r\n")
                          .c_str()) > 0 &&
           file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

std::optional<QStringList> RunProbed(const QString& program, const QString& probe,
                                     const QString& home, const QProcessEnvironment& extra,
                                     int timeoutMs, QString& error) {
    QTemporaryDir reportDir;
    const QString reportPath = reportDir.filePath("report");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // `extra` goes in first, so the HOME, preload and report entries set after it win over any of
    // the same name.
    env.insert(extra);
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("LD_PRELOAD", probe);
    env.insert("PROBE_REPORT", reportPath);
    QProcess child;
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    // Stamped last before start(), so as little of this function's own setup as possible comes
    // after it.
    env.insert("PROBE_START_NS", QString::number(MonotonicNs()));
    child.setProcessEnvironment(env);
    child.start(program, {});
    // A run past timeoutMs is killed and reaped, so no process is left running, and counts as a
    // failure.
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
        error = QStringLiteral("%1 did not report within %2 s").arg(program).arg(timeoutMs / 1000);
        return std::nullopt;
    }
    QFile report(reportPath);
    if (!report.open(QIODevice::ReadOnly)) {
        error = program + " ended without a report";
        return std::nullopt;
    }
    // Empty lines are dropped, so a trailing newline adds no empty entry.
    QStringList lines = QString::fromLocal8Bit(report.readAll()).split('\n', Qt::SkipEmptyParts);
    // Only the first line is checked for an error; later lines pass through as figures.
    if (!lines.isEmpty() && lines.front().startsWith("error ")) {
        error = "the probe: " + lines.front().mid(6);
        return std::nullopt;
    }
    return lines;
}

void Fail(const QString& why) {
    // glibc's short name of this process, so the message names the benchmark that failed.
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, qPrintable(why));
    std::exit(1);
}

QStringList RunProbedOrFail(const QString& program, const QString& probe, const QString& home,
                            const QProcessEnvironment& extra, int timeoutMs) {
    QString error;
    const std::optional<QStringList> lines =
        RunProbed(program, probe, home, extra, timeoutMs, error);
    if (!lines) Fail(error);
    return *lines;
}

// Holds just the platform and the one variable; RunProbed lays these over the system environment.
QProcessEnvironment OnXcbWith(const QString& name, const QString& value) {
    QProcessEnvironment env;
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert(name, value);
    return env;
}
