#pragma once

// What a probe preloaded into a program by a benchmark (see ProbedProgram.h) reports: lines
// of figures in the file $PROBE_REPORT, after which it ends the program.
#include <sys/resource.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>

// The peak resident memory of the whole process so far, in kilobytes.
inline long long PeakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Nanoseconds as milliseconds, in a report's text.
inline QByteArray Ms(long long ns) { return QByteArray::number(double(ns) / 1e6, 'f', 3); }

// Writes `lines` to the report and ends the process at once: ended here, the program leaves
// nothing behind that the next run would find.
[[noreturn]] inline void ReportAndExit(const QByteArray& lines) {
    QFile report(qEnvironmentVariable("PROBE_REPORT"));
    if (report.open(QIODevice::WriteOnly)) report.write(lines);
    report.close();
    _exit(0);
}
