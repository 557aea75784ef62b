// The page code for pages on the scripts' own server: a page that includes the scripts shows
// the ads in turn, counts them and links them as the display script does, without a request
// of its own; and whatever keeps it from an ad, the page still comes whole.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "AdService.h"
#include "AdSite.h"
#include "HttpClient.h"
#include "OwnerKey.h"
#include "PageSnippets.h"
#include "Php.h"
#include "PhpWebServer.h"
#include "Protocol.h"
#include "ServerScript.h"
#include "SiteSettings.h"
#include "TestPictures.h"

namespace {

struct Visit {
    std::string headers;
    std::string body;
};

// `count` visits of `url` by one visitor, who sends back the cookies it was given.
std::vector<Visit> Visits(const std::string& url, int count) {
    const std::string printed =
        RunPhp({"-d", "extension=curl", "-r",
                "$c = curl_init($argv[1]); curl_setopt_array($c, [CURLOPT_RETURNTRANSFER => true, "
                "CURLOPT_HEADER => true, CURLOPT_COOKIEFILE => '', CURLOPT_TIMEOUT => 20]);"
                "for ($i = 0; $i < (int)$argv[2]; ++$i) echo curl_exec($c), \"\\0\";",
                QString::fromStdString(url), QString::number(count)});
    std::vector<Visit> visits;
    for (size_t start = 0, end; (end = printed.find('\0', start)) != std::string::npos;
         start = end + 1) {
        const std::string answer = printed.substr(start, end - start);
        const size_t split = answer.find("\r\n\r\n");
        visits.push_back({answer.substr(0, split), answer.substr(split + 4)});
    }
    EXPECT_EQ(visits.size(), size_t(count)) << printed;
    return visits;
}

class PageCode : public ::testing::Test {
  protected:
    PageCode() {
        site.Configure(settings);
        settings.actionsscript = protocol::kActionsScript;
        settings.adswidth = "320px";
        settings.ownerkey = NewOwnerKey();
        site.Upload(ServerSettingsScript(settings));
        // The host's document root holds the scripts in the folder "my ads".
        EXPECT_TRUE(QFile::link(QString::fromStdString(site.Path("")), root.filePath("my ads")));
        service.SetSite(SiteAccessOf(settings));
        client.SetReadTimeout(30000);
    }
    // The owner's page.php with the snippets for `siteUrl` around "<p>My page</p>", after
    // `before`.
    void WritePage(const std::string& siteUrl, const std::string& before = "") const {
        QFile page(root.filePath("page.php"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write(QByteArray::fromStdString(before + IncludeHeaderSnippet(siteUrl) +
                                             "<p>My page</p>" + IncludeDisplaySnippet(siteUrl) +
                                             "<p>End</p>"));
    }
    std::string Log() const {
        QFile log(root.filePath("error.log"));
        return log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : "";
    }

    AdSite site{Database::SQLite};
    SiteSettings settings;
    HttpClient client;
    AdService service{client};
    QTemporaryDir root;
    // PHP as a host runs it: warnings shown in the page, where the test sees them, and sent
    // headers as soon as there is output.
    PhpWebServer host{root.path().toStdString(),
                      {"-d", "display_errors=1", "-d", "output_buffering=0", "-d",
                       "error_log=" + root.filePath("error.log")}};
    const std::string siteUrl = host.Url("/my%20ads");
};

TEST_F(PageCode, APageOnTheScriptsServerShowsTheAdsInTurnAndCountsThem) {
    ASSERT_EQ(service.UploadPicture("one.png", PictureBytes("PNG", 8, 8), false).outcome,
              AdService::Upload::kDone);
    const auto ad = [](const std::string& title, const char* enable) {
        return AdRecord{"",  title, "Sub", "http://example.com/" + title, "Text", "one.png",
                        "0", "0",   enable};
    };
    for (const auto& [title, enable] : {std::pair{"One", "1"}, {"Hidden", "0"}, {"Three", "1"}})
        ASSERT_EQ(service.AddAd(ad(title, enable)), AdService::kDone);
    WritePage(siteUrl);

    const std::vector<Visit> visits = Visits(host.Url("/page.php"), 3);
    ASSERT_EQ(visits.size(), 3u);
    for (const auto& [visit, id] : {std::pair{0, "1"}, {1, "3"}, {2, "1"}}) {
        SCOPED_TRACE(visit);
        // The display script of the same folder gives the same fragment, links and all.
        const std::vector<Visit> shown = Visits(siteUrl + "/qlspshow.php?ad_id=" + id, 1);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(visits[visit].body, "<p>My page</p>" + shown[0].body + "<p>End</p>");
        EXPECT_NE(visits[visit].headers.find(std::string("Set-Cookie: lastadid=") + id + ";"),
                  std::string::npos)
            << visits[visit].headers;
    }
    EXPECT_NE(visits[0].body.find("src=\"/my%20ads/Pictures/one.png\""), std::string::npos);
    EXPECT_NE(visits[0].body.find("href=\"/my%20ads/qlspclick.php?ad_id=1\""), std::string::npos);
    for (const auto& [id, counts] : {std::pair{"1", "\"2\",\"0\",\"1\""},
                                     {"2", "\"0\",\"0\",\"0\""},
                                     {"3", "\"1\",\"0\",\"1\""}}) {
        std::string record;
        ASSERT_TRUE(service.FetchAd(id, record));
        EXPECT_TRUE(record.ends_with(counts)) << record;
    }
    EXPECT_EQ(Log(), "");
}

TEST_F(PageCode, APageWithoutItsAdStillComesWholeAndTheLogSaysWhy) {
    ASSERT_EQ(service.AddAd({"", "One", "", "", "", "", "0", "0", "1"}), AdService::kDone);
    SiteSettings unreachable = settings;
    unreachable.dbhostname = "sqlite:" + root.filePath("no such folder/ads.sqlite").toStdString();
    const struct {
        const char* what;
        std::function<void()> change;
        std::string before;  // output of the page before the snippets
        bool ad;
        std::string logged;
    } cases[] = {
        {"no settings",
         [&] { QFile::remove(QString::fromStdString(site.Path("qlspsettings.php"))); }, "", false,
         "qlsp: no ad on this page: NO SETTINGS"},
        {"broken settings", [&] { site.Upload("<?php $hostname = ;"); }, "", false,
         "qlsp: no ad on this page: BROKEN SETTINGS"},
        {"no database", [&] { site.Upload(ServerSettingsScript(unreachable)); }, "", false,
         "qlsp: no ad on this page: DATABASE UNAVAILABLE"},
        {"scripts elsewhere", [&] { WritePage(host.Url("/elsewhere")); }, "", false,
         "qlsp: no ad on this page: cannot read " + root.path().toStdString() +
             "/elsewhere/qlsppage.php"},
        {"output before the header code", [] {}, "<!DOCTYPE html>", true,
         "the visitor's last ad is not kept: the page's output began at"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(root.filePath("error.log"));
        site.Upload(ServerSettingsScript(settings));
        WritePage(siteUrl, c.before);
        c.change();
        const std::vector<Visit> visits = Visits(host.Url("/page.php"), 1);
        ASSERT_EQ(visits.size(), 1u);
        EXPECT_EQ(visits[0].headers.rfind("HTTP/1.1 200 OK", 0), 0u) << visits[0].headers;
        EXPECT_EQ(visits[0].headers.find("Set-Cookie"), std::string::npos) << visits[0].headers;
        const std::string& body = visits[0].body;
        EXPECT_EQ(body.rfind(c.before + "<p>My page</p>", 0), 0u) << body;
        EXPECT_TRUE(body.ends_with("<p>End</p>")) << body;
        EXPECT_EQ(body.find("<div class=\"qlspad\"") != std::string::npos, c.ad) << body;
        EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
    }
}

}  // namespace
