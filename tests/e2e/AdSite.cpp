#include "AdSite.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <map>

#include "LocalPort.h"
#include "OwnerKey.h"
#include "Protocol.h"
#include "ServerScript.h"
#include "SiteSettings.h"

namespace {

struct MariaDB {
    QTemporaryDir dir;
    int port = UnusedLocalPort();
};
std::unique_ptr<MariaDB> server;

// The shared web servers, by server and https.
std::map<std::pair<Host::Server, bool>, std::unique_ptr<LocalWebServer>> webServers;

bool Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// The server is started once for the whole test program: it takes seconds, an empty
// database a moment.
void EmptyMariaDB() {
    if (!server) {
        server = std::make_unique<MariaDB>();
        ASSERT_TRUE(
            Run(LOCAL_MARIADB, {"start", server->dir.path(), QString::number(server->port)}));
    }
    ASSERT_TRUE(Run("mariadb", {"--no-defaults", "--socket=" + server->dir.path() + "/mariadb.sock",
                                "-uroot", "-e", "DROP DATABASE qlsp; CREATE DATABASE qlsp;"}));
}

// Started on first use; a server that failed to start is not tried again, and every site on
// it fails at once.
LocalWebServer* SharedWebServer(const Host& host) {
    if (host.server == Host::kPhpBuiltIn) return nullptr;
    auto& running = webServers[{host.server, host.https}];
    if (!running)
        running = std::make_unique<LocalWebServer>(
            host.server == Host::kApache ? WebServer::Apache : WebServer::Nginx, host.https);
    return running.get();
}

QString SiteTemplate(const LocalWebServer* web) {
    return (web ? QString::fromStdString(web->Root()) : QDir::tempPath()) + "/site-XXXXXX";
}

using Mode = QFileDevice::Permissions;
constexpr Mode kOwnerAll = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr Mode kGroupAll = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup;
constexpr Mode kOtherSearch = QFileDevice::ReadOther | QFileDevice::ExeOther;
constexpr Mode kReadable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ReadGroup | QFileDevice::ReadOther;

// Gives `path` to the web server's group with `mode`.
void Grant(const QString& path, Mode mode) {
    EXPECT_EQ(chown(path.toLocal8Bit().constData(), static_cast<uid_t>(-1), WebServerGroup()), 0)
        << path.toStdString();
    EXPECT_TRUE(QFile::setPermissions(path, mode)) << path.toStdString();
}

}  // namespace

std::string Host::Name() const {
    const char* names[] = {"Php", "Apache", "Nginx"};
    return names[server] + std::string(database == Database::SQLite ? "SQLite" : "MariaDB") +
           (https ? "Https" : "");
}

AdSite::AdSite(Database database, const QStringList& phpOptions)
    : AdSite(nullptr, database, phpOptions) {}

AdSite::AdSite(const Host& host) : AdSite(SharedWebServer(host), host.database, {}) {}

AdSite::AdSite(LocalWebServer& server, Database database) : AdSite(&server, database, {}) {}

AdSite::AdSite(LocalWebServer* web, Database database, const QStringList& phpOptions)
    : web_(web), database_(database), site_(SiteTemplate(web)) {
    const QDir scripts(QUILLSPOT_SERVER_DIR);
    for (const QString& name : scripts.entryList({"*.php"}, QDir::Files))
        QFile::copy(scripts.filePath(name), site_.filePath(name));
    QDir(site_.path()).mkpath("Pictures");
    ShareWithServer();
    if (database_ == Database::MariaDB) EmptyMariaDB();
    if (web_) {
        EXPECT_TRUE(web_->Started()) << "the web server did not start";
        urlPath_ = "/" + QFileInfo(site_.path()).fileName().toStdString();
        return;
    }
    // PHP's web server keeps compiled scripts, the settings too, for up to two seconds
    // unchecked: a test's new settings must count at once. Its workers answer the owner's
    // page and the requests the page makes of the scripts, ten visitors at a time.
    const QStringList options = {"-d", "display_errors=1",         "-d", "display_startup_errors=1",
                                 "-d", "opcache.revalidate_freq=0"};
    server_ = std::make_unique<PhpWebServer>(site_.path().toStdString(), options + phpOptions, 12);
}

// The site's folder and scripts are readable by everyone, as on a host (the temporary
// folder's 0700 would hide them); Pictures/ and the SQLite database's folder belong to the
// web server's group, which may write there; the database's folder is closed to others.
void AdSite::ShareWithServer() const {
    EXPECT_TRUE(QFile::setPermissions(
        site_.path(), kOwnerAll | kOtherSearch | QFileDevice::ReadGroup | QFileDevice::ExeGroup));
    for (const QString& name : QDir(site_.path()).entryList({"*.php"}, QDir::Files))
        EXPECT_TRUE(QFile::setPermissions(site_.filePath(name), kReadable));
    Grant(site_.filePath("Pictures"), kOwnerAll | kGroupAll | kOtherSearch);
    Grant(data_.path(), kOwnerAll | kGroupAll);
}

std::string AdSite::Url(const std::string& path) const {
    return web_ ? web_->Url(urlPath_ + path) : server_->Url(path);
}

void AdSite::Configure(SiteSettings& settings) const {
    settings.webserver = Url();
    if (database_ == Database::SQLite) {
        settings.dbhostname = "sqlite:" + data_.filePath("ads.sqlite").toStdString();
        return;
    }
    settings.dbhostname = "127.0.0.1:" + std::to_string(server->port);
    settings.dbdatabase = settings.dbusername = settings.dbpassword = "qlsp";
}

void AdSite::Upload(const std::string& settingsScript) const {
    const QString path = site_.filePath("qlspsettings.php");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    file.write(settingsScript.data(), static_cast<qint64>(settingsScript.size()));
    file.close();
    Grant(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
}

SiteSettings AdSite::Uploaded() const {
    SiteSettings settings;
    Configure(settings);
    settings.actionsscript = protocol::kActionsScript;
    settings.ownerkey = NewOwnerKey();
    Upload(ServerSettingsScript(settings));
    return settings;
}

void AdSite::StopServers() {
    for (auto& [key, running] : webServers) running->BeginStop();
    webServers.clear();
    if (server) Run(LOCAL_MARIADB, {"stop", server->dir.path()});
    server.reset();
}
