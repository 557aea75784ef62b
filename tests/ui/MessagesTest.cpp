#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "Messages.h"
#include "ModalDeadline.h"

namespace {

// What a message quotes of a server or a brand shows as the text it is, never laid out as
// markup, which would load pictures from wherever it points.
// However long a text it is given, a box shows a few kilobytes of it and says what it left out.
TEST(Messages, EveryBoxShowsItsTextAsPlainTextCutShort) {
    QtMessages messages;
    const std::string markup = "Refused: <img src=/dev/zero><b>bold</b>";
    const std::string huge = "Refused: " + std::string(5 << 20, 'x');
    for (const std::string& text : {markup, huge}) {
        SCOPED_TRACE(text.substr(0, 40));
        const std::function<void()> boxes[] = {
            [&] { messages.Warning(text); }, [&] { messages.Question(text); },
            [&] { messages.Information(text); }, [&] { messages.Confirm(text); }};
        for (const auto& show : boxes) {
            const ModalDeadline deadline;
            Qt::TextFormat format = Qt::AutoText;
            QString shown;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    format = box->textFormat();
                    shown = box->text();
                    box->reject();
                }
            });
            poll.start(10);
            show();
            EXPECT_EQ(format, Qt::PlainText);
            if (text == markup) {
                EXPECT_EQ(shown.toStdString(), text);
            } else {
                EXPECT_LE(shown.size(), 4200);
                EXPECT_TRUE(shown.startsWith("Refused: xxx"));
                EXPECT_TRUE(shown.endsWith(" more bytes not shown)"));
            }
        }
    }
}

// A failure offers the check only when there is one to run, and runs it only when chosen,
// after the box has closed.
TEST(Messages, AServerFailureOffersTheCheckAndRunsItOnceChosen) {
    const struct {
        bool withCheck;
        const char* press;  // a button's caption, or "Escape"
        int buttons;
        int runs;
    } cases[] = {{true, "Check Server", 2, 1}, {true, "Escape", 2, 0}, {false, "OK", 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press);
        QtMessages messages;
        std::vector<bool> boxOpenAtRun;
        if (c.withCheck)
            messages.SetServerCheck(
                [&] { boxOpenAtRun.push_back(QApplication::activeModalWidget() != nullptr); });
        int buttons = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(window);
                if (!box || !box->isVisible()) continue;
                buttons = static_cast<int>(box->buttons().size());
                for (QAbstractButton* button : box->buttons())
                    if (button->text().remove('&') == c.press) button->click();
                if (QString(c.press) == "Escape") QTest::keyClick(box, Qt::Key_Escape);
            }
        });
        poll.start(10);
        const ModalDeadline deadline;
        messages.ServerFailure("There is a trouble loading polls.");
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_EQ(boxOpenAtRun, std::vector<bool>(c.runs, false));
    }
}

}  // namespace
