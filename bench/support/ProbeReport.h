#pragma once

// What a probe preloaded into a program by a benchmark (see ProbedProgram.h) reports: lines
// of figures in the file $PROBE_REPORT, after which it ends the program.
#include <QByteArray>
#include <QFile>
#include <cstdlib>

// Nanoseconds as milliseconds, in a report's text.
inline QByteArray Ms(long long ns) { return QByteArray::number(double(ns) / 1e6, 'f', 3); }

// Writes `lines` to the report and ends the process at once: ended here, the program leaves
// nothing behind that the next run would find.
[[noreturn]] inline void ReportAndExit(const QByteArray& lines) {
    QFile report(qEnvironmentVariable("PROBE_REPORT"));
    if (report.open(QIODevice::WriteOnly)) report.write(lines);
    report.close();
    std::_Exit(0);
}
