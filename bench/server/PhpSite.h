#pragma once

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FormPost.h"
#include "Processes.h"

// What qlspsettings.php holds for the database: $hostname is "sqlite:" and the database
// file's path, or a MySQL host with its port.
struct DatabaseSettings {
    std::string hostname;
    std::string database = "qlsp";
    std::string username = "qlsp";
    std::string password = "qlsp";
};

// A folder holding the server's scripts, this benchmark's baselines and the settings for one
// database with an owner key of its own, served by PHP's built-in web server on a port of its
// own with as many workers as the most clients the benchmark sends at once. One baseline,
// qlspactions_unchecked.php, is made from the actions script itself by taking out its
// signature check: the line that verifies the signature and the one that records its nonce.
class PhpSite {
  public:
    static constexpr int kWorkers = 8;

    // Makes the site under `folder`; its server's log goes there too.
    PhpSite(const std::string& folder, const DatabaseSettings& database);

    // Has every script the server runs log its own time, from its first line to its end as
    // PHP's clock sees it (an auto_prepend_file's shutdown function), for TakeScriptTimes();
    // called before Start().
    void TimeScripts() { timed_ = true; }
    // Starts serving and waits until the server answers; false if it does not.
    bool Start();
    // The scripts run since the last call, in their order: each one's name and milliseconds.
    std::vector<std::pair<std::string, double>> TakeScriptTimes() const;
    // Adds `ads` ads to the database through the site's own settings and schema.
    bool Fill(int ads) const;
    // Gives each of the ads 1 to `ads` a row of counts on every one of the `days` days that
    // end on `lastDay` (YYYY-MM-DD), made by the database in bulk.
    bool FillDays(int ads, int days, const std::string& lastDay) const;
    // `fields` posted to `script` as the owner's client posts them: signed with the site's
    // key, at the time of sending, with a fresh nonce.
    std::optional<std::string> PostSigned(CURL* easy, const std::string& script,
                                          const FormFields& fields) const;
    // As PostSigned, into `reply`, whose reserved capacity is kept; false unless answered 200.
    bool PostSignedInto(CURL* easy, const std::string& script, const FormFields& fields,
                        std::string& reply) const;
    // The peak resident memory of the web server's busiest worker since ResetPeakMemory().
    double WorkerPeakBytes() const;
    void ResetPeakMemory() const;
    // The processor time, user and system, that the web server's workers have used so far.
    double WorkersCpuSeconds() const;
    // The site's address, as the owner enters it in Settings.
    std::string Address() const;
    std::string Url(const std::string& script) const;
    const std::string& OwnerKey() const { return ownerKey_; }
    // False when the actions script has no single line that calls the check.
    bool HasUncheckedActions() const { return hasUnchecked_; }

  private:
    std::string folder_;
    std::string site_;
    std::string ownerKey_;
    bool hasUnchecked_ = false;
    bool timed_ = false;
    int port_ = 0;
    std::unique_ptr<BackgroundProcess> server_;
};
