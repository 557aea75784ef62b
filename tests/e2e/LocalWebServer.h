#pragma once

#include <sys/types.h>

#include <QProcess>
#include <QTemporaryDir>
#include <string>

// The web servers owners have: Apache with PHP as its module, or nginx with PHP-FPM.
enum class WebServer { Apache, Nginx };

// One of them on a free port of 127.0.0.1, with its own config, pid files and logs, serving
// the web root Root() (https with a certificate the test authority signed; its PHP trusts
// that authority, as a host's PHP trusts the machine's store). Started by
// scripts/local-apache.sh or scripts/local-nginx.sh, which show the server's error log when
// the start fails; as root it runs as www-data. It stops when destroyed, and by itself when
// the test program ends any other way.
class LocalWebServer {
  public:
    LocalWebServer(WebServer server, bool https);
    ~LocalWebServer();
    LocalWebServer(const LocalWebServer&) = delete;
    LocalWebServer& operator=(const LocalWebServer&) = delete;

    bool Started() const { return started_; }
    // "http://127.0.0.1:<port>" (or https) followed by `path`.
    std::string Url(const std::string& path = "") const;
    // The folder served at the address's root; the server's user may read it.
    std::string Root() const;
    // The folder of the server's config, pid files and logs.
    std::string Dir() const;

    // What the server and its PHP logged: their error logs, joined.
    std::string Logs() const;

    // Starts stopping the server, so that several stop at once; the destructor waits.
    void BeginStop();

  private:
    WebServer server_;
    bool https_;
    int port_;
    QTemporaryDir base_;
    bool started_ = false;
    QProcess stopper_;
};

// The group of the user the web servers run as: www-data for root, the user's own otherwise.
gid_t WebServerGroup();

// The test authority's certificate, which signs every https server's certificate.
std::string TestAuthorityFile();
