/*
 * Checks ServerWait, attached to a client and a window, while a request to a scripted server is
 * slow. The owner can give up with Escape in the window or with the box's cancel button. The busy
 * cursor shows at once and the box only later, and both go when the wait ends. The timers fire
 * during client.Get, which lets each case act in the middle of a request. A control disabled while
 * busy gets the focus back afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "HttpClient.h"
#include "ScriptedHttpServer.h"
#include "ServerWait.h"

namespace {

// A reply that would take minutes: one byte a second keeps every read within the time-out.
ScriptedHttpServer::Reply Trickle() {
    // 200 bytes at 1000 ms each would take over three minutes, so only giving up can end the
    // request within the test's five seconds.
    ScriptedHttpServer::Reply reply;
    reply.body = std::string(200, 'x');
    reply.byteIntervalMs = 1000;
    return reply;
}

// The visible wait box, or null when none is shown.
QDialog* Box() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmServerWait" && w->isVisible()) return static_cast<QDialog*>(w);
    return nullptr;
}

TEST(ServerWait, TheOwnerGivesUpASlowReplyWithEscapeOrTheBoxCancel) {
    struct Case {
        const char* name;
        int atMs;
        std::function<void(QWidget&)> giveUp;
    };
    const std::vector<Case> cases = {
        {"escape in the window", 200,
         [](QWidget& window) { QTest::keyClick(&window, Qt::Key_Escape); }},
        {"cancel in the box", ServerWait::kShowAfterMs + 300,
         [](QWidget&) {
             ASSERT_NE(Box(), nullptr);
             Box()->findChild<QPushButton*>("btnCancelWait")->click();
         }},
    };
    for (const Case& c : cases) {
        ScriptedHttpServer server;
        server.Push(Trickle());
        server.PushBody("next");
        HttpClient client;
        // A minute's read time-out cannot fire first, so the quick return below shows that the
        // give-up worked.
        client.SetReadTimeout(60000);
        QWidget window;
        window.show();
        new ServerWait(client, &window);
        bool boxEarly = false;
        bool busyCursor = false;
        // Probes at half the give-up time, when the busy cursor should show but no box yet.
        QTimer::singleShot(c.atMs / 2, [&] {
            boxEarly = Box() != nullptr;
            busyCursor = QGuiApplication::overrideCursor() &&
                         QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        });
        QTimer::singleShot(c.atMs, [&] { c.giveUp(window); });
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(client.Get(server.Url("/")), std::nullopt) << c.name;
        EXPECT_LT(clock.elapsed(), 5000) << c.name;
        EXPECT_FALSE(boxEarly) << c.name;
        EXPECT_TRUE(busyCursor) << c.name;
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << c.name;
        // Lets pending events run so that the box's closing has taken effect before it is looked
        // for.
        QApplication::processEvents();
        EXPECT_EQ(Box(), nullptr) << c.name << ": the box goes with the wait";
        EXPECT_EQ(client.Get(server.Url("/")), "next") << c.name << ": the client stays usable";
    }
}

// A control made unavailable while a request waits loses the focus; once the wait is over, the
// focus is back on it and the owner's next keys go there, after one request or two in a row.
TEST(ServerWait, TheFocusReturnsToTheControlThatHadIt) {
    for (const int requests : {1, 2}) {
        SCOPED_TRACE(requests);
        ScriptedHttpServer server;
        for (int i = 0; i < requests; ++i) server.PushBody("OK");
        HttpClient client;
        QWidget window;
        // Disabling range while busy moves the focus to table, the window's other control.
        auto* range = new QLineEdit(&window);
        auto* table = new QLineEdit(&window);
        table->move(0, 40);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        new ServerWait(client, &window);
        QWidget* focusDuringWait = nullptr;
        QObject::connect(&client, &HttpClient::busyChanged, range, [&](bool busy) {
            range->setEnabled(!busy);
            if (busy) focusDuringWait = QApplication::focusWidget();
        });
        range->setFocus();
        for (int i = 0; i < requests; ++i) EXPECT_EQ(client.Get(server.Url("/")), "OK");
        EXPECT_EQ(focusDuringWait, table);
        // The focus may come back after Get returns, so it is awaited for up to two seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == range; }, 2000));
        QTest::keyClicks(QApplication::focusWidget(), "7");
        EXPECT_EQ(range->text(), "7");
        EXPECT_EQ(table->text(), "");
    }
}

}  // namespace
