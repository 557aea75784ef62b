// A web server's own error page, not the scripts' answer: nginx in front of a PHP-FPM that is
// gone answers 502 Bad Gateway. The owner's request fails with that status, and nothing the
// list showed is lost.
#include <gtest/gtest.h>
#include <signal.h>

#include <QFile>
#include <QTest>
#include <functional>

#include "AdListModel.h"
#include "AdService.h"
#include "AdSite.h"
#include "HttpClient.h"
#include "LocalWebServer.h"
#include "SiteSettings.h"

namespace {

TEST(ServerErrorPage, NginxWithoutPhpFpmFailsEveryRequestWith502AndTheListKeepsItsRows) {
    LocalWebServer nginx(WebServer::Nginx, false);
    ASSERT_TRUE(nginx.Started());
    const AdSite site(nginx, Database::SQLite);
    const SiteSettings settings = site.Uploaded();
    HttpClient client;
    // A 30 s read time-out bounds every request, so a server that stops answering fails the test
    // instead of hanging it.
    client.SetReadTimeout(30000);
    AdService service(client, SiteAccessOf(settings));
    AdListModel list;
    // The ad is added and listed while PHP-FPM still runs, giving the list a row that the failing
    // requests must leave in place.
    ASSERT_EQ(service.AddAd({"", "Shoes", "Sub", "http://example.com/shoes", "About shoes",
                             "Shoes.svg", "0", "0", "1"}),
              AdService::kDone);
    ASSERT_TRUE(service.LoadAdList(list));
    ASSERT_EQ(list.rowCount(), 1);

    QFile pidFile(QString::fromStdString(nginx.Dir() + "/php-fpm.pid"));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    // The pid file holds the process id as text. trimmed drops the trailing newline, and toInt
    // gives 0 for text it cannot parse, which the next assert rejects.
    const pid_t phpFpm = pidFile.readAll().trimmed().toInt();
    ASSERT_GT(phpFpm, 0);
    ASSERT_EQ(kill(phpFpm, SIGTERM), 0);
    // Signal 0 only tests whether the process exists. Once kill fails, PHP-FPM is gone; the wait
    // lasts at most 10 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return kill(phpFpm, 0) != 0; }, 10000));

    const struct {
        const char* what;
        std::function<bool()> succeeds;
    } cases[] = {
        {"list", [&] { return service.LoadAdList(list); }},
        {"add",
         [&] {
             // AddAd returns more results than done and failed, so any result other than kFailed
             // counts as success here.
             return service.AddAd({"", "Hats", "", "", "", "", "0", "0", "1"}) !=
                    AdService::kFailed;
         }},
        {"delete", [&] { return service.DeleteAds("all"); }},
        {"fetch",
         [&] {
             std::string record;
             return service.FetchAd("1", record);
         }},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.succeeds()) << c.what;
        // The 502 comes from nginx's own error page, since nothing is left behind it to answer.
        EXPECT_EQ(client.LastFailure().status, 502) << c.what;
        EXPECT_EQ(list.rowCount(), 1) << c.what;
    }
    // The remaining row is still the ad added before, not just any row.
    EXPECT_EQ(list.data(list.index(0, kColumnTitle), Qt::DisplayRole).toString(), "Shoes");
}

}  // namespace
