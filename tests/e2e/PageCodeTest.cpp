// The page code for pages on the scripts' own server: a page that includes the scripts shows
// the active ads, counts people's views apart from robots', and links them as the display
// script does, without a request of its own or a cookie; and whatever keeps it from an ad,
// the page still comes whole.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <map>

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
#include "UUtils.h"

namespace {

struct Visit {
    std::string headers;
    std::string body;
};

constexpr char kBrowser[] =
    "Mozilla/5.0 (X11; Linux x86_64; rv:133.0) Gecko/20100101 Firefox/133.0";

// `count` visits of `url` by one visitor with the user agent `agent`, who sends back the
// cookies it was given.
std::vector<Visit> Visits(const std::string& url, int count, const char* agent = kBrowser) {
    const std::string printed =
        RunPhp({"-d", "extension=curl", "-r",
                "$c = curl_init($argv[1]); curl_setopt_array($c, [CURLOPT_RETURNTRANSFER => true, "
                "CURLOPT_HEADER => true, CURLOPT_COOKIEFILE => '', CURLOPT_TIMEOUT => 20, "
                "CURLOPT_USERAGENT => $argv[3]]);"
                "for ($i = 0; $i < (int)$argv[2]; ++$i) echo curl_exec($c), \"\\0\";",
                QString::fromStdString(url), QString::number(count), agent});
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
    // The owner's page.php with the snippets for `siteUrl` around "<p>My page</p>".
    void WritePage(const std::string& siteUrl) const {
        QFile page(root.filePath("page.php"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write(QByteArray::fromStdString(IncludeHeaderSnippet(siteUrl) + "<p>My page</p>" +
                                             IncludeDisplaySnippet(siteUrl) + "<p>End</p>"));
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

// A click link's token differs with every ad served.
std::string WithoutTokens(std::string html) {
    for (size_t at = html.find("token="); at != std::string::npos; at = html.find("token=", at)) {
        at += 6;
        html.erase(at, html.find('"', at) - at);
    }
    return html;
}

TEST_F(PageCode, APageOnTheScriptsServerShowsTheActiveAdsAndCountsPeopleApart) {
    ASSERT_EQ(service.UploadPicture("one.png", PictureBytes("PNG", 8, 8), false).outcome,
              AdService::Upload::kDone);
    const auto ad = [](const std::string& title, const char* enable) {
        return AdRecord{"",  title, "Sub", "http://example.com/" + title, "Text", "one.png",
                        "0", "0",   enable};
    };
    for (const auto& [title, enable] : {std::pair{"One", "1"}, {"Hidden", "0"}, {"Three", "1"}})
        ASSERT_EQ(service.AddAd(ad(title, enable)), AdService::kDone);
    WritePage(siteUrl);

    const int people = 8;
    std::vector<Visit> visits = Visits(host.Url("/page.php"), people);
    const std::vector<Visit> robots = Visits(host.Url("/page.php"), 2, "Googlebot/2.1");
    visits.insert(visits.end(), robots.begin(), robots.end());
    ASSERT_EQ(visits.size(), size_t(people + 2));
    std::map<std::string, std::string> shown;
    for (const char* id : {"1", "3"}) {
        const std::vector<Visit> alone = Visits(siteUrl + "/qlspshow.php?ad_id=" + id, 1);
        ASSERT_EQ(alone.size(), 1u);
        shown[id] = "<p>My page</p>" + WithoutTokens(alone[0].body) + "<p>End</p>";
    }
    for (const Visit& visit : visits) {
        // The display script of the same folder gives the same fragment, links and all.
        const std::string body = WithoutTokens(visit.body);
        EXPECT_TRUE(body == shown["1"] || body == shown["3"]) << body;
        EXPECT_EQ(visit.headers.find("Set-Cookie"), std::string::npos) << visit.headers;
    }
    EXPECT_NE(shown["1"].find("src=\"/my%20ads/Pictures/one.png\""), std::string::npos);
    EXPECT_NE(shown["1"].find("href=\"/my%20ads/qlspclick.php?ad_id=1&amp;token=\""),
              std::string::npos);
    // The robots saw the page as the people did, but only the people count.
    std::int64_t impressions = 0;
    for (const char* id : {"1", "2", "3"}) {
        std::string record;
        ASSERT_TRUE(service.FetchAd(id, record));
        std::vector<std::string> fields;
        SplitByChar(',', record, fields);
        ASSERT_EQ(fields.size(), 9u) << record;
        impressions += std::stoll(fields[6].substr(1));
        if (std::string(id) == "2") {
            EXPECT_EQ(fields[6], "\"0\"");
        }
    }
    EXPECT_EQ(impressions, people);
    EXPECT_EQ(Log(), "");
}

TEST_F(PageCode, APageWithoutItsAdStillComesWholeAndTheLogSaysWhy) {
    ASSERT_EQ(service.AddAd({"", "One", "", "", "", "", "0", "0", "1"}), AdService::kDone);
    SiteSettings unreachable = settings;
    unreachable.dbhostname = "sqlite:" + root.filePath("no such folder/ads.sqlite").toStdString();
    const struct {
        const char* what;
        std::function<void()> change;
        std::string logged;
    } cases[] = {
        {"no settings",
         [&] { QFile::remove(QString::fromStdString(site.Path("qlspsettings.php"))); },
         "qlsp: no ad on this page: NO SETTINGS"},
        {"broken settings", [&] { site.Upload("<?php $hostname = ;"); },
         "qlsp: no ad on this page: BROKEN SETTINGS"},
        {"no database", [&] { site.Upload(ServerSettingsScript(unreachable)); },
         "qlsp: no ad on this page: DATABASE UNAVAILABLE"},
        {"scripts elsewhere", [&] { WritePage(host.Url("/elsewhere")); },
         "qlsp: no ad on this page: cannot read " + root.path().toStdString() +
             "/elsewhere/qlsppage.php"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(root.filePath("error.log"));
        site.Upload(ServerSettingsScript(settings));
        WritePage(siteUrl);
        c.change();
        const std::vector<Visit> visits = Visits(host.Url("/page.php"), 1);
        ASSERT_EQ(visits.size(), 1u);
        EXPECT_EQ(visits[0].headers.rfind("HTTP/1.1 200 OK", 0), 0u) << visits[0].headers;
        EXPECT_EQ(visits[0].headers.find("Set-Cookie"), std::string::npos) << visits[0].headers;
        const std::string& body = visits[0].body;
        EXPECT_EQ(body, "<p>My page</p><p>End</p>");
        EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
    }
}

}  // namespace
