// The site on three web servers over a three-node MariaDB Galera cluster on loopback, one PHP
// server per node, with eight visitors at each at once and one ad taking most of the counts:
// every count arrives exactly once on every node, through a node stopped and back and a fold
// killed half-way.
#include <gtest/gtest.h>

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <map>
#include <memory>

#include "AdSite.h"
#include "LocalPort.h"
#include "Php.h"
#include "SignedRequests.h"
#include "SiteSettings.h"

namespace {

constexpr int kNodes = 3;
constexpr int kVisitorsPerNode = 8;

// Counts per ad id: views, clicks.
using Counts = std::map<std::string, std::pair<long long, long long>>;

bool RunScript(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    return process.waitForFinished(180000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

class Galera : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        cluster_ = std::make_unique<QTemporaryDir>();
        firstPort_ = UnusedPortsBelowOutgoing(4 * kNodes);
        started_ =
            RunScript(LOCAL_GALERA, {"start", cluster_->path(), QString::number(firstPort_)});
    }
    static void TearDownTestSuite() {
        RunScript(LOCAL_GALERA, {"stop", cluster_->path()});
        cluster_.reset();
    }

    // A fresh database, four active ads added through the first node, and a site (PHP's web
    // server with the scripts) on each node.
    void SetUp() override {
        ASSERT_TRUE(started_) << "the cluster did not start";
        ASSERT_EQ(Sql(1, "DROP DATABASE IF EXISTS qlsp; CREATE DATABASE qlsp;"), "");
        SiteSettings database;
        database.dbdatabase = database.dbusername = database.dbpassword = "qlsp";
        for (int node = 1; node <= kNodes; ++node) {
            sites_.push_back(std::make_unique<AdSite>(Database::SQLite));
            sites_.back()->Upload(SettingsScript(
                database, "127.0.0.1:" + std::to_string(firstPort_ + 4 * (node - 1))));
        }
        for (const char* title : {"Hot", "Two", "Three", "Four"})
            ASSERT_EQ(Post(1, {{"action", "2"},
                               {"ad_id", ""},
                               {"ad_title", title},
                               {"ad_subtitle", ""},
                               {"ad_url", "http://example.com/"},
                               {"ad_text", ""},
                               {"ad_picture", ""},
                               {"ad_enable", "1"},
                               {"ad_impressions", "0"},
                               {"ad_clicks", "0"},
                               {"end", ""}}),
                      "OK");
        // A cluster spreads the ids it gives out over its nodes: the first one is the hot ad.
        for (const auto& [id, count] : Shown(1).first) ids_.push_back(id);
        ASSERT_EQ(ids_.size(), 4u);
        hot_ = ids_[0];
    }

    // What the mariadb client printed for `sql` on `node`, in the database "qlsp" once made.
    static std::string Sql(int node, const std::string& sql) {
        QProcess client;
        client.start("mariadb",
                     {"--no-defaults",
                      "--socket=" + cluster_->path() + QString("/node%1/mariadb.sock").arg(node),
                      "-uroot", "-N", "-e", QString::fromStdString(sql)});
        client.waitForFinished(60000);
        return (client.readAllStandardOutput() + client.readAllStandardError()).toStdString();
    }
    std::string Post(int node, const FormFields& fields) const {
        return Send(Signed(sites_[node - 1]->Url("/qlspactions.php"), fields)).body;
    }

    // Each visitor `rounds` times a view and a click on the hot ad at its node's site,
    // moving on to the next node's when that fails; all at once.
    std::vector<std::unique_ptr<QProcess>> StartVisitors(int rounds) const {
        std::vector<std::unique_ptr<QProcess>> visitors;
        for (int node = 0; node < kNodes; ++node) {
            QStringList arguments = {QUILLSPOT_GALERA_VISITOR, QString::number(rounds),
                                     QString::fromStdString(hot_)};
            for (int i = 0; i < kNodes; ++i)
                arguments << QString::fromStdString(sites_[(node + i) % kNodes]->Url());
            for (int i = 0; i < kVisitorsPerNode; ++i) {
                visitors.push_back(std::make_unique<QProcess>());
                visitors.back()->start("php", arguments);
            }
        }
        return visitors;
    }
    // What the visitors were answered, added up; `unsure` the requests that may have counted
    // before they failed.
    static Counts Tally(std::vector<std::unique_ptr<QProcess>>& visitors, int& moved, int& unsure,
                        int& failed) {
        Counts counts;
        moved = unsure = failed = 0;
        for (auto& visitor : visitors) {
            EXPECT_TRUE(visitor->waitForFinished(120000));
            const QJsonObject tally =
                QJsonDocument::fromJson(visitor->readAllStandardOutput()).object();
            EXPECT_FALSE(tally.isEmpty()) << visitor->readAllStandardError().toStdString();
            const QJsonObject views = tally["views"].toObject(),
                              clicks = tally["clicks"].toObject();
            for (auto it = views.begin(); it != views.end(); ++it)
                counts[it.key().toStdString()].first += it.value().toInteger();
            for (auto it = clicks.begin(); it != clicks.end(); ++it)
                counts[it.key().toStdString()].second += it.value().toInteger();
            moved += tally["moved"].toInt();
            unsure += tally["unsure"].toInt();
            failed += tally["failed"].toInt();
        }
        return counts;
    }

    // The counts `node` shows the owner: the list's totals, and the statistics' per ad.
    std::pair<Counts, Counts> Shown(int node) const {
        Counts listed, summed;
        const std::string list = Post(node, {{"action", "5"}, {"end", ""}});
        for (const QString& record : QString::fromStdString(list).chopped(2).split('^')) {
            const QStringList values = record.mid(1).chopped(1).split("\",\"");
            if (values.size() == 9)
                listed[values[0].toStdString()] = {values[6].toLongLong(), values[7].toLongLong()};
        }
        const QDate today = QDate::currentDate();
        const std::string days =
            Post(node, {{"action", "7"},
                        {"ad_id", "all"},
                        {"first_day", today.addDays(-1).toString(Qt::ISODate).toStdString()},
                        {"last_day", today.addDays(1).toString(Qt::ISODate).toStdString()},
                        {"group", "ad"},
                        {"end", ""}});
        const QStringList lines = QString::fromStdString(days).split('^');
        for (const QString& line : lines.mid(1, lines.size() - 2)) {
            const QStringList values = line.split(',');
            summed[values[0].toStdString()] = {values[1].toLongLong(), values[2].toLongLong()};
        }
        EXPECT_TRUE(list.ends_with("OK") && days.ends_with("OK")) << list << days;
        return {listed, summed};
    }

    // Every node shows `counts`, in the list and in the statistics (an ad without counts has
    // no line there).
    void ExpectEveryNodeShows(const Counts& counts, int nodes = kNodes) const {
        Counts withCounts;
        for (const auto& [id, count] : counts)
            if (count.first || count.second) withCounts[id] = count;
        for (int node = 1; node <= nodes; ++node) {
            SCOPED_TRACE("node " + std::to_string(node));
            const auto [listed, summed] = Shown(node);
            Counts all;
            for (const std::string& id : ids_) all[id] = {};
            for (const auto& [id, count] : counts) all[id] = count;
            EXPECT_EQ(listed, all);
            EXPECT_EQ(summed, withCounts);
        }
    }

    static std::unique_ptr<QTemporaryDir> cluster_;
    static int firstPort_;
    static bool started_;
    std::vector<std::unique_ptr<AdSite>> sites_;
    std::vector<std::string> ids_;
    std::string hot_;
};

std::unique_ptr<QTemporaryDir> Galera::cluster_;
int Galera::firstPort_ = 0;
bool Galera::started_ = false;

TEST_F(Galera, EveryNodeCountsEveryViewAndClickOnceWithOneAdTakingMost) {
    auto visitors = StartVisitors(20);
    int moved, unsure, failed;
    const Counts counts = Tally(visitors, moved, unsure, failed);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(moved, 0);
    long long views = 0;
    for (const auto& [id, count] : counts) views += count.first;
    EXPECT_EQ(views, kNodes * kVisitorsPerNode * 20);
    EXPECT_EQ(counts.at(hot_).second, views);
    ExpectEveryNodeShows(counts);
}

// Node 3 stops while its visitors visit: they move on to the others, and what it counted
// before it stopped is there, on every node, once it is back.
TEST_F(Galera, AStoppedNodeIsLeftAndCatchesUpWhenBack) {
    auto visitors = StartVisitors(40);
    for (int wait = 0; wait < 100 && Shown(3).first.at(hot_).first == 0; ++wait)
        QThread::msleep(100);
    const long long countedBefore = Shown(3).first.at(hot_).first;
    ASSERT_GT(countedBefore, 0);
    ASSERT_TRUE(RunScript(LOCAL_GALERA, {"stop-node", cluster_->path(), "3"}));
    int moved, unsure, failed;
    const Counts counts = Tally(visitors, moved, unsure, failed);
    EXPECT_EQ(failed, 0);
    EXPECT_GT(moved, 0);
    ASSERT_TRUE(RunScript(LOCAL_GALERA, {"start-node", cluster_->path(), "3"}));
    const Counts shown = Shown(1).first;
    // A request cut off by the stop may have counted before it failed and was sent again.
    for (const auto& [id, count] : counts) {
        SCOPED_TRACE(id);
        EXPECT_LE(count.first + count.second, shown.at(id).first + shown.at(id).second + unsure);
        EXPECT_LE(shown.at(id).first + shown.at(id).second, count.first + count.second + unsure);
    }
    EXPECT_GE(Shown(3).first.at(hot_).first, countedBefore);
    ExpectEveryNodeShows(shown);
}

// A fold stopped half-way, waiting for a row another session holds, is killed: nothing of it
// stays, the counts read meanwhile are exact, and the next fold folds them once.
TEST_F(Galera, AFoldKilledHalfWayLeavesEveryCountOnce) {
    auto visitors = StartVisitors(5);
    int moved, unsure, failed;
    const Counts counts = Tally(visitors, moved, unsure, failed);
    ASSERT_EQ(failed, 0);
    QProcess holder;
    holder.start("mariadb",
                 {"--no-defaults", "--socket=" + cluster_->path() + "/node1/mariadb.sock", "-uroot",
                  "-N", "qlsp"});
    holder.write("BEGIN; SELECT COUNT(*) FROM qlsp_daily FOR UPDATE; SELECT 'held';\n");
    for (int wait = 0; wait < 100 && !holder.readAllStandardOutput().contains("held"); ++wait)
        holder.waitForReadyRead(100);
    const auto fold = [](const AdSite& site) {
        auto php = std::make_unique<QProcess>();
        php->start("php", {"-r",
                           "require $argv[1]; qlsp_fold(qlsp_connect(qlsp_settings()), "
                           "PHP_INT_MAX); echo 'folded';",
                           QString::fromStdString(site.Path("qlsppage.php"))});
        return php;
    };
    auto killed = fold(*sites_[0]);
    std::string waiting;
    for (int wait = 0; wait < 200 && waiting != "1\n"; ++wait) {
        QThread::msleep(100);
        waiting = Sql(1,
                      "SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                      "WHERE INFO LIKE 'INSERT INTO qlsp_daily%'");
    }
    ASSERT_EQ(waiting, "1\n") << "the fold did not reach the days";
    ExpectEveryNodeShows(counts);
    killed->kill();
    killed->waitForFinished();
    holder.write("ROLLBACK;\n");
    holder.closeWriteChannel();
    holder.waitForFinished();
    ExpectEveryNodeShows(counts);
    EXPECT_NE(Sql(2, "SELECT COUNT(*) FROM qlsp.qlsp_counts"), "0\n");
    auto next = fold(*sites_[1]);
    ASSERT_TRUE(next->waitForFinished(60000));
    EXPECT_EQ(next->readAllStandardOutput(), "folded");
    ExpectEveryNodeShows(counts);
    for (int node = 1; node <= kNodes; ++node)
        EXPECT_EQ(
            Sql(node, "SET SESSION wsrep_sync_wait = 1; SELECT COUNT(*) FROM qlsp.qlsp_counts"),
            "0\n");
}

}  // namespace
