// The reference scripts on their own, served by PHP on loopback over a real SQLite file and a
// real MariaDB server, spoken to with raw requests: strangers' and forged posts are refused,
// bad requests and settings get short refusals, and nothing of PHP leaks into a reply.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>

#include "AdSite.h"
#include "OwnerSignature.h"
#include "PeriodCounts.h"
#include "Php.h"
#include "SignedRequests.h"
#include "SiteSettings.h"

namespace {

class StopServers : public ::testing::Environment {
    void TearDown() override { AdSite::StopServers(); }
};
const auto* const kStop = ::testing::AddGlobalTestEnvironment(new StopServers);

const FormFields kList = {{"action", "5"}, {"end", ""}};

FormFields AdFields(const std::string& title) {
    return {{"action", "2"},
            {"ad_id", ""},
            {"ad_title", title},
            {"ad_subtitle", "Sub"},
            {"ad_url", "http://example.com/"},
            {"ad_text", "About"},
            {"ad_picture", title + ".svg"},
            {"ad_enable", "1"},
            {"ad_impressions", "0"},
            {"ad_clicks", "0"},
            {"end", ""}};
}

// The daily counts as a client asks for them; `withFiltered`, when given, is sent as the field
// that asks for the filtered counts too.
FormFields Daily(const std::string& ad, const std::string& first, const std::string& last,
                 const char* withFiltered = nullptr) {
    FormFields fields = {{"action", "7"}, {"ad_id", ad}, {"first_day", first}, {"last_day", last}};
    if (withFiltered) fields.emplace_back("with_filtered", withFiltered);
    fields.emplace_back("end", "");
    return fields;
}

// The daily counts summed as `group` names.
FormFields Summed(const std::string& ad, const std::string& first, const std::string& last,
                  const std::string& group) {
    return {{"action", "7"},    {"ad_id", ad},    {"first_day", first},
            {"last_day", last}, {"group", group}, {"end", ""}};
}

// What the summed reply must be, made from the per-day reply `daily` (lines of
// "DAY,ID,IMPRESSIONS,CLICKS,FILTERED_IMPRESSIONS,FILTERED_CLICKS^" and "OK"): the days
// added up per ad, or per period as the client's PeriodStarts makes them.
std::string SummedFromDays(const std::string& daily, const std::string& zone, QDate first,
                           QDate last, const std::string& group) {
    const std::vector<QDate> starts = PeriodStarts(first, last,
                                                   group == "week"    ? Grouping::kWeek
                                                   : group == "month" ? Grouping::kMonth
                                                                      : Grouping::kDay);
    std::map<std::string, std::array<qint64, 4>> sums;
    for (const QString& line :
         QString::fromStdString(daily).chopped(2).split('^', Qt::SkipEmptyParts)) {
        const QStringList values = line.split(',');
        std::string key = values[1].toStdString();
        if (group != "ad") {
            const QDate day = QDate::fromString(values[0], Qt::ISODate);
            key = std::prev(std::upper_bound(starts.begin(), starts.end(), day))
                      ->toString(Qt::ISODate)
                      .toStdString();
        } else {
            key.insert(0, 20 - key.size(), '0');  // ids in numeric order
        }
        for (int i = 0; i < 4; ++i) sums[key][i] += values[2 + i].toLongLong();
    }
    std::string reply = zone + "^";
    for (const auto& [key, counts] : sums) {
        reply += key.substr(group == "ad" ? key.find_first_not_of('0') : 0);
        for (const qint64 count : counts) reply += "," + std::to_string(count);
        reply += "^";
    }
    return reply + "OK";
}

FormFields Delete(const std::string& ids) {
    return {{"action", "4"}, {"qlspotdeleteids", ids}, {"end", ""}};
}

// Makes a signed delete of ad 99 delete every ad; the boundary may hold "99" too.
void Tamper(RawRequest& request) {
    request.body.replace(request.body.find("\r\n\r\n99\r\n"), 8, "\r\n\r\nall\r\n");
}

std::string Quoted(const std::vector<std::string>& values) {
    std::string record;
    for (const std::string& value : values)
        record += (record.empty() ? "\"" : ",\"") + value + "\"";
    return record;
}

// The site with a settings script written by hand as the owner's client writes it, with the
// tests' owner key.
class Server : public ::testing::TestWithParam<Database> {
  protected:
    explicit Server(const QStringList& phpOptions = {}) : site(GetParam(), phpOptions) {
        site.Configure(database);
        site.Upload(Script(database.dbhostname));
    }
    std::string Script(const std::string& hostname, const std::string& key = kOwnerKey,
                       const std::string& after = "", const std::string& timezone = "") const {
        return SettingsScript(database, hostname, key, after, timezone);
    }
    Answer Post(const FormFields& fields) const { return Send(Signed(actions, fields)); }
    // Runs PHP `code` beside the scripts, with the page code loaded and $db the site's
    // database; what it printed.
    std::string OnDatabase(const std::string& code) const {
        return RunPhp({"-d", "extension=pdo", "-d", "extension=pdo_sqlite", "-d",
                       "extension=mysqlnd", "-d", "extension=pdo_mysql", "-r",
                       QString::fromStdString(
                           "require $argv[1]; $db = qlsp_connect(qlsp_settings());" + code),
                       QString::fromStdString(site.Path("qlsppage.php"))});
    }
    std::string List() const {
        const Answer listed = Post(kList);
        EXPECT_EQ(listed.status, 200);
        return listed.body;
    }

    AdSite site;
    SiteSettings database;
    const std::string actions = site.Url("/qlspactions.php");
};

TEST_P(Server, OnlyPostsTheOwnerKeySignedChangeAnything) {
    ASSERT_EQ(Post(AdFields("Kept")).body, "OK");
    const std::string listed = List();
    ASSERT_NE(listed.find("\"Kept\""), std::string::npos) << listed;

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    RawRequest stranger = Signed(actions, Delete("all"));
    stranger.headers.clear();
    RawRequest tampered = Signed(actions, Delete("99"));
    Tamper(tampered);
    RawRequest upperCase = Signed(actions, Delete("all"));
    QByteArray& header = upperCase.headers[0].second;
    const qsizetype mac = header.indexOf("v1=") + 3;
    header = header.left(mac) + header.mid(mac).toUpper();
    const std::string wrongKey(64, '0');
    const struct {
        const char* what;
        RawRequest request;
        int status;
        std::string body;
    } cases[] = {
        {"a stranger's", stranger, 403, "BAD SIGNATURE"},
        {"tampered", tampered, 403, "BAD SIGNATURE"},
        {"upper-case", upperCase, 403, "BAD SIGNATURE"},
        {"wrong key", Signed(actions, Delete("all"), wrongKey), 403, "BAD SIGNATURE"},
        {"stale, wrong key", Signed(actions, Delete("all"), wrongKey, now - 3600), 403,
         "BAD SIGNATURE"},
        {"stale", Signed(actions, Delete("all"), kOwnerKey, now - 301), 403, "STALE SIGNATURE"},
        {"early", Signed(actions, Delete("all"), kOwnerKey, now + 400), 403, "STALE SIGNATURE"},
        {"late clock", Signed(actions, kList, kOwnerKey, now - 290), 200, listed},
        {"fast clock", Signed(actions, kList, kOwnerKey, now + 290), 200, listed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Answer answer = Send(c.request);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body, c.body);
        // Only a stale post signed with the key learns the server's clock, vouched for with
        // the key for that post's nonce; no one else gets a time signed.
        if (c.body != "STALE SIGNATURE") {
            EXPECT_EQ(answer.serverTime, "");
            continue;
        }
        const QByteArray nonce = c.request.headers[0].second.split(',')[1].mid(2);
        const qint64 time =
            answer.serverTime.mid(2, answer.serverTime.indexOf(',') - 2).toLongLong();
        EXPECT_LE(std::abs(time - now), 60) << answer.serverTime.toStdString();
        EXPECT_EQ(answer.serverTime, ServerTimeVouch(kOwnerKey, time, nonce));
    }

    const RawRequest add = Signed(actions, AdFields("Gone"));
    ASSERT_EQ(Send(add).body, "OK");
    ASSERT_EQ(Post(Delete("2")).body, "OK");
    const Answer replayed = Send(add);
    EXPECT_EQ(replayed.status, 403);
    EXPECT_EQ(replayed.body, "REPLAYED SIGNATURE");
    EXPECT_EQ(List(), listed);
}

TEST_P(Server, BadRequestsAreRefusedOrStoredIntactAndNothingLeaks) {
    const std::string sql = "x'); DROP TABLE qlsp_ads; -- \" <script>alert(1)</script>";
    const std::string big(1 << 20, 'b');
    const auto add = [&](const std::string& title, const std::string& url,
                         const std::string& enable) {
        return Signed(actions, {{"action", "2"},
                                {"ad_id", sql},
                                {"ad_title", title},
                                {"ad_subtitle", sql},
                                {"ad_url", url},
                                {"ad_text", big},
                                {"ad_picture", sql},
                                {"ad_enable", enable},
                                {"ad_impressions", "0"},
                                {"ad_clicks", "0"},
                                {"end", ""}});
    };
    const auto post = [&](const FormFields& fields) { return Signed(actions, fields); };
    RawRequest cut = add("Cut", "http://a.example/", "1");
    cut.body.resize(cut.body.size() / 2);
    RawRequest file = post(AdFields("File"));
    file.body.replace(file.body.find("name=\"ad_picture\""), 17,
                      "name=\"ad_picture\"; filename=\"x.svg\"");
    const std::string encoded = "action=4&qlspotdeleteids=all&end=";
    const RawRequest urlEncoded{
        actions,
        "application/x-www-form-urlencoded",
        encoded,
        {{"X-Quillspot-Signature", OwnerSignature(kOwnerKey, QDateTime::currentSecsSinceEpoch(),
                                                  QByteArray(32, 'a'), encoded)}}};
    const struct {
        RawRequest request;
        int status;
        std::string body;
    } cases[] = {
        {{actions}, 200, "OK"},
        {{actions + "?action=5"}, 405, "NOT POSTED"},
        {add(sql, "javascript:alert(1)", "1"), 200, "OK"},
        {add("Other", "http://a.example/\r\nSet-Cookie: x=1", "1"), 200, "OK"},
        {add("Third", "http://a.example/", "1; DROP TABLE qlsp_ads"), 400, "BAD FIELD ad_enable"},
        {post({{"action", "2"}, {"end", ""}}), 400, "MISSING FIELD ad_title"},
        {post({{"action", "11"}, {"end", ""}}), 400, "UNKNOWN ACTION"},
        {post({{"end", ""}}), 400, "UNKNOWN ACTION"},
        {post({{"action", "9"}, {"ad_id", "1 OR 1=1"}, {"end", ""}}), 200, "OK"},
        {post(Delete("1) OR (1=1")), 400, "BAD FIELD qlspotdeleteids"},
        {post({{"action", "2"}, {"ad_text", std::string(50 << 20, 't')}, {"end", ""}}), 413,
         "TOO LARGE"},
        {post({{"action", "4"}, {"qlspotdeleteids", "all"}}), 400, "INCOMPLETE FORM"},
        {post({{"action", "4"}, {"end", ""}, {"qlspotdeleteids", "all"}}), 400, "INCOMPLETE FORM"},
        {cut, 400, "INCOMPLETE FORM"},
        {post({{"action", "4"}, {"qlspotdeleteids[]", "all"}, {"end", ""}}), 400, "BAD FORM"},
        {file, 400, "BAD FORM"},
        {urlEncoded, 400, "BAD FORM"},
        {{site.Url("/qlspshow.php?ad_id=%3Cscript%3E")}, 400, "NO SUCH AD"},
        {{site.Url("/qlspclick.php?ad_id=1")}, 404, "THIS AD HAS NO WEB ADDRESS"},
        {{site.Url("/qlspclick.php?ad_id=2")}, 404, "THIS AD HAS NO WEB ADDRESS"},
        {{site.Url("/qlspclick.php?ad_id=3&url=http://evil.example/")}, 404, "NO SUCH AD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request.url + " " + c.request.body.substr(0, 120));
        const Answer answer = Send(c.request);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body, c.body);
        EXPECT_FALSE(answer.poweredBy);
    }
    EXPECT_EQ(Post({{"action", "9"}, {"ad_id", "1"}, {"end", ""}}).body,
              Quoted({"1", sql, sql, "javascript:alert(1)", big, sql, "0", "0", "1"}) + "^OK");
    const Answer shown = Send({site.Url("/qlspshow.php?ad_id=1")});
    EXPECT_EQ(shown.status, 200);
    EXPECT_EQ(shown.body.find("<script>"), std::string::npos);
    EXPECT_NE(shown.body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_FALSE(shown.poweredBy);

    // Settings that are missing, broken, wrong or unsafe get a short refusal and no PHP or
    // database message; what the settings script prints never reaches a reply.
    const std::string hostname = database.dbhostname;
    QDir(QString::fromStdString(site.Path("data"))).mkpath(".");
    // Relative to the site folder, where PHP's web server runs the scripts, yet outside it.
    const QTemporaryDir outside;
    const std::string relative = "../" + QFileInfo(outside.path()).fileName().toStdString();
    const struct {
        std::string script;
        int status;
        std::string body;
    } settingsCases[] = {
        {"", 503, "NO SETTINGS"},
        {"<?php $hostname=\"", 503, "BROKEN SETTINGS"},
        {"<?php $hostname=1; $database=''; $username=''; $password=''; $adswidth='';", 503,
         "BROKEN SETTINGS"},
        {Script("127.0.0.1:1"), 503, "DATABASE UNAVAILABLE"},
        {Script("sqlite:ads.sqlite"), 503, "BROKEN SETTINGS"},
        {Script("sqlite:" + relative + "/ads.sqlite"), 503, "BROKEN SETTINGS"},
        {Script("sqlite:" + site.Path("ads.sqlite")), 503, "BROKEN SETTINGS"},
        {Script("sqlite:" + site.Path("data/../data/ads.sqlite")), 503, "BROKEN SETTINGS"},
        {Script(hostname, kOwnerKey, "\r\n\r\n"), 200, "OK"},
        {"\xEF\xBB\xBF" + Script(hostname), 200, "OK"},
        {Script(hostname, ""), 403, "NO OWNER KEY"},
        {Script(hostname, std::string(kOwnerKey).substr(2)), 403, "NO OWNER KEY"},
        {Script(hostname, std::string(63, 'a') + "g"), 403, "NO OWNER KEY"},
        {Script(hostname, kOwnerKey, "", "Mars/Olympus_Mons"), 503, "BROKEN SETTINGS"},
        {Script(hostname, kOwnerKey, "", "+02:00"), 503, "BROKEN SETTINGS"},
        {Script(hostname, kOwnerKey, "", "UTC"), 200, "OK"},
        {Script(hostname, kOwnerKey, "<?php $timezone = ''; ?>"), 200, "OK"},
        {Script(hostname, kOwnerKey, "<?php $timezone = 1; ?>"), 503, "BROKEN SETTINGS"},
    };
    for (const auto& c : settingsCases) {
        if (c.script.empty())
            QFile::remove(QString::fromStdString(site.Path("qlspsettings.php")));
        else
            site.Upload(c.script);
        const Answer answer = Post({{"action", "1"}, {"end", ""}});
        EXPECT_EQ(answer.status, c.status) << c.script;
        EXPECT_EQ(answer.body, c.body) << c.script;
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(site.Path("ads.sqlite"))));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(site.Path("data/ads.sqlite"))));
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
    // The client's check before an add needs no key.
    const Answer check = Send({actions});
    EXPECT_EQ(check.status, 200);
    EXPECT_EQ(check.body, "OK");
}

// Visitors arriving together each count into the ad's day as into its totals: people's views
// and clicks with a served link's token once, robots' views, a token's second click and a
// click without one as filtered.
TEST_P(Server, ConcurrentVisitorsCountExactlyIntoTheDay) {
    ASSERT_EQ(Post(AdFields("Busy")).body, "OK");
    std::vector<std::unique_ptr<QProcess>> visitors;
    for (int i = 0; i < 8; ++i) {
        visitors.push_back(std::make_unique<QProcess>());
        visitors.back()->start(
            "php", {"-r",
                    "$person = stream_context_create(['http' => ['follow_location' => 0, "
                    "'ignore_errors' => true, 'header' => 'User-Agent: Mozilla/5.0 (Macintosh; "
                    "Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) "
                    "Version/18.1 Safari/605.1.15']]);"
                    "$robot = stream_context_create(['http' => ['follow_location' => 0, "
                    "'ignore_errors' => true]]);"
                    "for ($i = 0; $i < 25; ++$i) file_get_contents($argv[1], false, $person);"
                    "for ($i = 0; $i < 5; ++$i) file_get_contents($argv[1], false, $robot);"
                    "for ($i = 0; $i < 3; ++$i) {"
                    "  preg_match('/qlspclick[.]php[?]([^\"]+)/', "
                    "    file_get_contents($argv[2], false, $person), $link);"
                    "  $click = $argv[3] . '?' . html_entity_decode($link[1]);"
                    "  file_get_contents($click, false, $person);"
                    "  file_get_contents($click, false, $person); }"
                    "for ($i = 0; $i < 5; ++$i) "
                    "  file_get_contents($argv[3] . '?ad_id=1', false, $person);",
                    QString::fromStdString(site.Url("/qlspgetid.php")),
                    QString::fromStdString(site.Url("/qlspshow.php?ad_id=1")),
                    QString::fromStdString(site.Url("/qlspclick.php"))});
    }
    for (auto& visitor : visitors) EXPECT_TRUE(visitor->waitForFinished(60000));
    EXPECT_EQ(OnDatabase("qlsp_fold($db, PHP_INT_MAX); foreach ($db->query('SELECT ad_impressions, "
                         "ad_clicks FROM qlsp_ads') "
                         "as $r) echo implode(',', $r), ';';"
                         "foreach ($db->query('SELECT impressions, clicks, filtered_impressions, "
                         "filtered_clicks FROM qlsp_daily') as $r) echo implode(',', $r), ';';"),
              "200,24;200,24,40,64;");
}

// Counts still in their writers' buckets show in every read at once, as they will once folded,
// which they are once however often folds run: the list, one ad, the days, their sums. A
// bucket of an ad that is gone shows nowhere.
TEST_P(Server, EveryReadShowsTheCountsBeforeAndAfterTheyAreFolded) {
    for (const char* title : {"One", "Two"}) ASSERT_EQ(Post(AdFields(title)).body, "OK");
    ASSERT_EQ(
        OnDatabase("$db->exec(\"INSERT INTO qlsp_daily VALUES ('2026-01-01', 1, 5, 1, 2, 0)\");"
                   "$db->exec('UPDATE qlsp_ads SET ad_impressions = 5, ad_clicks = 1 "
                   "WHERE ad_id = 1');"
                   "$db->exec(\"INSERT INTO qlsp_counts VALUES "
                   "(10, 1, '2026-01-01', 'a', 3, 1, 0, 1), (11, 1, '2026-01-01', 'b', 2, 0, "
                   "0, 0), (11, 2, '2026-01-02', 'a', 7, 2, 1, 0), (11, 3, '2026-01-02', "
                   "'a', 9, 9, 9, 9)\");"),
        "");
    const std::string first = "2026-01-01", last = "2026-01-02";
    const struct {
        FormFields fields;
        std::string body;  // after the zone's line, for the sums
    } reads[] = {
        {kList,
         Quoted({"1", "One", "Sub", "http://example.com/", "About", "One.svg", "10", "2", "1"}) +
             "^" +
             Quoted({"2", "Two", "Sub", "http://example.com/", "About", "Two.svg", "7", "2", "1"}) +
             "^OK"},
        {{{"action", "9"}, {"ad_id", "2"}, {"end", ""}},
         Quoted({"2", "Two", "Sub", "http://example.com/", "About", "Two.svg", "7", "2", "1"}) +
             "^OK"},
        {Daily("all", first, last, "1"), "2026-01-01,1,10,2,2,1^2026-01-02,2,7,2,1,0^OK"},
        {Daily("1", first, last), "2026-01-01,1,10,2^OK"},
        {Daily("all", last, last), "2026-01-02,2,7,2^OK"},
        {Summed("all", first, last, "ad"), "1,10,2,2,1^2,7,2,1,0^OK"},
        {Summed("2", first, last, "day"), "2026-01-02,7,2,1,0^OK"},
        {Summed("all", first, last, "month"), "2026-01-01,17,4,3,1^OK"},
    };
    for (const int folds : {0, 1, 2}) {
        if (folds > 0) {
            ASSERT_EQ(OnDatabase("qlsp_fold($db, PHP_INT_MAX);"), "");
        }
        for (const auto& read : reads) {
            SCOPED_TRACE(std::to_string(folds) + " folds, " + read.fields[0].second + " " +
                         read.fields[1].second);
            const std::string body = Post(read.fields).body;
            const bool summed = read.fields.size() > 4 && read.fields[4].first == "group";
            EXPECT_EQ(body.substr(summed ? body.find('^') + 1 : 0), read.body);
        }
    }
    EXPECT_EQ(OnDatabase("echo $db->query('SELECT COUNT(*) FROM qlsp_counts')->fetchColumn();"),
              "0");
}

// Days are asked for by range, of one ad or of all, across month and year boundaries; an ad's
// days go with it; a malformed field is refused.
TEST_P(Server, DailyCountsAreAnsweredByRangeAndGoWithTheirAd) {
    for (const char* title : {"One", "Two", "Three"}) ASSERT_EQ(Post(AdFields(title)).body, "OK");
    ASSERT_EQ(OnDatabase("$db->exec(\"INSERT INTO qlsp_daily "
                         "(day, ad_id, impressions, clicks) VALUES ('2025-12-30', 1, 9, 9), "
                         "('2025-12-31', 1, 10, 1), ('2025-12-31', 2, 20, 2), "
                         "('2026-01-01', 3, 30, 3), ('2026-01-01', 1, 11, 0), "
                         "('2026-01-31', 1, 12, 2), ('2026-02-01', 2, 21, 0), "
                         "('2026-02-01', 1, 13, 1), ('2026-02-02', 1, 9, 9)\");"),
              "");
    const std::string first = "2025-12-31", last = "2026-02-01";
    const std::string all =
        "2025-12-31,1,10,1^2025-12-31,2,20,2^2026-01-01,1,11,0^2026-01-01,3,30,3^"
        "2026-01-31,1,12,2^2026-02-01,1,13,1^2026-02-01,2,21,0^OK";
    const struct {
        FormFields fields;
        int status;
        std::string body;
    } cases[] = {
        {Daily("1", first, last), 200,
         "2025-12-31,1,10,1^2026-01-01,1,11,0^2026-01-31,1,12,2^2026-02-01,1,13,1^OK"},
        {Daily("all", first, last), 200, all},
        {Daily("2", "2026-01-01", "2026-01-31"), 200, "OK"},
        {Daily("7", first, last), 200, "OK"},
        {Daily("all", "2026-02-01", "2026-02-01"), 200, "2026-02-01,1,13,1^2026-02-01,2,21,0^OK"},
        {Daily("all", "2016-01-25", "2026-02-01"), 200, "2025-12-30,1,9,9^" + all},
        {Daily("all", "2016-01-24", "2026-02-01"), 400, "BAD FIELD last_day"},
        {Daily("all", last, first), 400, "BAD FIELD last_day"},
        {Daily("0", first, last), 400, "BAD FIELD ad_id"},
        {Daily("1 OR 1=1", first, last), 400, "BAD FIELD ad_id"},
        {Daily("1", "2026-02-30", last), 400, "BAD FIELD first_day"},
        {Daily("1", "2026-2-01", last), 400, "BAD FIELD first_day"},
        {Daily("1", first, "2026-02-01'"), 400, "BAD FIELD last_day"},
        {Daily("1", first, " 2026-02-01"), 400, "BAD FIELD last_day"},
        {{{"action", "7"}, {"ad_id", "1"}, {"first_day", first}, {"end", ""}},
         400,
         "MISSING FIELD last_day"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields[1].second + " " + c.fields[2].second + " " + c.fields.at(3).second);
        const Answer answer = Post(c.fields);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body, c.body);
    }
    ASSERT_EQ(Post(Delete("3")).body, "OK");
    EXPECT_EQ(Post(Daily("3", first, last)).body, "OK");
    EXPECT_EQ(Post(Daily("all", "2026-01-01", "2026-01-01")).body, "2026-01-01,1,11,0^OK");
    ASSERT_EQ(Post(Delete("all")).body, "OK");
    EXPECT_EQ(Post(Daily("all", "2025-01-01", "2026-12-31")).body, "OK");
}

// The counts summed per day, week or month, of all ads or one, equal their days added up in
// the client's periods, across a year's end inside an ISO week and a leap day; per ad too. A
// range without counts gives the zone alone; a grouping the scripts do not know is refused.
TEST_P(Server, SummedCountsEqualTheirDaysAddedUp) {
    const std::string zone = "Europe/Berlin";
    site.Upload(Script(database.dbhostname, kOwnerKey, "", zone));
    for (const char* title : {"One", "Two", "Three", "Four"})
        ASSERT_EQ(Post(AdFields(title)).body, "OK");
    // Days around two year ends and a leap day; ad 2 every other day, ad 4 never.
    ASSERT_EQ(
        OnDatabase("$insert = $db->prepare('INSERT INTO qlsp_daily VALUES (?, ?, ?, ?, ?, ?)');"
                   "foreach ([['2024-02-15', 30], ['2025-12-10', 45], ['2023-12-20', 20]] "
                   "as [$from, $days]) for ($i = 0; $i < $days; ++$i) {"
                   "  $day = (new DateTime($from))->modify(\"+$i days\")->format('Y-m-d');"
                   "  foreach ([1, 2, 3] as $ad) if ($ad !== 2 || $i % 2 === 0)"
                   "    $insert->execute([$day, $ad, 1000 * $ad + $i, $i % 7, $i * $ad % 5, "
                   "$ad === 3 ? 999999999999 : 1]); }"),
        "");
    const struct {
        std::string first, last;
    } ranges[] = {
        {"2025-12-29", "2026-01-04"}, {"2025-12-31", "2026-01-04"}, {"2025-12-10", "2026-01-23"},
        {"2024-02-28", "2024-03-01"}, {"2024-02-15", "2024-03-15"}, {"2023-12-20", "2026-01-23"},
        {"2026-01-24", "2026-03-01"},
    };
    for (const auto& range : ranges) {
        for (const char* ad : {"all", "2", "4"}) {
            const Answer daily = Post(Daily(ad, range.first, range.last, "1"));
            ASSERT_EQ(daily.status, 200);
            for (const char* group : {"day", "week", "month", "ad"}) {
                SCOPED_TRACE(range.first + ".." + range.last + " " + ad + " " + group);
                const Answer summed = Post(Summed(ad, range.first, range.last, group));
                EXPECT_EQ(summed.status, 200);
                EXPECT_EQ(
                    summed.body,
                    SummedFromDays(
                        daily.body, zone,
                        QDate::fromString(QString::fromStdString(range.first), Qt::ISODate),
                        QDate::fromString(QString::fromStdString(range.last), Qt::ISODate), group));
            }
        }
    }
    // The week of a year's end is one period, named by its Monday in the old year.
    EXPECT_EQ(Post(Summed("1", "2025-12-29", "2026-01-04", "week")).body,
              zone + "^2025-12-29,7154,21,14,7^OK");
    const struct {
        FormFields fields;
        std::string body;
    } refused[] = {
        {Summed("all", "2026-01-01", "2026-01-31", "year"), "BAD FIELD group"},
        {Summed("all", "2026-01-01", "2026-01-31", ""), "BAD FIELD group"},
        {Summed("all", "2026-01-01", "2026-01-31", "Week"), "BAD FIELD group"},
        {Summed("all", "2026-01-31", "2026-01-01", "day"), "BAD FIELD last_day"},
        {Summed("all", "2016-01-24", "2026-02-01", "month"), "BAD FIELD last_day"},
        {Summed("0", "2026-01-01", "2026-01-31", "ad"), "BAD FIELD ad_id"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.fields[4].second);
        const Answer answer = Post(c.fields);
        EXPECT_EQ(answer.status, 400);
        EXPECT_EQ(answer.body, c.body);
    }
}

// Asked for them, the days come with their filtered counts, six values a line; asked as older
// clients ask, or with any other value, four, whatever the days hold.
TEST_P(Server, DailyCountsCarryTheFilteredCountsOnlyWhenAskedFor) {
    ASSERT_EQ(OnDatabase("$db->exec(\"INSERT INTO qlsp_daily (day, ad_id, impressions, clicks, "
                         "filtered_impressions, filtered_clicks) VALUES "
                         "('2026-01-02', 1, 5, 2, 0, 999999999999999999), "
                         "('2026-01-01', 2, 0, 0, 7, 3), ('2026-01-01', 1, 10, 1, 4, 0), "
                         "('2026-01-03', 1, 1, 1, 1, 1)\");"),
              "");
    const std::string first = "2026-01-01", last = "2026-01-02";
    const std::string six =
        "2026-01-01,1,10,1,4,0^2026-01-01,2,0,0,7,3^2026-01-02,1,5,2,0,999999999999999999^OK";
    const std::string four = "2026-01-01,1,10,1^2026-01-01,2,0,0^2026-01-02,1,5,2^OK";
    const struct {
        FormFields fields;
        std::string body;
    } cases[] = {
        {Daily("all", first, last, "1"), six},
        {Daily("1", first, last, "1"),
         "2026-01-01,1,10,1,4,0^2026-01-02,1,5,2,0,999999999999999999^OK"},
        {Daily("2", last, last, "1"), "OK"},
        {Daily("all", first, last), four},
        {Daily("all", first, last, "0"), four},
        {Daily("all", first, last, "yes"), four},
        {Daily("all", first, last, "1 "), four},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields[1].second + " " + c.fields[4].first + "=" + c.fields[4].second);
        const Answer answer = Post(c.fields);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body, c.body);
    }
}

// A list far longer than what the script sends at a time arrives whole, in id order, every
// byte as stored.
TEST_P(Server, AListOfManyAdsArrivesWholeInIdOrder) {
    constexpr int kAds = 5000;
    ASSERT_EQ(OnDatabase("$db->beginTransaction(); $add = $db->prepare('INSERT INTO qlsp_ads "
                         "(ad_title, ad_subtitle, ad_url, ad_text, ad_picture, ad_impressions, "
                         "ad_clicks, ad_enable) VALUES (?, ?, ?, ?, ?, ?, ?, ?)');"
                         "for ($i = 1; $i <= " +
                         std::to_string(kAds) +
                         "; ++$i) $add->execute([\"Ad $i\", \"a\\\",\\\"b^c\\xff\", "
                         "\"http://x.example/$i\", str_repeat('t', 100), \"p$i.png\", "
                         "$i * 1000, $i % 9, $i % 2]); $db->commit();"),
              "");
    std::string expected;
    for (int i = 1; i <= kAds; ++i) {
        const std::string n = std::to_string(i);
        expected += Quoted({n, "Ad " + n, "a\",\"b^c\xff", "http://x.example/" + n,
                            std::string(100, 't'), "p" + n + ".png", std::to_string(i * 1000),
                            std::to_string(i % 9), std::to_string(i % 2)}) +
                    "^";
    }
    const std::string listed = List();
    EXPECT_GT(listed.size(), size_t{8} << 16);
    EXPECT_TRUE(listed == expected + "OK") << listed.substr(0, 300);
}

// Ads activated and paused many at once, all or none: tens of thousands of ids, more than one
// prepared statement of MySQL may hold, go in one request; one id the server lacks changes
// nothing. Deletes of as many ids go through as well.
TEST_P(Server, TheStatusOfManyAdsIsSetAllOrNone) {
    constexpr int kAds = 70000;
    ASSERT_EQ(
        OnDatabase("$db->beginTransaction(); $add = $db->prepare(\"INSERT INTO qlsp_ads "
                   "(ad_title, ad_subtitle, ad_url, ad_text, ad_picture, ad_impressions, "
                   "ad_clicks, ad_enable) VALUES (?, '', '', '', '', 0, 0, 1)\");"
                   "for ($i = 1; $i <= " +
                   std::to_string(kAds) + "; ++$i) $add->execute([\"Ad $i\"]); $db->commit();"),
        "");
    const auto status = [&](const std::string& ids, const std::string& enable) {
        return Post({{"action", "10"}, {"ad_ids", ids}, {"ad_enable", enable}, {"end", ""}});
    };
    // The ads of each status, counted by the database.
    const auto counts = [&] {
        return OnDatabase(
            "echo implode(',', $db->query('SELECT SUM(ad_enable), "
            "SUM(1 - ad_enable) FROM qlsp_ads')->fetch(PDO::FETCH_NUM));");
    };
    std::string every, even;
    for (int i = 1; i <= kAds; ++i) {
        every += (i > 1 ? "," : "") + std::to_string(i);
        if (i % 2 == 0) even += (i > 2 ? "," : "") + std::to_string(i);
    }
    const std::string allButTheLast = every.substr(0, every.rfind(','));
    const struct {
        std::string ids, enable;
        int httpStatus;
        std::string reply, counts;
    } cases[] = {
        {every, "0", 200, "OK", "0,70000"},
        {even, "1", 200, "OK", "35000,35000"},
        {"1,2,2,1", "1", 200, "OK", "35001,34999"},
        {every + ",70001", "0", 200, "DON'T EXIST RECORD", "35001,34999"},
        {"0", "0", 400, "BAD FIELD ad_ids", "35001,34999"},
        {"1,x", "0", 400, "BAD FIELD ad_ids", "35001,34999"},
        {"", "0", 400, "BAD FIELD ad_ids", "35001,34999"},
        {"1", "2", 400, "BAD FIELD ad_enable", "35001,34999"},
        {"3", "1", 200, "OK", "35002,34998"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ids.substr(0, 20) + " " + c.enable);
        const Answer answer = status(c.ids, c.enable);
        EXPECT_EQ(answer.status, c.httpStatus);
        EXPECT_EQ(answer.body, c.reply);
        EXPECT_EQ(counts(), c.counts);
    }
    const std::string listed = List();
    EXPECT_NE(listed.find(Quoted({"3", "Ad 3", "", "", "", "", "0", "0", "1"})), std::string::npos);
    EXPECT_NE(listed.find(Quoted({"5", "Ad 5", "", "", "", "", "0", "0", "0"})), std::string::npos);

    ASSERT_EQ(Post(Delete(allButTheLast)).body, "OK");
    EXPECT_EQ(counts(), "1,0");
}

// The pages that print the ad live on the site's host, perhaps in another folder than the
// scripts: the links lead from the host's root to the scripts' folder, whatever host the
// request names.
TEST_P(Server, TheAdsLinksComeFromTheScriptsFolderNeverFromTheRequest) {
    ASSERT_EQ(Post(AdFields("Shoes")).body, "OK");
    const QDir root(QString::fromStdString(site.Path("")));
    ASSERT_TRUE(root.mkpath("my ads"));
    for (const QString& name : root.entryList({"*.php"}, QDir::Files))
        ASSERT_TRUE(QFile::copy(root.filePath(name), root.filePath("my ads/" + name)));
    const Answer shown =
        Send({site.Url("/my%20ads/qlspshow.php?ad_id=1"), "", "", {{"Host", "evil.example"}}});
    EXPECT_EQ(shown.status, 200);
    EXPECT_NE(shown.body.find("<a href=\"/my%20ads/qlspclick.php?ad_id=1&amp;token="),
              std::string::npos)
        << shown.body;
    EXPECT_NE(shown.body.find("src=\"/my%20ads/Pictures/Shoes.svg\""), std::string::npos);
    EXPECT_EQ(shown.body.find("evil"), std::string::npos);
}

// A visitor meets only active ads: an inactive one answers every way in (the display script,
// a click, a HEAD, the next ad, a page that includes the scripts) as a missing one does, and
// gains no count. A count is made only for an ad still active when it is made.
TEST_P(Server, VisitorsSeeClickAndCountOnlyActiveAds) {
    FormFields off = AdFields("Off");
    off[7].second = "0";
    for (const FormFields& ad : {AdFields("On"), off, AdFields("Gone"), AdFields("Last")})
        ASSERT_EQ(Post(ad).body, "OK");
    ASSERT_EQ(Post(Delete("3")).body, "OK");
    ASSERT_EQ(Post(Delete("4")).body, "OK");
    const std::string show = site.Url("/qlspshow.php?ad_id="),
                      click = site.Url("/qlspclick.php?ad_id="), next = site.Url("/qlspgetid.php");
    const struct {
        RawRequest request;
        int status;
        std::string body;  // the whole body, or its start when it ends in "..."
        QByteArray location;
    } cases[] = {
        {{show + "1"}, 200, "<div class=\"qlspad\"...", ""},
        {{show + "2"}, 404, "NO SUCH AD", ""},
        {{show + "3"}, 404, "NO SUCH AD", ""},
        {{click + "1"}, 302, "", "http://example.com/"},
        {{click + "2"}, 404, "NO SUCH AD", ""},
        {{click + "3"}, 404, "NO SUCH AD", ""},
        {{click + "1", "", "", {}, true}, 302, "", "http://example.com/"},
        {{click + "2", "", "", {}, true}, 404, "", ""},
        {{next}, 200, "1", ""},
        {{next, "", "", {}, true}, 200, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request.url + (c.request.head ? " HEAD" : ""));
        const Answer answer = Send(c.request);
        EXPECT_EQ(answer.status, c.status);
        if (c.body.ends_with("..."))
            EXPECT_TRUE(answer.body.starts_with(c.body.substr(0, c.body.size() - 3)))
                << answer.body;
        else
            EXPECT_EQ(answer.body, c.body);
        EXPECT_EQ(answer.location, c.location);
    }
    const char* const shown[] = {"1", "2", "3"};
    for (const char* id : shown) {
        SCOPED_TRACE(id);
        const std::string page = OnDatabase(std::string("qlsp_page_show_ad(") + id + ", '/ads');");
        EXPECT_EQ(page.starts_with("<div class=\"qlspad\""), id == shown[0]) << page;
        EXPECT_EQ(page.find("Off"), std::string::npos);
    }
    // Disabled or deleted between its read and its count, an ad is not counted, as a person's
    // or as filtered.
    EXPECT_EQ(OnDatabase("$day = qlsp_today(qlsp_settings());"
                         "echo qlsp_page_ad_id(), ' ', var_export(qlsp_count_visit($db, 1, "
                         "'clicks', true, $day), true), ' ', var_export(qlsp_count_visit($db, 2, "
                         "'clicks', true, $day), true), ' ', var_export(qlsp_count_visit($db, 3, "
                         "'impressions', false, $day), true);"),
              "1 true false false");
    // Of the requests above, the plain GET of the next ad is a person's (Qt's user agent is a
    // browser's); the HEAD requests, the page code run without a user agent and the clicks
    // without a served link's token are filtered.
    EXPECT_EQ(OnDatabase("qlsp_fold($db, PHP_INT_MAX); foreach ($db->query('SELECT ad_id, "
                         "ad_impressions, ad_clicks FROM "
                         "qlsp_ads ORDER BY ad_id') as $r) echo implode(',', $r), ';';"
                         "foreach ($db->query('SELECT ad_id, impressions, clicks, "
                         "filtered_impressions, filtered_clicks FROM qlsp_daily ORDER BY ad_id') "
                         "as $r) echo implode(',', $r), ';';"),
              "1,1,1;2,0,0;1,1,1,2,2;");
}

// A visit counts into today's date of the site's zone, whatever PHP's own zone, through the
// scripts and through a page that includes them, and leaves the page's PHP zone as it was; the
// summed counts and the server check name the zone.
TEST_P(Server, AVisitCountsIntoTheDayOfTheSitesZone) {
    ASSERT_EQ(Post(AdFields("Zoned")).body, "OK");
    const std::string phpZone = OnDatabase("echo date_default_timezone_get();");
    // Fourteen hours ahead of UTC, then eleven behind: never the same date.
    for (const char* zone : {"Pacific/Kiritimati", "Pacific/Pago_Pago"}) {
        SCOPED_TRACE(zone);
        site.Upload(Script(database.dbhostname, kOwnerKey, "", zone));
        const auto today = [&] {
            return QDateTime::currentDateTimeUtc()
                .toTimeZone(QTimeZone(zone))
                .date()
                .toString(Qt::ISODate)
                .toStdString();
        };
        const std::string before = today();
        ASSERT_EQ(Send({site.Url("/qlspgetid.php")}).body, "1");
        EXPECT_EQ(OnDatabase("echo qlsp_page_ad_id(), ' ', date_default_timezone_get();"),
                  "1 " + phpZone);
        const std::string after = today();
        const std::string days = OnDatabase(
            "qlsp_fold($db, PHP_INT_MAX); foreach ($db->query('SELECT day, impressions, "
            "filtered_impressions FROM qlsp_daily') "
            "as $r) echo implode(',', $r), ';'; $db->exec('DELETE FROM qlsp_daily');");
        // A midnight of the zone may pass between the visits.
        EXPECT_TRUE(days == before + ",1,1;" || days == after + ",1,1;" ||
                    days == before + ",1,0;" + after + ",0,1;")
            << days << " " << before;
        EXPECT_EQ(Post(Summed("all", "2026-01-01", "2026-01-01", "ad")).body,
                  std::string(zone) + "^OK");
        EXPECT_NE(Post({{"action", "8"}, {"check_site", ""}, {"check_remove", ""}, {"end", ""}})
                      .body.find(std::string("\ntimezone=") + zone + "\n"),
                  std::string::npos);
    }
}

// A click counts as a person's once, with the token of its own ad's link made with this
// site's key within the hour; any other token, of any length or bytes, still sends the visitor
// on but counts as filtered.
TEST_P(Server, AClickCountsOnceWithItsOwnAdsFreshToken) {
    for (const char* title : {"Shoes", "Boots"}) ASSERT_EQ(Post(AdFields(title)).body, "OK");
    // Tokens as the display script makes them, at a time `ago` seconds back, for `ad`, with
    // the site's key or another.
    const auto token = [&](int ad, int ago, const std::string& key) {
        return OnDatabase("$t = time() - " + std::to_string(ago) +
                          "; $r = bin2hex(random_bytes(8)); echo \"$t.$r.\", "
                          "qlsp_click_mac(qlsp_click_key('" +
                          key + "'), " + std::to_string(ad) + ", $t, $r);");
    };
    const std::string sound = token(1, 0, kOwnerKey);
    const std::string browser =
        "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:133.0) "
        "Gecko/20100101 Firefox/133.0";
    const struct {
        std::string token;
        bool counts;
    } cases[] = {
        {sound, true},
        {sound, false},  // spent
        {token(2, 0, kOwnerKey), false},
        {token(1, 3700, kOwnerKey), false},
        {token(1, -600, kOwnerKey), false},
        {token(1, 0, std::string(64, 'a')), false},
        {"", false},
        {std::string(10000, '7'), false},
        {"%00%FF%0D%0Aa.b.c", false},
        {token(1, 3500, kOwnerKey), true},
    };
    int clicks = 0, filtered = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token.substr(0, 60));
        const Answer answer = Send({site.Url("/qlspclick.php?ad_id=1&token=" + c.token),
                                    "",
                                    "",
                                    {{"User-Agent", QByteArray::fromStdString(browser)}}});
        EXPECT_EQ(answer.status, 302);
        (c.counts ? clicks : filtered) += 1;
        EXPECT_EQ(
            OnDatabase("qlsp_fold($db, PHP_INT_MAX); echo implode(',', $db->query('SELECT "
                       "ad_clicks, clicks, "
                       "filtered_clicks FROM qlsp_ads JOIN qlsp_daily USING (ad_id) "
                       "WHERE ad_id = 1')->fetch(PDO::FETCH_NUM));"),
            std::to_string(clicks) + "," + std::to_string(clicks) + "," + std::to_string(filtered));
    }
}

// A host may keep PHP from reading posts itself: the body is then read as the client sent it.
class UnreadBody : public Server {
  protected:
    UnreadBody() : Server({"-d", "enable_post_data_reading=0"}) {}
};

TEST_P(UnreadBody, TheSignedBodyIsReadAsSent) {
    ASSERT_EQ(Post(AdFields("Raw")).body, "OK");
    EXPECT_NE(List().find("\"Raw\",\"Sub\""), std::string::npos);
    RawRequest tampered = Signed(actions, Delete("99"));
    Tamper(tampered);
    RawRequest cut = Signed(actions, Delete("all"));
    cut.body.resize(cut.body.size() - 4);
    for (const auto& [request, body] :
         {std::pair{tampered, "BAD SIGNATURE"},
          {cut, "INCOMPLETE FORM"},
          {Signed(actions, {{"end", ""}, {"action", "5"}}), "INCOMPLETE FORM"}})
        EXPECT_EQ(Send(request).body, body);
    EXPECT_NE(List().find("\"Raw\",\"Sub\""), std::string::npos);
}

const auto kDatabaseName = [](const auto& info) {
    return info.param == Database::SQLite ? "SQLite" : "MariaDB";
};
INSTANTIATE_TEST_SUITE_P(Databases, Server, ::testing::Values(Database::SQLite, Database::MariaDB),
                         kDatabaseName);
INSTANTIATE_TEST_SUITE_P(Databases, UnreadBody,
                         ::testing::Values(Database::SQLite, Database::MariaDB), kDatabaseName);

}  // namespace
