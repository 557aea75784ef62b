#pragma once

#include <QProcessEnvironment>
#include <QStringList>
#include <optional>
#include <string>

// The built program copied, with its modules, into `folder`, which is then its program folder
// as a portable copy's is; the copy's path, or nullopt when a file cannot be copied.
std::optional<QString> PlaceProgram(const QString& folder);

// False, having said how to run `program` under a virtual display, when there is no display:
// the benchmarks time the program on xcb, as its users see it. `arguments` are the usage's.
bool HasDisplay(const char* program, const char* arguments);

// The program's site settings in `folder`, as Settings writes them: the site's address and its
// owner key; false when the file cannot be written.
bool WriteSiteSettings(const QString& folder, const std::string& address,
                       const std::string& ownerKey);

// Runs `program` once as a fresh process, with its home in `home`, `extra` added to its
// environment and the probe library `probe` preloaded, which reports to the file named by
// $PROBE_REPORT (ProbeReport.h) and may read the monotonic clock just before the start in
// $PROBE_START_NS. The report's lines; nullopt, with `error` set, when the program does not
// end within `timeoutMs`, ends without a report, or the probe reports "error <why>" instead.
std::optional<QStringList> RunProbed(const QString& program, const QString& probe,
                                     const QString& home, const QProcessEnvironment& extra,
                                     int timeoutMs, QString& error);

// Ends the benchmark, saying why after its own name.
[[noreturn]] void Fail(const QString& why);

// RunProbed's report, or the end of the benchmark with RunProbed's error.
QStringList RunProbedOrFail(const QString& program, const QString& probe, const QString& home,
                            const QProcessEnvironment& extra, int timeoutMs);

// The program on xcb, as its users see it, with `name` set to `value` for its probe.
QProcessEnvironment OnXcbWith(const QString& name, const QString& value);
