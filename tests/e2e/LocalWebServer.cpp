/*
 * Starts Apache or nginx on a free local port by running a start script, optionally serving https
 * with a site certificate signed by the shared test authority. It passes that authority and this
 * process's id to the script. Stopping runs the same script with "stop" as a second process, which
 * BeginStop launches and the destructor waits for.
 */
#include "LocalWebServer.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <memory>

#include "LocalPort.h"
#include "TestCertificates.h"

namespace {

// Built once, on the first call, so every server in the program shares one authority and one site
// certificate.
const TestCertificates& Certificates() {
    static const auto certificates = std::make_unique<TestCertificates>();
    return *certificates;
}

// Mode 0755: the owner keeps full rights, and group and others may list and enter.
const QFileDevice::Permissions kSearchable =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

}  // namespace

LocalWebServer::LocalWebServer(WebServer server, bool https)
    : server_(server), https_(https), port_(UnusedLocalPort()) {
    // The server's user must reach the web root and the PHP-FPM socket through this folder,
    // which a temporary folder's mode 0700 would hide.
    QFile::setPermissions(base_.path(), kSearchable);
    QDir(base_.path()).mkdir("www");
    QFile::setPermissions(QString::fromStdString(Root()), kSearchable);
    QStringList arguments = {"start", QString::fromStdString(Dir()), QString::number(port_),
                             QString::fromStdString(Root())};
    if (https_) {
        const CertificateFiles& site = Certificates().Site();
        arguments << "--https" << QString::fromStdString(site.certificate)
                  << QString::fromStdString(site.key);
    }
    arguments << "--trust" << QString::fromStdString(Certificates().AuthorityFile())
              << "--stop-with" << QString::number(getpid());
    QProcess start;
    start.setProcessChannelMode(QProcess::ForwardedChannels);
    start.start(server_ == WebServer::Apache ? LOCAL_APACHE : LOCAL_NGINX, arguments);
    // Counts as started only if the script ends normally with exit code 0 within 30 s; a timeout
    // or crash leaves started_ false.
    started_ = start.waitForFinished(30000) && start.exitStatus() == QProcess::NormalExit &&
               start.exitCode() == 0;
    EXPECT_TRUE(started_) << (server_ == WebServer::Apache ? "Apache" : "nginx")
                          << " did not start; its log is above";
}

LocalWebServer::~LocalWebServer() {
    BeginStop();
    stopper_.waitForFinished(30000);
}

void LocalWebServer::BeginStop() {
    // Clearing started_ makes later calls return here, so "stop" runs at most once, and never for
    // a server that failed to start.
    if (stopper_.state() != QProcess::NotRunning || !started_) return;
    started_ = false;
    stopper_.setProcessChannelMode(QProcess::ForwardedChannels);
    stopper_.start(server_ == WebServer::Apache ? LOCAL_APACHE : LOCAL_NGINX,
                   {"stop", QString::fromStdString(Dir())});
}

std::string LocalWebServer::Url(const std::string& path) const {
    return (https_ ? "https" : "http") + std::string("://127.0.0.1:") + std::to_string(port_) +
           path;
}

std::string LocalWebServer::Root() const { return base_.filePath("www").toStdString(); }

std::string LocalWebServer::Dir() const { return base_.filePath("server").toStdString(); }

std::string LocalWebServer::Logs() const {
    std::string logs;
    for (const char* name : {"/error.log", "/php-fpm.log"}) {
        QFile log(QString::fromStdString(Dir() + name));
        // A log that cannot be opened is skipped; each one found is prefixed with its file name.
        if (log.open(QIODevice::ReadOnly)) logs += name + (":\n" + log.readAll().toStdString());
    }
    return logs;
}

gid_t WebServerGroup() {
    if (getuid() != 0) return getgid();
    const group* www = getgrnam("www-data");
    // Falls back to group 0 when www-data does not exist.
    return www ? www->gr_gid : 0;
}

std::string TestAuthorityFile() { return Certificates().AuthorityFile(); }
