// The server check's window with canned lines: when it runs the check, what it lists and
// what its summary and Copy say.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <stdexcept>

#include "ErrorReport.h"
#include "FServerCheck.h"
#include "MessageRecorder.h"

namespace {

using State = CheckLine::State;

TEST(ServerCheckSummary, CountsFailuresWarningsAndChecksNotMade) {
    const auto lines = [](std::initializer_list<State> states) {
        std::vector<CheckLine> all;
        for (const State state : states) all.push_back({state, "A check", "", ""});
        return all;
    };
    EXPECT_EQ(CheckSummary({}), "No check was made.");
    EXPECT_EQ(CheckSummary(lines({State::kPassed, State::kPassed})), "Every check passed.");
    EXPECT_EQ(CheckSummary(lines({State::kFailed, State::kPassed, State::kWarning})),
              "1 check failed, 1 warning.");
    // A check the owner gave up leaves the rest unmade, which is no pass.
    EXPECT_EQ(CheckSummary(lines({State::kPassed, State::kNotChecked, State::kNotChecked})),
              "0 checks failed, 0 warnings. 2 checks were not made.");
}

// The check runs once, after the window shows; while it runs the window says so and can be
// neither copied from nor closed. Then it lists every line, failures marked.
TEST(ServerCheckWindow, RunsOnceWhenShownThenListsTheLinesAndCopiesThem) {
    const std::vector<CheckLine> lines = {
        {State::kPassed, "The address answers", "It answered.", ""},
        {State::kFailed, "The database connects", "The server said: <b>denied</b>",
         "Check the password."},
        {State::kWarning, "The clocks agree", "", "Set the clock."},
    };
    int runs = 0;
    std::vector<bool> whileRunning;  // shown, Copy enabled, Close enabled
    QString labelWhileRunning;
    TfrmServerCheck window([&] {
        ++runs;
        whileRunning = {window.isVisible(), window.findChild<QPushButton*>("btnCopy")->isEnabled(),
                        window.findChild<QPushButton*>("btnClose")->isEnabled()};
        labelWhileRunning = window.findChild<QLabel*>("lblSummary")->text();
        // Escape, or the window manager's close, waits for the check.
        QTest::keyClick(&window, Qt::Key_Escape);
        window.close();
        return lines;
    });
    EXPECT_EQ(runs, 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 5000));
    EXPECT_EQ(whileRunning, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(labelWhileRunning, "Checking the server...");
    EXPECT_TRUE(window.isVisible());

    auto* list = window.findChild<QTreeWidget*>("lstChecks");
    ASSERT_EQ(list->topLevelItemCount(), 3);
    const QStringList failed = {"Failed", "The database connects",
                                "The server said: <b>denied</b>\nCheck the password."};
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(list->topLevelItem(1)->text(column), failed[column]);
    EXPECT_EQ(list->topLevelItem(2)->text(2), "Set the clock.");
    for (const int other : {0, 2})
        EXPECT_NE(list->topLevelItem(other)->icon(0).cacheKey(),
                  list->topLevelItem(1)->icon(0).cacheKey());
    EXPECT_EQ(window.findChild<QLabel*>("lblSummary")->text(), "1 check failed, 1 warning.");

    QApplication::clipboard()->clear();
    window.findChild<QPushButton*>("btnCopy")->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), CheckListText(lines));
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

// A check that cannot run at all is reported, and leaves a window that closes.
TEST(ServerCheckWindow, ACheckThatThrowsIsReportedAndTheWindowCloses) {
    MessageRecorder messages;
    SetErrorReportSink(&messages);
    TfrmServerCheck window(
        []() -> std::vector<CheckLine> { throw std::runtime_error("No curl."); });
    window.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.shown.empty(); }, 5000));
    SetErrorReportSink(nullptr);
    EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>{"warning:No curl."});
    EXPECT_EQ(window.findChild<QLabel*>("lblSummary")->text(), "The check could not be made.");
    EXPECT_FALSE(window.findChild<QPushButton*>("btnCopy")->isEnabled());
    window.findChild<QPushButton*>("btnClose")->click();
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
