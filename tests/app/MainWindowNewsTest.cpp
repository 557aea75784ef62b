// The main window's news and update features against a scripted news and update server,
// with a real brand profile container in a temporary program folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "ErrorReport.h"
#include "FMain.h"
#include "FNews.h"
#include "FileBait.h"
#include "HtmlView.h"
#include "MessageBalloon.h"
#include "MessageRecorder.h"
#include "ModalDeadline.h"
#include "ProgramEnd.h"
#include "ProtectFile.h"
#include "ProtectedBytes.h"
#include "ScriptedHttpServer.h"
#include "ShellRecorder.h"
#include "TestDir.h"

namespace {

// Every scripted news reply here ends with this marker; the list's records are separated by its
// first byte.
const std::string kMarker =
    "\xAF"
    "OK";

// Makes protected members of TfrmMain public, so tests can call them directly and stop the
// start-up timer. Nothing else changes.
class NewsMain : public TfrmMain {
  public:
    using TfrmMain::CheckNewMessage;
    using TfrmMain::ReadLastNewsId;
    using TfrmMain::TfrmMain;
    using TfrmMain::Timer1;
    using TfrmMain::UpdateBaseURL;
};

class MainWindowNews : public ::testing::Test {
  protected:
    // Reported errors land among the recorded messages. The sink is reset in the destructor so it
    // never refers to a destroyed recorder.
    MainWindowNews() { SetErrorReportSink(&messages_); }
    ~MainWindowNews() override { SetErrorReportSink(nullptr); }
    void TearDown() override { EXPECT_TRUE(QApplication::topLevelWidgets().empty()); }

    // A Master brand whose news lie on the scripted server, with `extra` lines after it.
    void WriteProfile(const std::string& type, const std::string& extra = "") {
        // Protected profile lines each end with CRLF: the brand type, a news base URL under /news
        // on the scripted server, a publisher id, and then `extra`.
        dir_.Write(
            "dbsettings.dat",
            ProtectedBytes("<%%BranderType%%>" + type +
                           "<%%/BranderType%%>\r\n<%%MasterNewsBaseURL%%>" + server_.Url("/news") +
                           "<%%/MasterNewsBaseURL%%>\r\n"
                           "<%%MasterPublID%%>pub7<%%/MasterPublID%%>\r\n" +
                           extra));
    }
    std::unique_ptr<NewsMain> Open() {
        auto w = std::make_unique<NewsMain>(messages_, shell_);
        w->FormCreate();
        // The start-up sequence would ask the same scripted server and take a reply meant for
        // the test, whenever a wait let its timer fire.
        w->Timer1.stop();
        w->show();
        return w;
    }
    // Runs `test` on the news window once the News button has opened it; closes it after. A
    // window still open at the deadline fails the test and is closed.
    void WithNewsWindow(NewsMain& w, const std::function<void(TfrmNews&)>& test) {
        // `ran` makes the test body run once, although the poll fires every 10 ms. btnNews's click
        // returns only after the modal news window has closed; the deadline bounds that wait.
        bool ran = false;
        // The window opens once the list has come, after the timer's first turns.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* news = qobject_cast<TfrmNews*>(QApplication::activeModalWidget());
            if (!news || ran) return;
            ran = true;
            test(*news);
            news->findChild<QPushButton*>("btnExit")->click();
        });
        poll.start(10);
        ModalDeadline deadline;
        w.findChild<QToolButton*>("btnNews")->click();
        EXPECT_TRUE(ran);
    }

    TestDir dir_;
    ScriptedHttpServer server_;
    MessageRecorder messages_;
    ShellRecorder shell_;
};

TEST_F(MainWindowNews, TheBalloonAnnouncesOnlyAnItemNewerThanTheOneOpenedLast) {
    // LastNewsId against the server's item 12. None and 11 announce it, 12 does not, and the
    // non-numeric "new" announces it as if nothing had been opened.
    const struct {
        std::string stored;  // the profile's LastNewsId line
        bool balloon;
    } cases[] = {{"", true},
                 {"<%%LastNewsId%%>11<%%/LastNewsId%%>", true},
                 {"<%%LastNewsId%%>12<%%/LastNewsId%%>", false},
                 {"<%%LastNewsId%%>new<%%/LastNewsId%%>", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteProfile("Master", c.stored);
        server_.PushBody("12^Prices <b>drop</b>" + kMarker);
        auto w = Open();
        // Called directly, since Open stopped the timer that would call it.
        w->CheckNewMessage();
        auto* balloon = w->findChild<MessageBalloon*>();
        ASSERT_EQ(balloon != nullptr, c.balloon);
        if (balloon) {
            // The title is shown after the fixed greeting with its markup kept as text.
            EXPECT_EQ(balloon->Text(), "You've Got A Message!\r\nPrices <b>drop</b>");
            EXPECT_TRUE(balloon->isVisible());
            // Shift dismisses the balloon, which must then be gone within 2 s.
            QTest::keyClick(w.get(), Qt::Key_Shift);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !w->findChild<MessageBalloon*>(); }, 2000));
        }
    }
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(MainWindowNews, OpeningAnItemShowsItAndRemembersItWhileTheListStaysPut) {
    WriteProfile("Master", "<%%AboutText%%>kept<%%/AboutText%%>\r\n");
    // A list of 100000 items, to check that the window shows every one.
    const int kRecords = 100000;
    std::string list;
    // Item i has day digit i % 9 + 1; item 2 gets 3, which its second column shows.
    for (int i = 1; i <= kRecords; ++i)
        list += std::to_string(i) + "^Item " + std::to_string(i) + "^2026-12-0" +
                std::to_string(i % 9 + 1) + "\xAF";
    server_.PushBody(list + "OK");
    // Held 500 ms, so the click below lands while the content of item 2 is on its way.
    server_.Push({.body = "<p>Second $26 more</p>" + kMarker, .delayMs = 500});
    // Never answers the request for item 6.
    server_.Push({.sendAtMost = 0, .holdOpen = true});
    auto w = Open();
    WithNewsWindow(*w, [&](TfrmNews& news) {
        auto* items = news.findChild<QTreeWidget*>("lvwItems");
        ASSERT_EQ(items->topLevelItemCount(), kRecords);
        EXPECT_EQ(items->columnCount(), 2);
        EXPECT_EQ(items->topLevelItem(1)->text(0), "Item 2");
        EXPECT_EQ(items->topLevelItem(1)->text(1), "2026-12-03");
        EXPECT_TRUE(items->selectedItems().isEmpty());

        // While the content of item 2 is on its way, a click on item 3 changes nothing.
        QTimer::singleShot(150, [&] {
            const QRect third = items->visualItemRect(items->topLevelItem(2));
            QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, third.center());
            EXPECT_EQ(items->viewport()->cursor().shape(), Qt::WaitCursor);
        });
        // Returns only once item 2's content has been shown, so the checks that follow see the
        // finished state.
        items->topLevelItem(1)->setSelected(true);
        EXPECT_EQ(items->selectedItems(), QList{items->topLevelItem(1)});
        EXPECT_EQ(news.findChild<QTextBrowser*>("prfEditorNews")->toPlainText(), "Second & more");
        EXPECT_EQ(items->viewport()->cursor().shape(), Qt::ArrowCursor);
        // The opened id is stored, and the rewritten profile still reads as authentic and keeps
        // the line it already had.
        EXPECT_EQ(w->ReadLastNewsId(), "2");
        const PlainText profile = DecryptProtectedFile(dir_.Path("dbsettings.dat"));
        EXPECT_TRUE(profile.authentic);
        EXPECT_NE(profile.bytes.find("<%%AboutText%%>kept<%%/AboutText%%>\r\n"), std::string::npos);

        // A server that never answers: closing the window gives the wait up.
        QTimer::singleShot(300, [&] { news.findChild<QPushButton*>("btnExit")->click(); });
        QElapsedTimer clock;
        clock.start();
        items->topLevelItem(5)->setSelected(true);
        EXPECT_LT(clock.elapsed(), 3000);
        EXPECT_FALSE(news.isVisible());
    });
    // Item 6 never loaded, so the remembered id stays 2.
    EXPECT_EQ(w->ReadLastNewsId(), "2");
    EXPECT_TRUE(messages_.shown.empty())
        << "giving up is the owner's choice, no trouble of the site";
}

TEST_F(MainWindowNews, AnItemReadsNoLocalFileAndShowsPicturesAsTheirText) {
    FileBait bait;
    WriteProfile("Master");
    server_.PushBody("1^Item^2026-12-01" + kMarker);
    // Pictures pointing at a FIFO, a file and /dev/zero. The text expected is only the paragraph's
    // text followed by each alt text in turn: "News", " in", " pictures", "!".
    server_.PushBody("<p>News<img src=\"" + bait.Fifo() + "\" alt=\" in\"><img src=\"" +
                     bait.File() + "\" alt=\" pictures\"><img src=/dev/zero alt=\"!\"></p>" +
                     kMarker);
    auto w = Open();
    WithNewsWindow(*w, [&](TfrmNews& news) {
        news.findChild<QTreeWidget*>("lvwItems")->topLevelItem(0)->setSelected(true);
        EXPECT_EQ(news.findChild<HtmlView*>("prfEditorNews")->toPlainText(), "News in pictures!");
    });
    // Opening a FIFO for reading waits until a writer opens it.
    EXPECT_FALSE(bait.FifoOpened()) << "a reader of the FIFO would have waited for ever";
    EXPECT_TRUE(messages_.shown.empty());
}

// Whichever request of the start-up sequence the close lands in, the program ends at once and
// sends nothing more.
TEST_F(MainWindowNews, ClosingDuringAnyStartUpRequestEndsTheProgram) {
    WriteProfile("Master");
    dir_.Write("qlspsettings.dat", "[Settings]\nwebserver=" + server_.Url() + "\n");
    const std::vector<std::string> quick = {"OK", "[APPLICATION]\r\nVersion=2.01\r\n", "OK"};
    const char* const requests[] = {"last news code", "update description", "service check",
                                    "ad list"};
    // The start-up requests come in the order listed. For each, the earlier ones get quick replies
    // and that one stalls. For the service check (stalled = 2), the news code and update
    // description are answered, and the window closes once the third request has arrived.
    for (std::size_t stalled = 0; stalled < std::size(requests); ++stalled) {
        SCOPED_TRACE(requests[stalled]);
        const std::size_t before = server_.RequestCount();
        for (std::size_t i = 0; i < stalled; ++i) server_.PushBody(quick[i]);
        ScriptedHttpServer::Reply stall;
        stall.sendAtMost = 0;
        stall.holdOpen = true;
        server_.Push(stall);
        auto w = std::make_unique<NewsMain>(messages_, shell_);
        w->FormCreate();
        w->UpdateBaseURL = server_.Url("/update/");
        // As on a loaded machine: the start-up timer is already due when the window shows,
        // and must still wait for the program's event loop.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, w.get(), [&] {
            if (server_.RequestCount() == before + stalled + 1) w->close();
        });
        closer.start(20);
        // Sleeping 150 ms before show makes the start-up timer already due, so it still has to
        // wait for the event loop.
        QThread::msleep(150);
        w->show();
        EXPECT_TRUE(ProgramEndsWithin(5000));
        // The stalled request is the last one sent.
        EXPECT_EQ(server_.RequestCount(), before + stalled + 1);
    }
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(MainWindowNews, AProfileThatCannotBeRewrittenIsReportedOnceAndTheWindowStaysUsable) {
    WriteProfile("Master");
    std::string damaged = dir_.Read("dbsettings.dat");
    // Flipping one bit in the last byte makes the profile fail as authentic.
    damaged.back() ^= 1;
    dir_.Write("dbsettings.dat", damaged);
    server_.PushBody(
        "1^One^d\xAF"
        "2^Two^d" +
        kMarker);
    server_.PushBody("one" + kMarker);
    server_.PushBody("two" + kMarker);
    auto w = Open();
    WithNewsWindow(*w, [&](TfrmNews& news) {
        auto* items = news.findChild<QTreeWidget*>("lvwItems");
        items->topLevelItem(0)->setSelected(true);
        items->topLevelItem(1)->setSelected(true);
        EXPECT_EQ(news.findChild<QTextBrowser*>("prfEditorNews")->toPlainText(), "two");
        EXPECT_EQ(news.cursor().shape(), Qt::ArrowCursor);
    });
    // Storing the opened id fails for both items but is reported once. The message names the
    // profile, and the file is left as it was.
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_NE(messages_.shown[0].text.find("dbsettings.dat"), std::string::npos);
    EXPECT_EQ(dir_.Read("dbsettings.dat"), damaged);
}

TEST_F(MainWindowNews, AcceptingAnUpdateStartsTheUpdaterAndClosesTheWindow) {
    // Only the updater file's presence matters, so it is empty.
    dir_.Write("Updater.exe", "");
    server_.PushBody("[APPLICATION]\r\nVersion=2.5\r\n");
    // Two yes answers to the window's questions about the offered update.
    messages_.answers = {true, true};
    auto w = Open();
    w->UpdateBaseURL = server_.Url("/up/");
    w->findChild<QToolButton*>("bsSkinSpeedButton1")->click();
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(shell_.started.size(), 1u);
    // The updater starts once, with the update URL, "2.01" and "A" as arguments.
    EXPECT_EQ(shell_.started[0].arguments,
              (std::vector<std::string>{server_.Url("/up/"), "2.01", "A"}));
    // Drops any Quit event still queued for the application, so it cannot end a later test's event
    // loop.
    QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
}

}  // namespace
