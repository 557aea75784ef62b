/*
 * Prepares a folder holding a PHP site: the server's scripts, the benchmark's minimal scripts, a
 * settings file with a fresh random owner key, and a copy of the actions script without its
 * signature check. Start serves that folder with PHP's built-in web server and waits until it
 * answers. The site must be constructed, then started, before its address is used or its workers
 * are measured. The address depends on the port picked in Start, and the memory and CPU readings
 * walk the server's child processes. Requests signed with the site's own key pass its signature
 * check, which lets the benchmark post as the owner.
 */
#include "PhpSite.h"

#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "LocalPort.h"
#include "OwnerSignature.h"
#include "ProcessMemory.h"
#include "Requests.h"

namespace {

// QFile::copy does not overwrite, so a name already copied keeps its first copy.
void CopyScripts(const QString& from, const QStringList& names, const QString& to) {
    for (const QString& name : QDir(from).entryList(names, QDir::Files))
        QFile::copy(from + "/" + name, to + "/" + name);
}

// The settings file as the owner's client writes it.
void WriteSettings(const std::string& path, const DatabaseSettings& database,
                   const std::string& ownerKey) {
    // Binary mode writes the \r\n line ends exactly as given.
    std::ofstream file(path, std::ios::binary);
    file << "<?php\r\n  $hostname=\"" << database.hostname << "\";\r\n  $database=\""
         << database.database << "\";\r\n  $username=\"" << database.username
         << "\";\r\n  $password=\"" << database.password
         << "\";\r\n  $adswidth=\"300px\";\r\n  $ownerkey=\"" << ownerKey << "\";\r\n?>\r\n";
}

// The actions script without its signature check: the line that verifies the signature gives
// an empty nonce instead, and the line that records the nonce goes; false unless there is
// exactly one of each.
bool WriteUncheckedActions(const QString& from, const QString& to) {
    QFile script(from);
    if (!script.open(QIODevice::ReadOnly)) return false;
    // Split and later joined on '\n', so every untouched line keeps its bytes, a '\r' included.
    QByteArrayList lines = script.readAll().split('\n');
    int verifications = 0;
    for (QByteArray& line : lines) {
        if (!line.contains("qlsp_verify_signature(")) continue;
        // The whole line is replaced, so anything else on it is dropped too.
        line = "    $nonce = '';";
        ++verifications;
    }
    const qsizetype before = lines.size();
    // The size difference counts the lines removed, which must be exactly one.
    lines.removeIf([](const QByteArray& line) { return line.contains("qlsp_use_nonce("); });
    QFile copy(to);
    // Nothing is written unless both counts are exactly one.
    return verifications == 1 && before - lines.size() == 1 && copy.open(QIODevice::WriteOnly) &&
           copy.write(lines.join('\n')) > 0;
}

// Logs the script's name and its run time in nanoseconds to `log`, a line each.
void WriteTimingPrepend(const std::string& path, const std::string& log) {
    // PHP runs this file before every script; its shutdown function appends the script's name and
    // elapsed hrtime nanoseconds. LOCK_EX keeps lines from concurrent workers whole.
    std::ofstream(path) << "<?php\n$qlspBenchStart = hrtime(true);\n"
                           "register_shutdown_function(function () use ($qlspBenchStart) {\n"
                           "    file_put_contents('"
                        << log
                        << "', basename($_SERVER['SCRIPT_NAME']) . ' '\n"
                           "        . (hrtime(true) - $qlspBenchStart) . \"\\n\", "
                           "FILE_APPEND | LOCK_EX);\n"
                           "});\n";
}

}  // namespace

PhpSite::PhpSite(const std::string& folder, const DatabaseSettings& database)
    : folder_(folder), site_(folder + "/site"), ownerKey_(RandomHex(32).toStdString()) {
    const QString site = QString::fromStdString(site_);
    QDir().mkpath(site);
    CopyScripts(SERVER_SCRIPTS, {"*.php"}, site);
    CopyScripts(BENCH_SCRIPTS, {"*_minimal.php"}, site);
    // Records whether the unchecked copy could be made.
    hasUnchecked_ =
        WriteUncheckedActions(site + "/qlspactions.php", site + "/qlspactions_unchecked.php");
    WriteSettings(site_ + "/qlspsettings.php", database, ownerKey_);
}

bool PhpSite::Start() {
    port_ = UnusedLocalPort();
    std::vector<std::string> args{"php", "-S", "127.0.0.1:" + std::to_string(port_), "-t", site_};
    if (timed_) {
        WriteTimingPrepend(folder_ + "/timing.php", folder_ + "/scripts.log");
        // The -d option goes straight after "php", before -S; timing is on only if timed_ was set
        // before Start.
        args.insert(args.begin() + 1, {"-d", "auto_prepend_file=" + folder_ + "/timing.php"});
    }
    // PHP_CLI_SERVER_WORKERS makes the built-in server fork that many workers, the children
    // measured below.
    server_ = std::make_unique<BackgroundProcess>(
        args, std::vector<std::string>{"PHP_CLI_SERVER_WORKERS=" + std::to_string(kWorkers)},
        folder_ + "/server.log");
    Easy easy(curl_easy_init());
    // Up to 100 tries 50 ms apart, about five seconds, stopping early if the process has died. Any
    // successful GET of the actions script counts as ready.
    for (int attempt = 0; server_->Started() && attempt < 100; ++attempt) {
        if (Get(easy.get(), Url("qlspactions.php"))) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool PhpSite::Fill(int ads) const {
    return RunProgram({"php", BENCH_SCRIPTS "/fill_ads.php", site_, std::to_string(ads)},
                      folder_ + "/fill.log");
}

bool PhpSite::FillDays(int ads, int days, const std::string& lastDay) const {
    return RunProgram({"php", BENCH_SCRIPTS "/fill_days.php", site_, std::to_string(ads),
                       std::to_string(days), lastDay},
                      folder_ + "/fill.log");
}

std::optional<std::string> PhpSite::PostSigned(CURL* easy, const std::string& script,
                                               const FormFields& fields) const {
    std::string reply;
    if (!PostSignedInto(easy, script, fields, reply)) return std::nullopt;
    return reply;
}

bool PhpSite::PostSignedInto(CURL* easy, const std::string& script, const FormFields& fields,
                             std::string& reply) const {
    // Each post gets the current time, the current seconds and a fresh nonce, so no two signatures
    // repeat.
    const MultipartForm form = BuildForm(fields, QDateTime::currentDateTime());
    const QByteArray signature =
        OwnerSignature(ownerKey_, QDateTime::currentSecsSinceEpoch(), RandomHex(16), form.body);
    return PostInto(easy, Url(script), form, signature.toStdString(), reply);
}

std::vector<std::pair<std::string, double>> PhpSite::TakeScriptTimes() const {
    const std::string path = folder_ + "/scripts.log";
    std::vector<std::pair<std::string, double>> times;
    std::ifstream log(path);
    std::string script;
    // Each log line is "name nanoseconds", turned into milliseconds: 2500000 becomes 2.5.
    for (double ns = 0; log >> script >> ns;) times.emplace_back(script, ns / 1e6);
    // Truncating the log means the next call returns only the runs made after this one.
    std::ofstream(path, std::ios::trunc);
    return times;
}

double PhpSite::WorkerPeakBytes() const {
    double peak = 0;
    // The largest single worker's peak, not their sum.
    for (const pid_t worker : server_->Children())
        peak = std::max(peak, PeakResidentBytes(std::to_string(worker)));
    return peak;
}

void PhpSite::ResetPeakMemory() const {
    for (const pid_t worker : server_->Children()) ResetPeakResident(std::to_string(worker));
}

double PhpSite::WorkersCpuSeconds() const {
    double seconds = 0;
    for (const pid_t worker : server_->Children()) {
        std::ifstream stat("/proc/" + std::to_string(worker) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The fields after the command's closing parenthesis, from the state (field 3) on:
        // utime and stime are fields 14 and 15.
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        // Skips fields 3 to 13, leaving utime and stime next; rfind is used because the command
        // name may itself contain ')'.
        for (int i = 3; i < 14 && fields >> field; ++i) {
        }
        double user = 0, system = 0;
        fields >> user >> system;
        // Clock ticks to seconds, e.g. 250 ticks at 100 per second is 2.5 s, summed over every
        // worker.
        seconds += (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    return seconds;
}

// Uses the port chosen in Start.
std::string PhpSite::Address() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string PhpSite::Url(const std::string& script) const { return Address() + "/" + script; }
