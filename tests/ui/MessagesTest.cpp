#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "Messages.h"
#include "ModalDeadline.h"

namespace {

// What a message quotes of a server or a brand shows as the text it is, never laid out as
// markup, which would load pictures from wherever it points.
TEST(Messages, EveryBoxShowsItsTextAsPlainText) {
    QtMessages messages;
    const std::string text = "Refused: <img src=/dev/zero><b>bold</b>";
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
        EXPECT_EQ(shown.toStdString(), text);
    }
}

}  // namespace
