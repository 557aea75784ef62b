#include "Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "ShownText.h"
#include "Text.h"

namespace {

// Every message quotes a server's, a brand's or a file's text cut short where it quotes it;
// whatever a message says, the box never grows past these.
constexpr std::size_t kMaxMessageBytes = 4096;
constexpr std::size_t kMaxMessageLine = 1000;

enum class Choice { kOk, kCancel, kExtra };

// Every text shows as the plain text it is: a message may quote a server or a brand, whose
// markup would otherwise be laid out, with pictures loaded from wherever it points. `extra`,
// when given, names a button beside OK.
Choice Show(const std::string& title, QMessageBox::Icon icon, const std::string& text,
            bool withCancel, const char* extra = nullptr) {
    QMessageBox box(icon, ToQ(ShownCaption(title)),
                    ToQ(ShownText(text, kMaxMessageBytes, kMaxMessageLine)),
                    withCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    if (withCancel) box.setDefaultButton(QMessageBox::Cancel);
    QPushButton* extraButton = extra ? box.addButton(extra, QMessageBox::ActionRole) : nullptr;
    if (extraButton) {
        // With a second button the box would find no button for Escape by itself.
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    box.exec();
    if (extraButton && box.clickedButton() == extraButton) return Choice::kExtra;
    return box.clickedButton() == box.button(QMessageBox::Ok) ? Choice::kOk : Choice::kCancel;
}

}  // namespace

void QtMessages::Warning(const std::string& text) {
    Show(Title(), QMessageBox::Warning, text, false);
}

bool QtMessages::Question(const std::string& text) {
    return Show(Title(), QMessageBox::Warning, text, true) == Choice::kOk;
}

void QtMessages::Information(const std::string& text) {
    Show(Title(), QMessageBox::Information, text, false);
}

bool QtMessages::Confirm(const std::string& text) {
    return Show(Title(), QMessageBox::Information, text, true) == Choice::kOk;
}

void QtMessages::ServerFailure(const std::string& text) {
    // A copy: the check may set another while it runs.
    const std::function<void()> check = ServerCheck();
    if (!check) {
        Warning(text);
        return;
    }
    if (Show(Title(), QMessageBox::Warning, text, false, "Check Server") == Choice::kExtra) check();
}
