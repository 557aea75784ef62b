/*
 * Drives the main window against a scripted server. Each test queues replies, opens the window
 * with a settings file naming the server, and then checks the requests sent, the list model's rows
 * and the recorded messages. A request is identified by the first character of its multipart
 * "action" field. The start-up sequence asks first for the service check (action 1) and, on "OK",
 * for the ad list (action 5). Each test queues exactly as many replies as the window will ask for,
 * in that order.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "AdListModel.h"
#include "FMain.h"
#include "MessageRecorder.h"
#include "ProgramEnd.h"
#include "ScriptedHttpServer.h"
#include "ShellRecorder.h"
#include "TestDir.h"

namespace {

// Compared whole with the text shown when loading the list fails.
const char* const kLoadTrouble =
    "There is a trouble loading polls, please check your settings and your internet connection.";
// Two ads of nine quoted, comma-separated fields each, separated by '^' and ended by "^OK". The
// first field, 7 and 9, is the id sent on deletion, and the second is the title in column 0.
const std::string kTwoAds =
    "\"7\",\"First\",\"Sub\",\"http://a\",\"Text\",\"a.gif\",\"200\",\"5\",\"1\"^"
    "\"9\",\"Second\",\"Sub\",\"http://b\",\"Text\",\"b.gif\",\"0\",\"0\",\"0\"^OK";

// The main window against a scripted server standing in for the owner's site.
class MainWindowAds : public ::testing::Test {
  protected:
    // Written before any window opens, so FormCreate finds the scripted server's URL.
    MainWindowAds() {
        dir_.Write("qlspsettings.dat", "[Settings]\nwebserver=" + server_.Url() + "\n");
    }
    // The test body's windows are destroyed with its locals before this runs, so any top-level
    // widget left here is a dialog or window that was never closed.
    void TearDown() override { EXPECT_TRUE(QApplication::topLevelWidgets().empty()); }

    std::unique_ptr<TfrmMain> Open() {
        auto w = std::make_unique<TfrmMain>(messages_, shell_);
        w->FormCreate();
        w->show();
        return w;
    }
    // The lvwItems view's model, cast to AdListModel. The cast gives null if the model is of
    // another type.
    static AdListModel* List(TfrmMain& w) {
        return qobject_cast<AdListModel*>(w.findChild<QTableView*>("lvwItems")->model());
    }
    static void Click(TfrmMain& w, const char* name) { w.findChild<QPushButton*>(name)->click(); }
    // Returns only the first character after the "action" part's header. A body with name="action"
    // followed by a blank line and 5 gives "5", and a body without that part gives "".
    static std::string ActionOf(const ScriptedHttpServer::Request& r) {
        const std::string marker = "name=\"action\"\r\n\r\n";
        const size_t at = r.body.find(marker);
        return at == std::string::npos ? "" : r.body.substr(at + marker.size(), 1);
    }

    TestDir dir_;
    ScriptedHttpServer server_;
    MessageRecorder messages_;
    ShellRecorder shell_;
};

TEST_F(MainWindowAds, StartUpChecksTheServiceThenFillsTheList) {
    server_.PushBody("OK");
    server_.PushBody(kTwoAds);
    auto w = Open();
    // Requests run while the event loop spins. qWaitFor keeps it spinning for up to 5 s until both
    // replies have filled the list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return List(*w)->rowCount() == 2; }, 5000));
    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(ActionOf(requests[0]), "1");
    EXPECT_EQ(ActionOf(requests[1]), "5");
    // The check is a POST to qlspactions.php over HTTP/1.0.
    EXPECT_EQ(requests[0].requestLine, "POST /qlspactions.php HTTP/1.0");
    EXPECT_EQ(List(*w)->index(0, 0).data(), "First");
    EXPECT_TRUE(messages_.shown.empty());
}

// The start-up sequence says nothing of a failure, except when the server refuses the owner or
// a host answers in the scripts' place: an empty list would then give no reason.
TEST_F(MainWindowAds, StartUpLoadsNothingWhenTheServiceAnswersOtherThanOK) {
    const struct {
        int status;
        const char* body;
        const char* message;  // words of the one message shown, or none
    } cases[] = {{200, "OK\r\n", nullptr},
                 {200, "ok", nullptr},
                 {403, "NO OWNER KEY", "holds no owner key"},
                 {403, "Forbidden", "status 403: \"Forbidden\""},
                 {502, "<html>Bad Gateway</html>", "(status 502)"}};
    // The server and recorder live on across cases. Each case writes its own settings naming the
    // same server and counts requests from the number already sent.
    for (const auto& c : cases) {
        TestDir dir;
        dir.Write("qlspsettings.dat", "[Settings]\nwebserver=" + server_.Url() + "\n");
        const size_t before = server_.RequestCount();
        messages_.shown.clear();
        ScriptedHttpServer::Reply reply;
        reply.status = c.status;
        reply.body = c.body;
        server_.Push(reply);
        auto w = Open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return server_.RequestCount() > before; }, 5000));
        // The extra 300 ms gives a wrongly sent list request time to arrive and be counted.
        QTest::qWait(300);
        // Only the check was sent. "OK\r\n" and "ok" are not taken as OK either, so no list
        // request follows them.
        EXPECT_EQ(server_.RequestCount(), before + 1) << c.body;
        EXPECT_EQ(List(*w)->rowCount(), 0);
        ASSERT_EQ(messages_.shown.size(), c.message ? 1u : 0u) << c.body;
        if (c.message) {
            // The message need only contain the expected words.
            EXPECT_NE(messages_.shown[0].text.find(c.message), std::string::npos);
        }
    }
}

TEST_F(MainWindowAds, ListButtonsActOnTheList) {
    server_.PushBody("OK");
    server_.PushBody(kTwoAds);
    auto w = Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return List(*w)->rowCount() == 2; }, 5000));

    Click(*w, "btnSelectAll");
    EXPECT_TRUE(List(*w)->IsChecked(1));
    // The single answer confirms the deletion question. Two "OK" replies follow: one for the
    // deletion and one for the reload, a list with no ads.
    messages_.answers = {true};
    server_.PushBody("OK");
    server_.PushBody("OK");
    Click(*w, "bsSkinButton3");
    const auto requests = server_.Requests();
    // Check, list, deletion, reload. The deletion, the third request, carries both checked ids as
    // "7,9".
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_NE(requests[2].body.find("name=\"qlspotdeleteids\"\r\n\r\n7,9\r\n"), std::string::npos);
    EXPECT_EQ(List(*w)->rowCount(), 0) << "reloaded from the server's empty list";

    server_.PushBody("BAD");
    Click(*w, "btnRefresh");
    // The first message is the deletion question, so the load failure is the second.
    ASSERT_EQ(messages_.shown.size(), 2u);
    EXPECT_EQ(messages_.shown[1].text, kLoadTrouble);
}

// The filter narrows the list and says how far, the keys work the list's buttons and their
// tooltips name them, and Pause sets the checked ads' status without a reload.
TEST_F(MainWindowAds, TheFilterKeysAndPauseWorkTheList) {
    server_.PushBody("OK");
    server_.PushBody(kTwoAds);
    auto w = Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return List(*w)->rowCount() == 2; }, 5000));
    // Key clicks need the window to be active.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    auto* filter = w->findChild<QLineEdit*>("edtFilter");
    auto* status = w->findChild<QComboBox*>("cbxStatusFilter");
    auto* count = w->findChild<QLabel*>("lblCount");
    auto* list = w->findChild<QTableView*>("lvwItems");
    EXPECT_EQ(count->text(), "2 of 2 ads");

    QTest::keyClick(w.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(filter->hasFocus());
    // "SEC" matches only "Second", so the filter ignores case.
    QTest::keyClicks(filter, "SEC");
    EXPECT_EQ(count->text(), "1 of 2 ads");
    // The status choice combines with the text filter: "Second" is not among the Active ads,
    // leaving 0. With the filter cleared, No Active keeps just "Second", leaving 1.
    status->setCurrentIndex(1);  // Active
    EXPECT_EQ(count->text(), "0 of 2 ads");
    status->setCurrentIndex(2);  // No Active
    filter->clear();
    EXPECT_EQ(count->text(), "1 of 2 ads");
    status->setCurrentIndex(0);
    EXPECT_EQ(count->text(), "2 of 2 ads");

    const struct {
        const char* button;
        const char* hint;
    } hints[] = {{"btnRefresh", "Refresh (F5)"},
                 {"bsSkinButton5", "Add Ad (Ctrl+N)"},
                 {"bsSkinButton6", "Edit Ad (Enter or F2)"},
                 {"bsSkinButton3", "Delete Selected (Delete)"},
                 {"btnSelectAll", "Select All (Ctrl+A)"},
                 {"btnPreview", "Preview Picture Ad (Ctrl+P)"}};
    // Each tooltip names its button and the key for it.
    for (const auto& hint : hints)
        EXPECT_EQ(w->findChild<QPushButton*>(hint.button)->toolTip(), hint.hint);

    list->setFocus();
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(List(*w)->IsChecked(0) && List(*w)->IsChecked(1)) << "Ctrl+A: Select All";
    // Declining the question sends nothing. The check compares the question's first 52 characters.
    messages_.answers = {false};
    QTest::keyClick(list, Qt::Key_Delete);
    ASSERT_EQ(messages_.shown.size(), 1u) << "Delete: Delete Selected";
    EXPECT_EQ(messages_.shown[0].text.substr(0, 52),
              "Are you sure do you want to delete the selected ads?");
    const size_t before = server_.RequestCount();
    // F5 sends exactly one request, the list request.
    server_.PushBody(kTwoAds);
    QTest::keyClick(list, Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server_.RequestCount() == before + 1; }, 5000));
    EXPECT_EQ(ActionOf(server_.Requests().back()), "5") << "F5: Refresh";

    Click(*w, "btnSelectAll");
    server_.PushBody("OK");
    // Pause sends a single request carrying the checked ids, and the statuses below are set
    // locally without asking for the list again.
    Click(*w, "btnPause");
    ASSERT_EQ(server_.RequestCount(), before + 2) << "no reload";
    EXPECT_NE(server_.Requests().back().body.find("name=\"ad_ids\"\r\n\r\n7,9\r\n"),
              std::string::npos);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(List(*w)->index(row, kColumnStatus).data(), "No Active");
}

TEST_F(MainWindowAds, ClosingTheWindowEndsAWaitingRequest) {
    server_.PushBody("BAD");  // the start-up check fails, so the list stays as it is
    auto w = Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server_.RequestCount() == 1; }, 5000));
    // Lets the failed check finish being handled before the stalled reply is queued.
    QTest::qWait(100);

    // Sends none of its bytes and keeps the connection open, so Refresh can end only by being
    // given up.
    ScriptedHttpServer::Reply stall;
    stall.body = "OK";
    stall.sendAtMost = 0;
    stall.holdOpen = true;
    server_.Push(stall);
    // Click returns only once the request ends. The timer fires during that wait and closes the
    // window.
    QTimer::singleShot(200, w.get(), [&] { w->close(); });
    QElapsedTimer clock;
    clock.start();
    Click(*w, "btnRefresh");
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_FALSE(w->isVisible());
    // Closing ends the wait as a failed load, reported once.
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, kLoadTrouble);
}

}  // namespace

namespace {

// The owner closes the window while the start-up check waits, at a moment when its reply
// has arrived but the window's thread has not yet looked (a loaded machine).
TEST_F(MainWindowAds, ClosingWhileARequestWaitsEndsTheProgramAndSendsNothingMore) {
    // The check's reply is held 100 ms. The list reply is queued but should never be asked for.
    ScriptedHttpServer::Reply check;
    check.delayMs = 100;
    check.body = "OK";
    server_.Push(check);
    server_.PushBody(kTwoAds);
    auto w = Open();
    // Once the first request is on its way, however long the start took on a busy machine,
    // its reply comes while the window is busy, and the window closes before it reads it.
    QTimer poll;
    // Polls every 5 ms until the first request has arrived, then blocks the window's thread for
    // 400 ms. The delayed reply arrives during that block, and the close comes before the window
    // reads it.
    QObject::connect(&poll, &QTimer::timeout, w.get(), [&] {
        if (server_.RequestCount() == 0) return;
        poll.stop();
        QThread::msleep(400);
        w->close();
    });
    poll.start(5);
    // The program must end within 5 s, and the check must remain the only request sent.
    EXPECT_TRUE(ProgramEndsWithin(5000));
    EXPECT_EQ(server_.RequestCount(), 1u);
}

// While Refresh waits for a slow server, nothing can send a second request, and Escape
// gives the wait up like a network failure.
TEST_F(MainWindowAds, WhileARequestWaitsRequestButtonsAreUnavailableAndEscapeGivesUp) {
    server_.PushBody("BAD");
    auto w = Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server_.RequestCount() == 1; }, 5000));
    QTest::qWait(100);
    ScriptedHttpServer::Reply trickle;
    // 104 bytes at one per second would take over 100 s, so only giving up can end the wait within
    // 5 s.
    trickle.body = std::string(100, 'x') + "^OK";
    trickle.byteIntervalMs = 1000;
    server_.Push(trickle);

    const char* const requestButtons[] = {"btnRefresh",    "bsSkinButton3", "bsSkinButton4",
                                          "bsSkinButton5", "bsSkinButton6", "btnStats"};
    std::vector<std::string> enabledWhileWaiting;
    // At 300 ms, during the wait, it records which request buttons are still enabled. It then
    // clicks a request button, which must do nothing while disabled, and presses Escape to give
    // up.
    QTimer::singleShot(300, w.get(), [&] {
        for (const char* name : requestButtons)
            if (w->findChild<QPushButton*>(name)->isEnabled()) enabledWhileWaiting.push_back(name);
        messages_.answers = {true};
        Click(*w, "bsSkinButton4");
        QTest::keyClick(w.get(), Qt::Key_Escape);
    });
    QElapsedTimer clock;
    clock.start();
    Click(*w, "btnRefresh");
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(enabledWhileWaiting.empty());
    // The failed check plus Refresh. The click during the wait sent nothing.
    EXPECT_EQ(server_.RequestCount(), 2u);
    // Only the load failure is shown: a disabled button's click raised no question, though an
    // answer was ready for one.
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, kLoadTrouble);
    // Once the wait ends, every request button is available again.
    for (const char* name : requestButtons)
        EXPECT_TRUE(w->findChild<QPushButton*>(name)->isEnabled()) << name;
}

}  // namespace
