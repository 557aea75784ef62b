/*
 * Drives the ad list's button actions (select all, clear, delete selected, delete all, refresh,
 * activate or pause) against a scripted HTTP server, then checks what reached the server, what the
 * owner was told and which rows remain. Each test queues the server's replies with PushBody or
 * Push before the call that sends the requests, in the order those requests go out. It also sets
 * messages.answers to the owner's reply to each question asked. Field reads a form field back from
 * the latest request that carries it, Texts lists every message shown as "kind: text", and Shown
 * renders whole rows so one comparison covers order, check marks and ids.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>

#include "AdList.h"
#include "AdListButtons.h"
#include "AdService.h"
#include "Gzip.h"
#include "HttpClient.h"
#include "MessageRecorder.h"
#include "ScriptedHttpServer.h"
#include "ScriptedSite.h"
#include "SiteSettings.h"

namespace {

// Exact wording the tests expect; messages are compared as whole strings, so a change to any text
// the buttons show must be made here too.
const char* const kDeleteQuestion = "Are you sure do you want to delete the selected ads?";
const char* const kDeleteAllQuestion = "Are you sure do you want to delete all?";
const char* const kDeleteTrouble =
    "There is a trouble deleting ads, please check your settings and your internet connection.";
const char* const kLoadTrouble =
    "There is a trouble loading polls, please check your settings and your internet connection.";

// A delete's question as the owner sees it, with what it says of the ads it deletes.
std::string Asked(const char* question, const std::string& ads) {
    // Matches the "kind: text" form that Texts gives: the prompt, a blank line, then the summary
    // of the ads; for example Asked(kDeleteQuestion, kOneAd) is "question: Are you sure
    // ...?\n\nThis deletes 1 ad:\nT".
    return std::string("question: ") + question + "\n\n" + ads;
}
// Every row ListReply makes is titled T, so a summary lists one T per ad it names; kEveryAdOfTwo
// is what Delete All says over a two-row list.
const std::string kOneAd = "This deletes 1 ad:\nT";
const std::string kEveryAdOfTwo =
    "This deletes every ad on the server; the list shows 2 ads:\nT\nT";

// Builds a well-formed list reply: one nine-field record per id, each ended by '^', then the
// closing OK. Title T, 4 impressions, 1 click and enable 1 make every row's rate 25.00% and its
// status Active; ListReply({"1"}) is "\"1\",\"T\",\"S\",\"U\",\"X\",\"P\",\"4\",\"1\",\"1\"^OK".
std::string ListReply(const std::vector<std::string>& ids) {
    std::string reply;
    for (const std::string& id : ids)
        reply += "\"" + id + "\",\"T\",\"S\",\"U\",\"X\",\"P\",\"4\",\"1\",\"1\"^";
    return reply + "OK";
}

// Every row as the owner sees it, in the order shown: its cells, its check box and its id.
std::vector<std::string> Shown(const AdListModel& list) {
    std::vector<std::string> rows;
    for (int row = 0; row < list.rowCount(); ++row) {
        std::string shown = list.IsChecked(row) ? "[x]" : "[ ]";
        for (int column = 0; column < kAdListColumns; ++column)
            shown +=
                "|" + list.data(list.index(row, column), Qt::DisplayRole).toString().toStdString();
        // A row without an id shows "no id", so it cannot pass for a row that has one.
        rows.push_back(shown + "|" + (list.HasHiddenId(row) ? list.HiddenId(row) : "no id"));
    }
    return rows;
}

// Helpers over the fixture's model, view, server and message recorder; none of them sends a
// request.
class AdListButtonsTest : public ScriptedSite {
  protected:
    // Loads a reply straight into the model with no request, so request counts start from zero
    // after it.
    void Fill(const std::string& reply) { FillAdList(list, reply); }
    void Check(int row) {
        // The check box lives in the title column; setting the check state there is what marks the
        // row for the buttons.
        list.setData(list.index(row, kColumnTitle), Qt::Checked, Qt::CheckStateRole);
    }
    bool Checked(int row) { return list.IsChecked(row); }
    // The value of the delete request's id field, or "" when no delete was sent.
    std::string DeletedIds() { return Field("qlspotdeleteids"); }
    // The value of the field `name` in the latest request that has it, or "".
    std::string Field(const std::string& name) {
        const std::vector<ScriptedHttpServer::Request> requests = server.Requests();
        // Newest request first. After a delete and its reload, the delete's field is still found,
        // because the reload carries no such field.
        for (auto request = requests.rbegin(); request != requests.rend(); ++request) {
            const std::string field = "name=\"" + name + "\"\r\n\r\n";
            const size_t at = request->body.find(field);
            if (at == std::string::npos) continue;
            const size_t start = at + field.size();
            // A multipart part is its name line, a blank line, then the value up to the next CRLF.
            // A body holding name="qlspotdeleteids"\r\n\r\n22,44\r\n gives 22,44; if no CRLF
            // follows, substr stops at the body's end.
            return request->body.substr(start, request->body.find("\r\n", start) - start);
        }
        return "";
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        // Kept in the order shown, each prefixed by its kind, such as question or failure.
        for (const auto& shown : messages.shown) texts.push_back(shown.kind + ": " + shown.text);
        return texts;
    }
};

TEST_F(AdListButtonsTest, SelectAllAndClearSelectionTouchOnlyTheCheckBoxes) {
    SelectAllAds(list);  // an empty list: nothing happens
    Fill(ListReply({"1", "2", "3"}));
    // Row 1 is highlighted to show that checking and unchecking leave the view's selection alone.
    view.setCurrentIndex(list.index(1, 0));
    // Spied only after the load, so the fill's own signals are not counted.
    QSignalSpy changes(&list, &AdListModel::dataChanged);
    SelectAllAds(list);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Checked(i));
    ClearAdSelection(list);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Checked(i));
    EXPECT_EQ(changes.count(), 2) << "one signal for every row at once";
    EXPECT_EQ(view.selectionModel()->selectedRows().value(0).row(), 1);
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(AdListButtonsTest, DeleteSelectedSendsTheCheckedIdsInRowOrderThenReloads) {
    Fill(ListReply({"11", "22", "33", "44", "55"}));
    // Rows are checked out of order, 3 then 1, to show the ids go out in row order: 22, then 44.
    // The first reply answers the delete and the second answers the reload after it; the reloaded
    // rows come in unchecked.
    Check(3);
    Check(1);
    messages.answers = {true};
    server.PushBody("OK");
    server.PushBody(ListReply({"11", "33", "55"}));
    DeleteSelectedAds(list, service, messages);

    EXPECT_EQ(Texts(),
              std::vector<std::string>{Asked(kDeleteQuestion, "This deletes 2 ads:\nT\nT")});
    EXPECT_EQ(DeletedIds(), "22,44");
    ASSERT_EQ(server.RequestCount(), 2u);
    ASSERT_EQ(list.rowCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Checked(i));
}

TEST_F(AdListButtonsTest, DeleteSelectedSendsTheIdsInTheOrderShown) {
    // Titles c, a and b belong to ids 1, 2 and 3. One sort on the title column orders them a, b,
    // c, so the ids go out as 2,3,1 rather than in reply order. The second OK answers the reload.
    Fill("\"1\",\"c\",S,U,X,P,4,1,1^\"2\",\"a\",S,U,X,P,4,1,1^\"3\",\"b\",S,U,X,P,4,1,1^OK");
    list.CycleSort(kColumnTitle);
    SelectAllAds(list);
    messages.answers = {true};
    server.PushBody("OK");
    server.PushBody("OK");
    DeleteSelectedAds(list, service, messages);
    EXPECT_EQ(DeletedIds(), "2,3,1");
}

TEST_F(AdListButtonsTest, DeleteSelectedNeverUsesARowWithoutId) {
    // The reply leaves two rows, the second without an id; with both checked, only 11 is sent.
    Fill(ListReply({"11"}) + "^\"12\",\"too short\"^OK");
    ASSERT_EQ(list.rowCount(), 2);
    SelectAllAds(list);
    messages.answers = {true};
    server.PushBody("OK");
    server.PushBody("OK");
    DeleteSelectedAds(list, service, messages);
    EXPECT_EQ(DeletedIds(), "11");

    // Only rows without an id checked: nothing to delete, nothing asked.
    Fill("\"12\",\"too short\"^OK");
    SelectAllAds(list);
    // Cleared so the check below sees only what this call shows; the two requests counted are
    // still the first delete and its reload.
    messages.shown.clear();
    DeleteSelectedAds(list, service, messages);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(server.RequestCount(), 2u);
}

TEST_F(AdListButtonsTest, CancelOrNothingCheckedSendsNothing) {
    Fill(ListReply({"1", "2"}));
    DeleteSelectedAds(list, service, messages);  // nothing checked: not even asked
    EXPECT_TRUE(messages.shown.empty());
    Check(0);
    // Both questions are declined. Delete All is asked even though only one row is checked, and
    // its summary counts both rows; still no request goes out and both rows stay.
    messages.answers = {false, false};
    DeleteSelectedAds(list, service, messages);
    DeleteAllAds(list, service, messages);
    EXPECT_EQ(Texts(), (std::vector<std::string>{Asked(kDeleteQuestion, kOneAd),
                                                 Asked(kDeleteAllQuestion, kEveryAdOfTwo)}));
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_EQ(list.rowCount(), 2);
}

TEST_F(AdListButtonsTest, DeleteAllSendsTheWordAllAndAsksNothingOnAnEmptyList) {
    // An empty list gives Delete All nothing to ask about.
    DeleteAllAds(list, service, messages);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(server.RequestCount(), 0u);

    Fill(ListReply({"1"}));
    messages.answers = {true};
    server.PushBody("OK");
    // The second OK answers the reload, which leaves the list empty.
    server.PushBody("OK");
    DeleteAllAds(list, service, messages);
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           Asked(kDeleteAllQuestion,
                                 "This deletes every ad on the server; the list shows 1 ad:\nT")});
    EXPECT_EQ(DeletedIds(), "all");
    EXPECT_EQ(list.rowCount(), 0);
}

TEST_F(AdListButtonsTest, FailedDeleteWarnsAndKeepsTheList) {
    Fill(ListReply({"1", "2"}));
    Check(0);
    messages.answers = {true, true};
    // OK with a trailing blank is not taken as success. The next reply sends no bytes at all. Both
    // fail alike: a warning after each question, no reload, and the rows and check mark untouched.
    server.PushBody("OK ");
    ScriptedHttpServer::Reply dropped;
    dropped.sendAtMost = 0;
    server.Push(dropped);
    DeleteSelectedAds(list, service, messages);
    DeleteAllAds(list, service, messages);
    EXPECT_EQ(Texts(), (std::vector<std::string>{Asked(kDeleteQuestion, kOneAd),
                                                 std::string("failure: ") + kDeleteTrouble,
                                                 Asked(kDeleteAllQuestion, kEveryAdOfTwo),
                                                 std::string("failure: ") + kDeleteTrouble}));
    EXPECT_EQ(server.RequestCount(), 2u);  // no reload
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_TRUE(Checked(0));
}

TEST_F(AdListButtonsTest, ReloadFailingAfterADeleteShowsNothing) {
    Fill(ListReply({"1", "2"}));
    Check(1);
    messages.answers = {true};
    server.PushBody("OK");
    // The delete succeeds but the reload's reply lacks the closing OK; that failure is not shown,
    // and the two rows remain.
    server.PushBody("BAD");
    DeleteSelectedAds(list, service, messages);
    EXPECT_EQ(Texts(), std::vector<std::string>{Asked(kDeleteQuestion, kOneAd)});
    EXPECT_EQ(list.rowCount(), 2);
}

TEST_F(AdListButtonsTest, RefreshWarnsOnlyWhenTheLoadFails) {
    server.PushBody(ListReply({"1", "2"}));
    RefreshAdList(list, service, messages);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(list.rowCount(), 2);

    ScriptedHttpServer::Reply cut;  // closes in the middle of the reply
    cut.body = ListReply({"3", "4", "5"});
    cut.sendAtMost = 120;
    server.Push(cut);
    // Three failing replies in a row: one cut off, one with no OK marker, and one whose second
    // record is too short. Each warns once.
    server.PushBody("no marker here");
    server.PushBody(ListReply({"6"}) + "^\"7\",\"short\"^OK");
    for (int i = 0; i < 3; ++i) RefreshAdList(list, service, messages);
    EXPECT_EQ(Texts(), std::vector<std::string>(3, std::string("failure: ") + kLoadTrouble));
    // The short record left the rows before it and its own incomplete row.
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.HiddenId(0), "6");
}

// A compressed list reads to the rows of a plain one; one damaged or cut short on its way
// fails like any failed load, says why, and the list keeps its rows.
TEST_F(AdListButtonsTest, CompressedListsLoadLikePlainOnesAndDamagedOnesKeepTheRows) {
    const std::string plain = ListReply({"1", "2", "3"});
    const std::string gzipped = Gzipped(plain);
    std::string corrupt = gzipped;
    corrupt[10] |= 0x06;  // a block of a type deflate does not have
    // The list's end and the gzip trailer are missing: the reply inflates to what came.
    const std::string cutShort = Gzipped(plain + plain).substr(0, gzipped.size() / 2);
    // No length is given, so each body ends when the connection closes. The first reply loads
    // three rows. Each damaged one warns, with kDamagedReply on a second line, and leaves those
    // rows.
    for (const std::string& body : {gzipped, corrupt, cutShort}) {
        ScriptedHttpServer::Reply reply;
        reply.headers = {"Content-Encoding: gzip"};
        reply.body = body;
        reply.unknownLength = true;
        server.Push(reply);
        RefreshAdList(list, service, messages);
    }
    const std::string damaged = std::string("failure: ") + kLoadTrouble + "\n" + kDamagedReply;
    EXPECT_EQ(Texts(), std::vector<std::string>(2, damaged));
    ASSERT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.HiddenId(2), "3");
    // A plain reply afterwards loads without adding a message.
    server.PushBody(plain);
    RefreshAdList(list, service, messages);
    EXPECT_EQ(Texts().size(), 2u);
    EXPECT_EQ(list.rowCount(), 3);
}

// However the reply arrives, a refresh of a list already shown gives the rows a first load
// gives: "^OK" inside a field, and `","` cut between pieces, read alike.
TEST_F(AdListButtonsTest, ARefreshShowsTheRowsOfAFirstLoad) {
    const std::string reply =
        "\"1\",\"a^OK\",\"\",\"U\",\"X\",\"P\",\"4\",\"1\",\"1\"^" + ListReply({"2", "3"});
    server.PushBody(reply);
    RefreshAdList(list, service, messages);
    const std::vector<std::string> first = Shown(list);
    ASSERT_EQ(first.size(), 3u);
    // Ad 1's rate is 1 click over 4 impressions, 25.00%; its status 1 shows Active, and the last
    // cell is its id.
    EXPECT_EQ(first[0], "[ ]|a||U|X|P|25.00%|4|1|Active|1");

    // Sent one byte at a time with no stated length, so the reply is read in many pieces and ends
    // only when the connection closes.
    ScriptedHttpServer::Reply byteByByte;
    byteByByte.body = reply;
    byteByByte.byteIntervalMs = 1;
    byteByByte.unknownLength = true;
    ScriptedHttpServer::Reply gzipped;
    gzipped.headers = {"Content-Encoding: gzip"};
    gzipped.body = Gzipped(reply);
    for (const ScriptedHttpServer::Reply& arriving : {byteByByte, gzipped}) {
        // Each round starts from four other rows with one checked, so matching first shows the
        // refresh replaced every row and dropped the check mark.
        Fill(ListReply({"7", "8", "9", "10"}));
        Check(0);
        server.Push(arriving);
        RefreshAdList(list, service, messages);
        EXPECT_EQ(Shown(list), first);
    }
    EXPECT_TRUE(messages.shown.empty());
}

// Every kind of failed refresh leaves the rows exactly as they were: their order, their
// check boxes, their ids.
TEST_F(AdListButtonsTest, AFailedRefreshKeepsTheRowsAsTheyWere) {
    std::vector<std::string> ids;
    // Ids 100 to 299 give 200 records of 38 bytes plus OK, 7602 bytes in all; the 4000 below is
    // about half of that.
    for (int id = 100; id < 300; ++id) ids.push_back(std::to_string(id));
    const std::string next = ListReply(ids);  // some 8 KB
    using Reply = ScriptedHttpServer::Reply;
    const auto reply = [&](std::string body) {
        Reply made;
        made.body = std::move(body);
        return made;
    };
    Reply dropped = reply(next);
    dropped.sendAtMost = 0;
    Reply shortOfItsLength = reply(next);
    shortOfItsLength.sendAtMost = 4000;
    Reply closedEarly = shortOfItsLength;
    closedEarly.unknownLength = true;
    Reply stalled = shortOfItsLength;
    stalled.holdOpen = true;
    Reply errorStatus = reply(next);
    errorStatus.status = 502;
    Reply damaged = reply(Gzipped(next));
    damaged.headers = {"Content-Encoding: gzip"};
    damaged.body[10] |= 0x06;  // a block of a type deflate does not have
    Reply gzipCut = reply(Gzipped(next).substr(0, Gzipped(next).size() / 2));
    gzipCut.headers = {"Content-Encoding: gzip"};
    gzipCut.unknownLength = true;
    Reply tooLarge = reply(Gzipped(next));  // small on the wire, over the limit decoded
    tooLarge.headers = {"Content-Encoding: gzip"};
    std::string withZero = next;
    withZero[withZero.size() / 2] = '\0';
    const struct {
        const char* name;
        Reply reply;
        bool cancel;  // the owner gives the wait up
        // The reply limit for this case: tooLarge sets it one byte below the list's size, so its
        // inflated body is one byte over.
        std::size_t maxReplyBytes = HttpClient::kDefaultMaxReplyBytes;
    } cases[] = {
        {"no connection", dropped, false},
        {"cut short of its length", shortOfItsLength, false},
        {"cut short by a closed connection", closedEarly, false},
        {"without its closing OK", reply(next.substr(0, next.size() - 2)), false},
        {"a web page holding a list", reply("<html>" + next + "</html>"), false},
        {"a zero byte", reply(withZero), false},
        {"a list under an error status", errorStatus, false},
        {"damaged compressed", damaged, false},
        {"compressed and cut short", gzipCut, false},
        {"a cancelled wait", stalled, true},
        {"over the size limit", tooLarge, false, next.size() - 1},
    };
    // Three rows, row 1 checked, the title column sorted twice: this is the state every failing
    // case must leave exactly as it was.
    server.PushBody(ListReply({"1", "2", "3"}));
    RefreshAdList(list, service, messages);
    Check(1);
    list.CycleSort(kColumnTitle);
    list.CycleSort(kColumnTitle);
    const std::vector<std::string> before = Shown(list);
    ASSERT_EQ(before.size(), 3u);
    for (const auto& c : cases) {
        messages.shown.clear();
        server.Push(c.reply);
        // For the stalled reply, the owner gives up after 300 ms.
        if (c.cancel) QTimer::singleShot(300, [&] { client.Cancel(); });
        // Set on every round, so only the size case runs under the lower limit.
        client.SetMaxReplyBytes(c.maxReplyBytes);
        RefreshAdList(list, service, messages);
        EXPECT_EQ(Shown(list), before) << c.name;
        // Each kind of failure is reported by exactly one message.
        EXPECT_EQ(messages.shown.size(), 1u) << c.name;
    }
}

TEST_F(AdListButtonsTest, DisconnectingDuringARefreshFailsTheLoad) {
    Fill(ListReply({"1"}));
    ScriptedHttpServer::Reply stalled;  // stops sending in the middle of the list
    stalled.body = ListReply({"3"});
    // After 80 bytes the server keeps the connection open and sends nothing more; Disconnect is
    // called 200 ms into the wait.
    stalled.sendAtMost = 80;
    stalled.holdOpen = true;
    server.Push(stalled);
    QTimer::singleShot(200, [&] { client.Disconnect(); });
    QElapsedTimer clock;
    clock.start();
    RefreshAdList(list, service, messages);
    EXPECT_LT(clock.elapsed(), 2000) << "the read time-out ended it, not Disconnect";
    EXPECT_EQ(Texts(), std::vector<std::string>{std::string("failure: ") + kLoadTrouble});
    // The failed load keeps the one row from before.
    EXPECT_EQ(list.rowCount(), 1);
}

}  // namespace

TEST_F(AdListButtonsTest, UnderAFilterTheButtonsActOnTheRowsShownAndSayWhich) {
    std::string reply;
    // Ids 1 to 7 are titled Shoe 1 to Shoe 7; id 8 has a 90-character title of x, which the
    // summary has to cut.
    for (const char* id : {"1", "2", "3", "4", "5", "6", "7", "8"}) {
        const std::string title =
            std::string(id) == "8" ? std::string(90, 'x') : "Shoe " + std::string(id);
        reply += "\"" + std::string(id) + "\",\"" + title +
                 "\",\"S\",\"U\",\"X\",\"P\",\"4\",\"1\",\"1\"^";
    }
    Fill(reply + "OK");
    // For each filter: whether Delete All or Delete Selected is pressed, the ids the server must
    // get, and the question asked.
    const struct {
        const char* filter;
        bool all;  // Delete All rather than Delete Selected of every row shown
        const char* ids;
        std::string question;
    } cases[] = {
        {"shoe 1", false, "1", Asked(kDeleteQuestion, "This deletes 1 ad:\nShoe 1")},
        {"xxx", true, "8",
         Asked("Are you sure do you want to delete all the ads shown?",
               "This deletes 1 ad:\n" + std::string(79, 'x') + "\u2026")},
        {"shoe", true, "1,2,3,4,5,6,7",
         Asked("Are you sure do you want to delete all the ads shown?", "This deletes 7 ads.")},
        {"", true, "all",
         Asked(kDeleteAllQuestion, "This deletes every ad on the server; the list shows 8 ads.")},
    };
    // Check marks are set under the filter, then read with the filter lifted, so rows the filter
    // hid stay unchecked. The summary names a few ads, cuts a long title to 79 characters and an
    // ellipsis, and gives only the count for seven; with no filter, Delete All sends the word all.
    for (const auto& c : cases) {
        list.SetFilter(c.filter, AdListModel::StatusFilter::All);
        ClearAdSelection(list);
        if (!c.all) SelectAllAds(list);
        list.SetFilter("", AdListModel::StatusFilter::All);
        EXPECT_EQ(list.CheckedIds(), c.all ? "" : c.ids);
        list.SetFilter(c.filter, AdListModel::StatusFilter::All);
        messages.shown.clear();
        messages.answers = {true};
        server.PushBody("OK");
        // The reload brings back all eight ads for the next case.
        server.PushBody(reply + "OK");
        if (c.all)
            DeleteAllAds(list, service, messages);
        else
            DeleteSelectedAds(list, service, messages);
        EXPECT_EQ(Texts(), std::vector<std::string>{c.question}) << c.filter;
        EXPECT_EQ(Field("qlspotdeleteids"), c.ids) << c.filter;
    }
    // A filter that shows nothing deletes nothing and asks nothing.
    list.SetFilter("boot", AdListModel::StatusFilter::All);
    messages.shown.clear();
    const size_t sent = server.RequestCount();
    DeleteAllAds(list, service, messages);
    DeleteSelectedAds(list, service, messages);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(server.RequestCount(), sent);
}

TEST_F(AdListButtonsTest, ActivateAndPauseSetTheCheckedAdsStatusInOneRequest) {
    const std::string older =
        "warning: The scripts on your server are older than this program and cannot activate "
        "or pause ads. Upload this program's server scripts to your server, or edit each ad and "
        "set its Active box.";
    // Each case gives the reply to the status request, the Status column of the three rows
    // afterwards, and the first line of each message.
    const struct {
        const char* what;
        ScriptedHttpServer::Reply reply;
        std::vector<std::string> shown;  // the status column afterwards
        std::vector<std::string> said;
    } cases[] = {
        {"done", {200, "OK", {}, "OK"}, {"No Active", "Active", "No Active"}, {}},
        {"an ad gone",
         {200, "OK", {}, "DON'T EXIST RECORD"},
         {"Active", "Active", "Active"},
         {"warning: Some of the checked ads are no longer on the server, so no ad was changed. "
          "Press Refresh to see the ads the server has, and try again."}},
        {"older scripts",
         {400, "Bad Request", {}, "UNKNOWN ACTION"},
         {"Active", "Active", "Active"},
         {older}},
        {"the first scripts", {200, "OK", {}, ""}, {"Active", "Active", "Active"}, {older}},
        {"failed",
         {500, "Internal Server Error", {}, "DATABASE ERROR 42000"},
         {"Active", "Active", "Active"},
         {"failure: There is a trouble changing the status of the ads, please check your settings "
          "and your internet connection."}},
    };
    for (const auto& c : cases) {
        Fill(ListReply({"1", "2", "3"}));
        // Rows 0 and 2 are checked, so ad_ids is 1,3; passing false pauses, which goes out as
        // ad_enable 0 under action 10.
        Check(0);
        Check(2);
        messages.shown.clear();
        const size_t sent = server.RequestCount();
        // Only a 200 with the body OK changes the rows. A missing ad, an unknown action, an empty
        // body or an error status leave all three Active and say why.
        server.Push(c.reply);
        SetCheckedAdsStatus(list, service, messages, false);
        ASSERT_EQ(server.RequestCount(), sent + 1) << c.what << ": no reload";
        EXPECT_EQ(Field("action"), "10");
        EXPECT_EQ(Field("ad_ids"), "1,3");
        EXPECT_EQ(Field("ad_enable"), "0");
        std::vector<std::string> shown;
        for (int row = 0; row < 3; ++row)
            shown.push_back(list.index(row, kColumnStatus).data().toString().toStdString());
        EXPECT_EQ(shown, c.shown) << c.what;
        std::vector<std::string> said = Texts();
        // Messages are compared by their first line only.
        for (std::string& text : said) text = text.substr(0, text.find('\n'));
        EXPECT_EQ(said, c.said) << c.what;
    }
    // Nothing checked sends nothing.
    Fill(ListReply({"1"}));
    const size_t sent = server.RequestCount();
    SetCheckedAdsStatus(list, service, messages, true);
    EXPECT_EQ(server.RequestCount(), sent);
}
