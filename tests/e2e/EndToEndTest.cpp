// The program's own client code against the reference scripts over a real SQLite file and a
// real MariaDB server, served on loopback by PHP's built-in web server, by Apache with PHP as
// its module over https, and by nginx with PHP-FPM over http and https, as owners' hosts do.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>
#include <iostream>

#include "AdListModel.h"
#include "AdService.h"
#include "AdSite.h"
#include "CountFields.h"
#include "FSettings.h"
#include "HttpClient.h"
#include "OwnersPage.h"
#include "Php.h"
#include "Protocol.h"
#include "ReplaceAll.h"
#include "ServerScript.h"
#include "SiteSettings.h"
#include "TestDir.h"
#include "TestPictures.h"

namespace {

class StopServers : public ::testing::Environment {
    void TearDown() override { AdSite::StopServers(); }
};
const auto* const kStop = ::testing::AddGlobalTestEnvironment(new StopServers);

// The php arguments (after "-n") that run `script` with PHP's curl trusting the test
// authority, for `url` and `times`.
QStringList CurlScript(const char* script, const std::string& url, int times) {
    return {"-d",
            "extension=curl",
            "-d",
            QString::fromStdString("curl.cainfo=" + TestAuthorityFile()),
            "-r",
            script,
            QString::fromStdString(url),
            QString::number(times)};
}

// A visitor who opens `url` `visits` times with a browser's user agent and cookies, and
// prints each reply's body and status, each followed by "|"; a visit is given up after 20 s.
QStringList Visitor(const std::string& url, int visits) {
    return CurlScript(
        "$c = curl_init($argv[1]); curl_setopt_array($c, [CURLOPT_RETURNTRANSFER => true,"
        "CURLOPT_COOKIEFILE => '', CURLOPT_TIMEOUT => 20, CURLOPT_USERAGENT => 'Mozilla/5.0 "
        "(Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 "
        "Safari/537.36']);"
        "for ($i = 0; $i < $argv[2]; ++$i)"
        "  echo curl_exec($c), '|', curl_getinfo($c, CURLINFO_RESPONSE_CODE), '|';",
        url, visits);
}

// `count` visitors who open `url` all at once, each for the first time, and print each
// reply's status and body, each followed by "|"; a visit is given up after 25 s, before
// RunPhp gives php up.
QStringList Crowd(const std::string& url, int count) {
    return CurlScript(
        "$m = curl_multi_init(); $all = [];"
        "for ($i = 0; $i < $argv[2]; ++$i) {"
        "  $c = curl_init($argv[1]); curl_setopt_array($c, [CURLOPT_RETURNTRANSFER => true,"
        "  CURLOPT_TIMEOUT => 25, CURLOPT_USERAGENT => 'Mozilla/5.0 (iPhone; CPU iPhone OS 18_1 "
        "like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.1 Mobile/15E148 "
        "Safari/604.1']); curl_multi_add_handle($m, $c); $all[] = $c; }"
        "do { curl_multi_exec($m, $running); curl_multi_select($m); } while ($running > 0);"
        "foreach ($all as $c)"
        "  echo curl_getinfo($c, CURLINFO_RESPONSE_CODE), '|', curl_multi_getcontent($c), '|';",
        url, count);
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::string Quoted(const std::vector<std::string>& values) {
    std::string record;
    for (const std::string& value : values)
        record += (record.empty() ? "\"" : ",\"") + value + "\"";
    return record;
}

class EndToEnd : public ::testing::TestWithParam<Host> {
  protected:
    // The owner types the site and the database values into the Settings dialog; its Ok
    // writes the server settings script, which the owner then uploads. Over https the
    // client trusts the test authority, as the machine's store.
    EndToEnd() : site(GetParam()) {
        if (GetParam().https) setenv("SSL_CERT_FILE", TestAuthorityFile().c_str(), 1);
        settings.actionsscript = protocol::kActionsScript;
        SiteSettings typed;
        site.Configure(typed);
        TfrmSettings dialog(settings);
        for (const auto& [name, value] : {std::pair{"edtSite", typed.webserver},
                                          {"edtHostname", typed.dbhostname},
                                          {"edtDatabase", typed.dbdatabase},
                                          {"edtUsername", typed.dbusername},
                                          {"edtPassword", typed.dbpassword},
                                          {"edtAdsWidth", std::string("320")}})
            dialog.findChild<QLineEdit*>(name)->setText(QString::fromStdString(value));
        dialog.findChild<QComboBox*>("cbxAdsUnits")->setCurrentText("px");
        dialog.findChild<QPushButton*>("btnOk")->click();
        site.Upload(program.Read(kServerScriptFile));
        service.SetSite(SiteAccessOf(settings));
        client.SetReadTimeout(30000);
    }
    ~EndToEnd() override { unsetenv("SSL_CERT_FILE"); }
    AdRecord Ad(const std::string& title, const std::string& enable = "1") const {
        return {"",
                title,
                "Sub " + title,
                "http://example.com/" + title,
                "About " + title,
                title + ".svg",
                "0",
                "0",
                enable};
    }
    std::string Fetched(const std::string& id) {
        std::string record;
        EXPECT_TRUE(service.FetchAd(id, record));
        return record;
    }

    TestDir program;
    AdSite site;
    SiteSettings settings;
    HttpClient client;
    AdService service{client};
    AdListModel list;
};

TEST_P(EndToEnd, TheOwnerAddsListsEditsFetchesAndDeletesAds) {
    ASSERT_TRUE(service.CheckService());
    const std::string odd = "Caf\xC3\xA9 \"50%\" l'ami & <b> $x \\n";
    AdRecord first = Ad(odd);
    EXPECT_EQ(service.AddAd(first), AdService::kDone);
    EXPECT_EQ(service.AddAd(first), AdService::kRefused);
    EXPECT_EQ(service.AddAd(Ad("Second", "0")), AdService::kDone);

    ASSERT_TRUE(service.LoadAdList(list));
    ASSERT_EQ(list.rowCount(), 2);
    const auto cell = [&](int row, int column) {
        return list.data(list.index(row, column), Qt::DisplayRole).toString().toStdString();
    };
    EXPECT_EQ(cell(0, kColumnTitle), odd);
    EXPECT_EQ(cell(0, kColumnUrl), "http://example.com/" + odd);
    EXPECT_EQ(cell(0, kColumnRate), "0");
    EXPECT_EQ(cell(0, kColumnStatus), "Active");
    EXPECT_EQ(cell(1, kColumnStatus), "No Active");
    // The list came compressed by the scripts alone, whatever the web server's own
    // compression, and reads to the rows of a plain one.
    EXPECT_EQ(client.LastEncoding(), "gzip");
    const auto rows = [&](const AdListModel& model) {
        std::vector<std::string> cells;
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                cells.push_back(
                    model.data(model.index(row, column), Qt::DisplayRole).toString().toStdString());
        return cells;
    };
    client.SetCompressedReplies(false);
    AdListModel plain;
    ASSERT_TRUE(service.LoadAdList(plain));
    client.SetCompressedReplies(true);
    EXPECT_EQ(client.LastEncoding(), "");
    EXPECT_EQ(rows(plain), rows(list));
    const std::string id = list.HiddenId(0), second = list.HiddenId(1);
    EXPECT_EQ(Fetched(id), Quoted({id, odd, "Sub " + odd, "http://example.com/" + odd,
                                   "About " + odd, odd + ".svg", "0", "0", "1"}));

    first.ad_id = id;
    first.ad_text = "Two\r\nlines";
    first.ad_enable = "0";
    EXPECT_EQ(service.EditAd(first), AdService::kDone);
    EXPECT_NE(Fetched(id).find("\"Two\r\nlines\",\"" + odd + ".svg\",\"0\",\"0\",\"0\""),
              std::string::npos);
    first.ad_id = "999999";
    EXPECT_EQ(service.EditAd(first), AdService::kRefused);

    EXPECT_TRUE(service.DeleteAds(second));
    std::string gone;
    EXPECT_FALSE(service.FetchAd(second, gone));
    EXPECT_TRUE(service.DeleteAds("all"));
    ASSERT_TRUE(service.LoadAdList(list));
    EXPECT_EQ(list.rowCount(), 0);
}

// The program's own upload, signed over a body of binary bytes, against the real script; the
// editor fetches what the pages show.
TEST_P(EndToEnd, TheOwnerUploadsPicturesAndFetchesThemBack) {
    using Upload = AdService::Upload;
    const std::string photo = PictureBytes("PNG", 1200, 1300, true);
    const std::string other = PictureBytes("PNG", 30, 20);
    const std::string jpeg = PictureBytes("JPEG", 30, 20);
    // A picture that is a PHP script as well.
    const std::string script = other + "<?php echo 'RAN', 'SCRIPT'; ?>";
    const struct {
        std::string name, bytes;
        bool replace;
        Upload::Outcome outcome;
        std::string reason;
    } cases[] = {
        {"photo.png", photo, false, Upload::kDone, ""},
        {"photo.png", other, false, Upload::kExists, ""},
        {"photo.jpg", jpeg, false, Upload::kDone, ""},
        {"photo.jpeg", other, false, Upload::kRefused, "BAD PICTURE"},
        {"photo.png", other, false, Upload::kExists, ""},
        {"notes.png", "plain text", false, Upload::kRefused, "BAD PICTURE"},
        {"../photo.png", other, true, Upload::kRefused, "BAD PICTURE NAME"},
        {"x.php.png", script, false, Upload::kRefused, "BAD PICTURE NAME"},
    };
    for (const auto& c : cases) {
        const Upload sent = service.UploadPicture(c.name, c.bytes, c.replace);
        EXPECT_EQ(sent.outcome, c.outcome) << c.name;
        EXPECT_EQ(sent.reason, c.reason) << c.name;
    }
    EXPECT_TRUE(service.FetchPicture("photo.png") == photo);
    EXPECT_EQ(service.UploadPicture("photo.png", other, true).outcome, Upload::kDone);
    EXPECT_TRUE(service.FetchPicture("photo.png") == other);
    EXPECT_EQ(service.FetchPicture("missing.png"), std::nullopt);

    // Files put in Pictures/ by other means never run on a real web server either: Apache,
    // which runs any name holding ".php", reads the scripts' .htaccess there, and nginx hands
    // the folder out as files. (PHP's own server runs any .php file, and no host uses it.)
    if (GetParam().server == Host::kPhpBuiltIn) return;
    for (const std::string name : {"old.php.png", "old.php", "old.phtml"}) {
        QFile planted(QString::fromStdString(site.Path("Pictures/" + name)));
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        planted.write(QByteArray::fromStdString(script));
        planted.close();
        const std::optional<std::string> served = service.FetchPicture(name);
        ASSERT_TRUE(served) << name << ": " << client.LastFailure().status;
        EXPECT_EQ(served->find("RANSCRIPT"), std::string::npos) << name;
    }
}

// A clock an hour off, either way, does not lock the owner out: the server's refusal gives its
// own time, and the request is signed once more by it.
TEST_P(EndToEnd, TheOwnersRequestsPassWithItsClockAnHourOff) {
    for (const int skew : {3600, -3600}) {
        AdService skewed(client, SiteAccessOf(settings),
                         [skew] { return QDateTime::currentDateTime().addSecs(skew); });
        ASSERT_TRUE(skewed.CheckService()) << skew;
        EXPECT_EQ(skewed.AddAd(Ad("Skewed" + std::to_string(skew))), AdService::kDone);
        EXPECT_EQ(skewed.LastRefusal(), AdService::Refusal::kNone);
    }
    ASSERT_TRUE(service.LoadAdList(list));
    EXPECT_EQ(list.rowCount(), 2);
}

// A visitor's page made of both snippets, on the same server as the scripts, shows the ad,
// counts its impression, and its link counts the click once: the owner's list then shows the
// rate, and the statistics the days' counts. A click that no served ad's link made counts as
// filtered. Ten visitors arriving together all see the ad and lose no count. Last of the
// cases, since a server that fails it is left busy.
TEST_P(EndToEnd, VisitorsSeeTheAdAndTheirViewsAndClicksMakeTheRate) {
    ASSERT_EQ(service.AddAd(Ad("Shoes")), AdService::kDone);
    ASSERT_EQ(service.AddAd(Ad("Hidden", "0")), AdService::kDone);
    WriteOwnersPage(site.Path("page.php"), settings.webserver, Scripts::kOnThisServer);
    const std::string page = site.Url("/page.php");

    const std::string visits = RunPhp(Visitor(page, 2));
    // The display script's links lead from the host's root, never from a Host a request names.
    const std::string shown = "<a href=\"" + site.UrlPath() + "/qlspclick.php?ad_id=1&amp;token=";
    EXPECT_NE(visits.find("<p>My page</p><div class=\"qlspad\" style=\"width:320px;"),
              std::string::npos)
        << visits;
    EXPECT_NE(visits.find("|200|<p>My page</p><div"), std::string::npos) << visits;
    EXPECT_NE(visits.find(shown), std::string::npos) << visits;
    EXPECT_NE(visits.find("src=\"" + site.UrlPath() + "/Pictures/Shoes.svg\""), std::string::npos);
    EXPECT_EQ(visits.find("Hidden"), std::string::npos);

    // The first page's link, followed twice, and a link of no page's.
    const size_t query = visits.find(shown) + shown.find('?') + 1;
    const std::string served =
        ReplaceAll(visits.substr(query, visits.find('"', query) - query), "&amp;", "&");
    for (const std::string& query : {served, served, std::string("ad_id=1")}) {
        const std::string click = RunPhp(Visitor(site.Url("/qlspclick.php?" + query), 1));
        EXPECT_EQ(click.substr(click.size() - 5), "|302|") << click;
    }
    ASSERT_TRUE(service.LoadAdList(list));
    EXPECT_EQ(list.data(list.index(0, kColumnRate), Qt::DisplayRole).toString(), "50.00%");

    // Visitors arriving together each get the page with the ad, however few PHP workers the
    // server has (php-fpm's default pool has five): no page waits on another request.
    std::vector<int> crowds = {10};
    if (GetParam().server == Host::kNginx) crowds.insert(crowds.end(), {50, 200});
    int impressions = 2;
    for (const int count : crowds) {
        const std::string seen = RunPhp(Crowd(page, count));
        EXPECT_EQ(Occurrences(seen, "200|<p>My page</p><div class=\"qlspad\""), size_t(count))
            << count << " visitors: " << seen.substr(0, 2000);
        EXPECT_NE(seen.find(shown), std::string::npos);
        impressions += count;
    }
    // A server whose pages did not all come back stays busy for a while: the owner's requests
    // would only wait for it.
    if (HasFailure()) {
        std::cerr << site.ServerLogs();
        return;
    }
    EXPECT_NE(Fetched("1").find("\",\"" + std::to_string(impressions) + "\",\"1\",\"1\""),
              std::string::npos)
        << Fetched("1");

    const QDate today = QDate::currentDate();
    const DailyCountsReply days = service.DailyCounts("1", today.addDays(-1), today.addDays(1));
    ASSERT_EQ(days.outcome, DailyCountsReply::Outcome::kRead) << days.error;
    EXPECT_TRUE(days.series.filtered);
    DayTotals total;
    for (const DayTotals& day : days.series.days) AddUp(total, day);
    EXPECT_EQ(total.impressions, impressions);
    EXPECT_EQ(total.clicks, 1);
    EXPECT_EQ(total.filteredClicks, 2);

    // The sums the Statistics window asks for hold the same counts: per week of the ad, and per
    // ad over every ad.
    const PeriodCountsReply weeks =
        service.PeriodCounts("1", today.addDays(-1), today.addDays(1), Grouping::kWeek);
    ASSERT_EQ(weeks.outcome, PeriodCountsReply::Outcome::kRead) << weeks.error;
    DayTotals weekly;
    for (const DayTotals& week : weeks.counts.periods) AddUp(weekly, week);
    const AdCountsReply ads = service.AdCounts(today.addDays(-1), today.addDays(1));
    ASSERT_EQ(ads.outcome, AdCountsReply::Outcome::kRead) << ads.error;
    ASSERT_EQ(ads.counts.ads.size(), 1u);
    for (const DayTotals& sums : {weekly, ads.counts.ads[0].totals})
        EXPECT_EQ(std::vector<std::int64_t>({sums.impressions, sums.clicks,
                                             sums.filteredImpressions, sums.filteredClicks}),
                  std::vector<std::int64_t>({total.impressions, total.clicks,
                                             total.filteredImpressions, total.filteredClicks}));
}

// The quick cases, on PHP's built-in web server, which runs as the test's own user.
class EndToEndOnPhp : public EndToEnd {};

// A database made by an earlier version of the scripts is brought up to date on first use,
// its ads and their days kept, the days with no filtered counts.
TEST_P(EndToEndOnPhp, AnOlderSchemaIsMigratedInPlace) {
    const QString older =
        "require $argv[1]; $db = qlsp_connect(qlsp_settings(), (int)$argv[3]);"
        "if ($argv[2] === 'add') $db->exec(\"INSERT INTO qlsp_ads (ad_title, ad_subtitle, ad_url, "
        "ad_text, ad_picture) VALUES ('Old', '', '', '', '')\");"
        "if ($argv[2] === 'day') $db->exec(\"INSERT INTO qlsp_daily (day, ad_id, impressions, "
        "clicks) VALUES ('2026-01-01', 1, 6, 2)\");"
        "echo qlsp_schema_version($db);";
    const QStringList php = {"-d",
                             "extension=pdo",
                             "-d",
                             "extension=pdo_sqlite",
                             "-d",
                             "extension=mysqlnd",
                             "-d",
                             "extension=pdo_mysql",
                             "-r",
                             older,
                             QString::fromStdString(site.Path("qlspcommon.php"))};
    EXPECT_EQ(RunPhp(php + QStringList{"add", "1"}), "1");
    EXPECT_EQ(RunPhp(php + QStringList{"day", "4"}), "4");
    ASSERT_TRUE(service.LoadAdList(list));
    EXPECT_EQ(RunPhp(php + QStringList{"read", "0"}), "7");
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.data(list.index(0, kColumnTitle), Qt::DisplayRole).toString(), "Old");
    const QDate day(2026, 1, 1);
    const DailyCountsReply days = service.DailyCounts("1", day, day);
    ASSERT_EQ(days.outcome, DailyCountsReply::Outcome::kRead) << days.error;
    EXPECT_TRUE(days.series.filtered);
    ASSERT_EQ(days.series.days.size(), 1u);
    const DayTotals& counts = days.series.days[0];
    EXPECT_EQ(std::vector<std::int64_t>({counts.impressions, counts.clicks,
                                         counts.filteredImpressions, counts.filteredClicks}),
              std::vector<std::int64_t>({6, 2, 0, 0}));
}

const Host kPhpSQLite{Host::kPhpBuiltIn, Database::SQLite, false};
const Host kPhpMariaDB{Host::kPhpBuiltIn, Database::MariaDB, false};
std::string NameOf(const ::testing::TestParamInfo<Host>& info) { return info.param.Name(); }

INSTANTIATE_TEST_SUITE_P(Hosts, EndToEnd,
                         ::testing::Values(kPhpSQLite, kPhpMariaDB,
                                           Host{Host::kApache, Database::MariaDB, true},
                                           Host{Host::kNginx, Database::SQLite, false},
                                           Host{Host::kNginx, Database::SQLite, true}),
                         NameOf);
INSTANTIATE_TEST_SUITE_P(Hosts, EndToEndOnPhp, ::testing::Values(kPhpSQLite, kPhpMariaDB), NameOf);

}  // namespace
