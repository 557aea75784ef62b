#pragma once

#include <QTemporaryDir>
#include <memory>
#include <ostream>
#include <string>

#include "LocalWebServer.h"
#include "PhpWebServer.h"

struct SiteSettings;

enum class Database { SQLite, MariaDB };

// Where a site is served: PHP's built-in web server of its own (http only), or one of the
// web servers owners have, started once for the test program and shared by its sites.
struct Host {
    enum Server { kPhpBuiltIn, kApache, kNginx };
    Server server = kPhpBuiltIn;
    Database database = Database::SQLite;
    bool https = false;

    // Such as "PhpSQLite" or "ApacheMariaDBHttps".
    std::string Name() const;
};

inline void PrintTo(const Host& host, std::ostream* out) { *out << host.Name(); }

// The reference scripts installed in a site folder of their own, over an empty database: a
// fresh SQLite file in a folder outside the site, or the emptied database of the one MariaDB
// server that the test program starts on first use.
//
// On PHP's built-in web server the site is the server's root and PHP shows its own warnings,
// so that any that reaches a reply shows in the test; `phpOptions` go to php as well. On
// Apache or nginx the site is a folder of the shared server's root, given to the server's
// user as an owner does on a host (ShareWithServer, Upload), with PHP's settings as Debian
// ships them.
class AdSite {
  public:
    explicit AdSite(Database database, const QStringList& phpOptions = {});
    explicit AdSite(const Host& host);
    // A site on `server`, which must outlive it.
    AdSite(LocalWebServer& server, Database database);

    // Gives `settings` this site's address and the database values that reach it.
    void Configure(SiteSettings& settings) const;
    // Puts the server settings script the owner's client wrote beside the scripts, as the
    // owner uploads it: written readable by its owner only, as the program writes it, then
    // given to the web server's group to read, since it holds the database password and the
    // owner key.
    void Upload(const std::string& settingsScript) const;
    // The owner's settings for this site with a new owner key, their script uploaded here.
    SiteSettings Uploaded() const;

    std::string Url(const std::string& path = "") const;
    // The path of the site's folder on its host: "" at the root, or "/<folder>".
    const std::string& UrlPath() const { return urlPath_; }
    std::string Path(const std::string& name) const {
        return site_.filePath(QString::fromStdString(name)).toStdString();
    }

    // The web server's error logs, to show with a failure; empty on PHP's built-in server,
    // whose messages go to the test's output.
    std::string ServerLogs() const { return web_ ? web_->Logs() : ""; }

    // Stops the MariaDB server and the shared web servers that were started.
    static void StopServers();

  private:
    AdSite(LocalWebServer* web, Database database, const QStringList& phpOptions);
    // What an owner does so that the web server's user may read the scripts and write where
    // they write.
    void ShareWithServer() const;

    LocalWebServer* web_;
    Database database_;
    // Not a TestDir: the program's own folder is the test's, not the site's.
    QTemporaryDir site_;
    QTemporaryDir data_;
    std::string urlPath_;
    std::unique_ptr<PhpWebServer> server_;
};
