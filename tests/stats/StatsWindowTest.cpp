// The Statistics window against a scripted server: what it asks for, what its tables and totals
// show, what its exports write, and what it says of a server that cannot answer.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include "AdService.h"
#include "FStats.h"
#include "HttpClient.h"
#include "MessageRecorder.h"
#include "Protocol.h"
#include "ScriptedHttpServer.h"
#include "TestDir.h"

namespace {

// A fixed today for the window, so the default range, the thirty days ending on it, and the
// equally long period before it give the same dates on every run.
const QDate kToday(2026, 3, 1);
using Texts = std::vector<std::string>;

// The fields of a recorded post that name what it asks, as "name=value".
Texts Asked(const ScriptedHttpServer::Request& request) {
    Texts fields;
    // Matches each multipart field as a quoted name, a blank line, then a value up to the next
    // carriage return. The action and end fields are dropped so that only the question's own
    // fields are compared.
    const QRegularExpression part("name=\"([^\"]*)\"\r\n\r\n([^\r]*)\r\n");
    for (const auto& match : part.globalMatch(QString::fromStdString(request.body)))
        if (match.captured(1) != "action" && match.captured(1) != "end")
            fields.push_back((match.captured(1) + "=" + match.captured(2)).toStdString());
    return fields;
}

// The four fields every sums or days request carries, in the order Asked returns them.
Texts Question(const std::string& ad, const char* first, const char* last, const char* group) {
    return {std::string("ad_id=") + ad, std::string("first_day=") + first,
            std::string("last_day=") + last, std::string("group=") + group};
}

// One model row as display text, read column by column, so empty cells compare as empty strings.
Texts Row(const QAbstractItemModel& model, int row) {
    Texts cells;
    for (int column = 0; column < model.columnCount(); ++column)
        cells.push_back(model.index(row, column).data().toString().toStdString());
    return cells;
}

Texts Headings(const QAbstractItemModel& model) {
    Texts headings;
    for (int column = 0; column < model.columnCount(); ++column)
        headings.push_back(model.headerData(column, Qt::Horizontal).toString().toStdString());
    return headings;
}

// Wires a TfrmStats to a scripted HTTP server through a real HttpClient and AdService. Tests push
// each reply before the step that makes the window ask for it.
class StatsWindow : public ::testing::Test {
  protected:
    // Bounds how long the client waits for a reply, so a missing reply cannot stall the test
    // beyond the waits below.
    StatsWindow() { client.SetReadTimeout(5000); }
    // Opens the window on the ads Shoes, Hats, red and Gloves (ids 3, 7, 9). Ad 0 means every ad
    // with no title, and any other id opens titled Hats, red. The save dialog is replaced by a
    // lambda that records the suggested path and answers with chosen. Opening waits for `requests`
    // answers, three by default: the range's sums per ad, the sums for the period before, and the
    // range by period.
    std::unique_ptr<TfrmStats> Open(std::int64_t ad = 0, std::size_t requests = 3) {
        TfrmStats::Scope scope{{{3, "Shoes"}, {7, "Hats, red"}, {9, "Gloves"}},
                               ad,
                               ad == 0 ? "" : "Hats, red",
                               kToday,
                               "https://www.example.com/ads"};
        auto window = std::make_unique<TfrmStats>(service, client, messages, scope,
                                                  [this](QWidget*, const QString& suggested) {
                                                      suggestions.push_back(suggested);
                                                      return chosen;
                                                  });
        window->show();
        WaitForRequests(requests);
        return window;
    }
    // Waits until the window has its answer to the `count`th request.
    void WaitForRequests(std::size_t count) {
        // Both waits are needed: the server can count a request before the client has delivered
        // its answer, so the test also waits for the client to go idle. It then lets queued events
        // run for 50 ms, and the exact check below catches any extra request sent meanwhile.
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.RequestCount() >= count; }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !client.Busy(); }, 5000));
        QTest::qWait(50);
        EXPECT_EQ(server.RequestCount(), count);
    }
    // Fields of the request `back` places from the latest, where 0 is the latest; at throws if
    // fewer were recorded.
    Texts LastAsked(std::size_t back = 0) {
        const auto requests = server.Requests();
        return Asked(requests.at(requests.size() - 1 - back));
    }
    static QAbstractItemModel& Ads(TfrmStats& window) {
        return *window.findChild<QTableView*>("tblAds")->model();
    }
    static QAbstractItemModel& Periods(TfrmStats& window) {
        return *window.findChild<QTableWidget*>("tblDays")->model();
    }
    static std::string Text(TfrmStats& window, const char* label) {
        return window.findChild<QLabel*>(label)->text().toStdString();
    }

    ScriptedHttpServer server;
    HttpClient client;
    // The service reaches the scripted server's URL through the protocol's actions script, with an
    // owner key of 64 repeated a characters.
    AdService service{client, {server.Url(), protocol::kActionsScript, std::string(64, 'a')}};
    MessageRecorder messages;
    TestDir folder;
    // chosen is the path the replaced save dialog returns, and suggestions records each path the
    // dialog was offered.
    std::string chosen;
    std::vector<QString> suggestions;
};

TEST_F(StatsWindow, OpensOnEveryAdsSumsBesideThePeriodBeforeAndTheirDaysAndExportsThem) {
    // A reply is the zone, then rows split by ^, then OK. A sums row reads ad id, impressions,
    // clicks, filtered impressions and filtered clicks; a days row has the day in place of the id.
    server.PushBody("Europe/Berlin^3,200,10,5,1^7,50,1,0,0^12,4,0,0,0^OK");
    server.PushBody("Europe/Berlin^3,100,20,0,0^9,10,0,0,0^OK");
    server.PushBody("Europe/Berlin^2026-02-01,15,1,2,0^2026-02-27,3,3,0,1^OK");
    auto window = Open();
    // The range is the thirty days ending on kToday, and the period before it is the thirty days
    // just ahead of that.
    EXPECT_EQ(LastAsked(2), Question("all", "2026-01-31", "2026-03-01", "ad"));
    EXPECT_EQ(LastAsked(1), Question("all", "2026-01-01", "2026-01-30", "ad"));
    EXPECT_EQ(LastAsked(0), Question("all", "2026-01-31", "2026-03-01", "day"));
    EXPECT_EQ(Text(*window, "lblZone"), "Days in Europe/Berlin");
    // 254 is 200 + 50 + 4 impressions across every ad, and 11 is 10 + 1 + 0 clicks, so the rate is
    // 11 / 254, shown as 4.33%. The filtered counts come from the last two fields of the Shoes
    // row.
    EXPECT_EQ(Text(*window, "lblTotals"),
              "All ads: 254 impressions, 11 clicks, click rate 4.33%; filtered out: 5 "
              "impressions, 1 clicks.");

    // Every ad of the list and every ad with sums, the most seen first, with its changes.
    const QAbstractItemModel& ads = Ads(*window);
    // Four rows: the three listed ads plus ad 12, which has sums but no title and so shows as #12.
    // Rows are ordered by impressions, most first, and Gloves, absent from the range's sums, shows
    // zeros.
    ASSERT_EQ(ads.rowCount(), 4);
    // For Shoes, 200 against 100 impressions is +100.0%, 10 against 20 clicks is -50.0%, and a
    // 5.00% rate against 20.00% is -15.0 points.
    EXPECT_EQ(Row(ads, 0), (Texts{"Shoes", "200", "10", "5.00%", "+100.0%", "-50.0%", "-15.0 pt"}));
    // A count with nothing before it reads new. A rate change needs a rate in both periods, so it
    // stays blank. The clicks of #12 are zero now and absent before, so that change is blank
    // rather than new.
    EXPECT_EQ(Row(ads, 1), (Texts{"Hats, red", "50", "1", "2.00%", "new", "new", ""}));
    EXPECT_EQ(Row(ads, 2), (Texts{"#12", "4", "0", "0.00%", "new", "", ""}));
    EXPECT_EQ(Row(ads, 3), (Texts{"Gloves", "0", "0", "0", "-100.0%", "", ""}));

    const QAbstractItemModel& periods = Periods(*window);
    // Thirty rows, one per day of the range; days the server did not list read as zeros, and row
    // 27 is the second listed day.
    ASSERT_EQ(periods.rowCount(), 30);
    EXPECT_EQ(Headings(periods), (Texts{"Day", "Impressions", "Clicks", "Click Rate",
                                        "Filtered Impressions", "Filtered Clicks"}));
    EXPECT_EQ(Row(periods, 0), (Texts{"2026-01-31", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(Row(periods, 1), (Texts{"2026-02-01", "15", "1", "6.67%", "2", "0"}));
    // Three clicks from three impressions is 100.00%, while a day with no impressions shows its
    // rate as a plain 0.
    EXPECT_EQ(Row(periods, 27), (Texts{"2026-02-27", "3", "3", "100.00%", "0", "1"}));

    // Exports go to the documents folder first, then where the last one went, named after the
    // site, the period and what they hold; rates are numbers.
    chosen = folder.Path("days.csv");
    // The click goes through the replaced dialog, which answers with chosen, so the file lands in
    // the test folder.
    window->findChild<QPushButton*>("btnExport")->click();
    const std::string days = folder.Read("days.csv");
    EXPECT_TRUE(
        days.starts_with("Day,Impressions,Clicks,Click Rate (%),Filtered Impressions,"
                         "Filtered Clicks\r\n2026-01-31,0,0,0,0,0\r\n"
                         "2026-02-01,15,1,6.67,2,0\r\n"))
        << days.substr(0, 200);
    // 31 line endings: the heading plus thirty days, each ended by CRLF.
    EXPECT_EQ(std::count(days.begin(), days.end(), '\n'), 31);
    chosen = folder.Path("ads.csv");
    window->findChild<QPushButton*>("btnExportAds")->click();
    // In the ads CSV, rates and changes drop % and the + sign, blank changes stay empty fields,
    // and a title holding a comma is quoted.
    EXPECT_EQ(folder.Read("ads.csv"),
              "Ad,Impressions,Clicks,Click Rate (%),Impressions Change (%),Clicks Change (%),"
              "Click Rate Change (points)\r\nShoes,200,10,5.00,100.0,-50.0,-15.0\r\n"
              "\"Hats, red\",50,1,2.00,,,\r\n#12,4,0,0.00,,,\r\nGloves,0,0,0,-100.0,,\r\n");
    // Each ad's days, as the server keeps them, with the ads named.
    server.PushBody("2026-02-01,3,10,1,2,0^2026-02-01,12,5,0,0,0^2026-02-27,3,3,3,0,1^OK");
    chosen = folder.Path("days-per-ad.csv");
    window->findChild<QPushButton*>("btnExportDaysPerAd")->click();
    // This request carries no group field and asks for the filtered counts with with_filtered=1.
    EXPECT_EQ(LastAsked(), (Texts{"ad_id=all", "first_day=2026-01-31", "last_day=2026-03-01",
                                  "with_filtered=1"}));
    EXPECT_EQ(folder.Read("days-per-ad.csv"),
              "Day,Ad ID,Ad,Impressions,Clicks,Click Rate (%),Filtered Impressions,Filtered "
              "Clicks\r\n2026-02-01,3,Shoes,10,1,10.00,2,0\r\n2026-02-01,12,#12,5,0,0.00,0,0\r\n"
              "2026-02-27,3,Shoes,3,3,100.00,0,1\r\n");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_EQ(suggestions.size(), 3u);
    // The first suggestion is in the documents folder, and the second follows the folder the first
    // export went to. Each name joins the site's host, the range's first and last day, and what
    // the file holds.
    EXPECT_EQ(suggestions[0], documents + "/www.example.com-2026-01-31-to-2026-03-01-days.csv");
    EXPECT_EQ(suggestions[1], QString::fromStdString(
                                  folder.Path("www.example.com-2026-01-31-to-2026-03-01-ads.csv")));
    EXPECT_TRUE(messages.shown.empty());
}

// Selected rows are the ads drawn, each a line set of its own; none selected draws them all.
// A longer period is drawn by weeks, and the period before it is as long.
TEST_F(StatsWindow, SelectedAdsAreDrawnApartAndLongPeriodsByWeek) {
    server.PushBody("UTC^3,200,10,0,0^7,50,1,0,0^OK");
    server.PushBody("UTC^OK");
    server.PushBody("UTC^2026-02-01,15,1,0,0^OK");
    auto window = Open();
    auto& table = *window->findChild<QTableView*>("tblAds");
    // Selecting Shoes and then adding Hats, red must lead to exactly two more requests, one for
    // the days of each selected ad, in row order.
    table.selectRow(0);
    table.selectionModel()->select(table.model()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    server.PushBody("UTC^2026-02-01,10,1,0,0^OK");
    server.PushBody("UTC^2026-02-02,4,0,0,0^OK");
    WaitForRequests(5);
    EXPECT_EQ(LastAsked(1), Question("3", "2026-01-31", "2026-03-01", "day"));
    EXPECT_EQ(LastAsked(0), Question("7", "2026-01-31", "2026-03-01", "day"));
    // The totals cover only the selected ads: 200 + 50 impressions and 10 + 1 clicks, so the rate
    // is 11 / 250 = 4.40%, and neither ad has filtered counts.
    EXPECT_EQ(Text(*window, "lblTotals"),
              "2 selected ads: 250 impressions, 11 clicks, click rate 4.40%; filtered out: 0 "
              "impressions, 0 clicks.");
    const QAbstractItemModel& periods = Periods(*window);
    // With ads selected, the day table has three columns per ad, each headed with the ad's name,
    // and no filtered columns.
    EXPECT_EQ(Headings(periods),
              (Texts{"Day", "Shoes: Impressions", "Shoes: Clicks", "Shoes: Click Rate",
                     "Hats, red: Impressions", "Hats, red: Clicks", "Hats, red: Click Rate"}));
    // Row 2 is the third day of the range; only Hats, red listed that day, so the Shoes cells read
    // zero.
    EXPECT_EQ(Row(periods, 2), (Texts{"2026-02-02", "0", "0", "0", "4", "0", "0.00%"}));

    auto& range = *window->findChild<QComboBox*>("cbxRange");
    server.PushBody("UTC^3,900,10,0,0^OK");
    server.PushBody("UTC^OK");
    server.PushBody("UTC^2025-03-02,900,10,0,0^OK");
    server.PushBody("UTC^2026-02-23,50,1,0,0^OK");
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // test emits it to choose the preset as a user would.
    range.setCurrentIndex(range.findText("Last 365 days"));
    emit range.activated(range.currentIndex());
    // Four requests: the new range's sums, the sums for the year before it, then one weekly
    // request for each ad still selected.
    WaitForRequests(9);
    // The selection outlives the new period.
    EXPECT_EQ(LastAsked(3), Question("all", "2025-03-02", "2026-03-01", "ad"));
    EXPECT_EQ(LastAsked(2), Question("all", "2024-03-02", "2025-03-01", "ad"));
    EXPECT_EQ(LastAsked(1), Question("3", "2025-03-02", "2026-03-01", "week"));
    EXPECT_EQ(LastAsked(0), Question("7", "2025-03-02", "2026-03-01", "week"));
    EXPECT_EQ(window->findChild<QComboBox*>("cbxGrouping")->currentText(), "Week");
    // The 365 days by week make 53 rows. Shoes' only week is row 0, and the last row, 52, holds
    // only the week that Hats, red's reply names.
    EXPECT_EQ(Periods(*window).rowCount(), 53);

    EXPECT_EQ(Row(Periods(*window), 52), (Texts{"2026-02-23", "0", "0", "0", "50", "1", "2.00%"}));

    // Dates typed the wrong way round mean the same days; with no row selected every ad is
    // drawn.
    table.clearSelection();
    for (int reply = 0; reply < 4; ++reply) server.PushBody("UTC^OK");
    // The last day is set before the first. Four replies cover four requests, and the last three
    // are the swapped range's sums, the sums before it, and its days; the range box switches to
    // Chosen dates.
    window->findChild<QDateEdit*>("dtpFirst")->setDate(QDate(2026, 2, 10));
    window->findChild<QDateEdit*>("dtpLast")->setDate(QDate(2026, 2, 1));
    WaitForRequests(13);
    EXPECT_EQ(range.currentText(), "Chosen dates");
    EXPECT_EQ(LastAsked(2), Question("all", "2026-02-01", "2026-02-10", "ad"));
    // The period before is as long as the chosen one: the ten days ending the day before it
    // starts.
    EXPECT_EQ(LastAsked(1), Question("all", "2026-01-22", "2026-01-31", "ad"));
    EXPECT_EQ(LastAsked(0), Question("all", "2026-02-01", "2026-02-10", "day"));
    EXPECT_TRUE(messages.shown.empty());
}

// A server that cannot sum the counts, or sends a reply that breaks their form, gets one
// message, and nothing of its reply is shown: not even what was shown before.
TEST_F(StatsWindow, AServerThatCannotAnswerShowsOneMessageAndNothingElse) {
    // A 400 answer whose body is the server's reply to an action it does not have.
    ScriptedHttpServer::Reply unknown;
    unknown.status = 400;
    unknown.reason = "Bad Request";
    unknown.body = "UNKNOWN ACTION";
    // Each case fails in its own way: a refused action, a days reply with no leading zone, a sums
    // row with three fields, and a server error. Only the start of the message is compared.
    const struct {
        ScriptedHttpServer::Reply reply;
        std::string message;
    } cases[] = {
        {unknown, "This server keeps no daily statistics."},
        {{200, "OK", {}, "2026-02-27,7,1,1^OK"},
         "The scripts on this server are older than the program"},
        {{200, "OK", {}, "UTC^7,1,1^OK"},
         "The server's daily statistics cannot be read, so none are shown: row 1: it has fewer "
         "than five fields."},
        {{500, "Internal Server Error", {}, "DATABASE UNAVAILABLE"},
         "There is a trouble loading the statistics"},
    };
    // Opening on one ad asks for sums and days by its id 7 and titles the window with its name.
    server.PushBody("UTC^7,1,1,0,0^OK");
    server.PushBody("UTC^OK");
    server.PushBody("UTC^2026-02-27,1,1,0,0^OK");
    auto window = Open(7);
    EXPECT_EQ(window->windowTitle(), "Statistics - Hats, red");
    EXPECT_EQ(LastAsked(0), Question("7", "2026-01-31", "2026-03-01", "day"));
    auto& range = *window->findChild<QComboBox*>("cbxRange");
    // Opening made three requests; each case must add exactly one, so after a failed first request
    // the window asks for nothing more.
    std::size_t requests = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.body);
        // Clears the previous case's message so that each case counts only its own.
        messages.shown.clear();
        server.Push(c.reply);
        // Choosing the first preset again and emitting activated starts a fresh load even though
        // the index may not change.
        range.setCurrentIndex(0);
        emit range.activated(0);
        WaitForRequests(++requests);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text.substr(0, c.message.size()), c.message);
        // The tables and totals shown before the failure must be emptied, not left as they were.
        EXPECT_EQ(Ads(*window).rowCount(), 0);
        EXPECT_EQ(Periods(*window).rowCount(), 0);
        EXPECT_EQ(Text(*window, "lblTotals"), "");
    }
}

}  // namespace
