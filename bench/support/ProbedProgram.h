#pragma once

#include <QProcessEnvironment>
#include <QStringList>
#include <optional>

// The built program copied, with its modules, into `folder`, which is then its program folder
// as a portable copy's is; the copy's path, or nullopt when a file cannot be copied.
std::optional<QString> PlaceProgram(const QString& folder);

// Runs `program` once as a fresh process, with its home in `home`, `extra` added to its
// environment and the probe library `probe` preloaded, which reports to the file named by
// $PROBE_REPORT (ProbeReport.h) and may read the monotonic clock just before the start in
// $PROBE_START_NS. The report's lines; nullopt, with `error` set, when the program does not
// end within `timeoutMs` or ends without a report.
std::optional<QStringList> RunProbed(const QString& program, const QString& probe,
                                     const QString& home, const QProcessEnvironment& extra,
                                     int timeoutMs, QString& error);
