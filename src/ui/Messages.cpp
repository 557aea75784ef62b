#include "Messages.h"

#include <QApplication>
#include <QMessageBox>

#include "ShownText.h"
#include "Text.h"

namespace {

// Every message quotes a server's, a brand's or a file's text cut short where it quotes it;
// whatever a message says, the box never grows past these.
constexpr std::size_t kMaxMessageBytes = 4096;
constexpr std::size_t kMaxMessageLine = 1000;

// Every text shows as the plain text it is: a message may quote a server or a brand, whose
// markup would otherwise be laid out, with pictures loaded from wherever it points.
bool Show(QMessageBox::Icon icon, const std::string& text, bool withCancel) {
    QMessageBox box(icon, QApplication::applicationDisplayName(),
                    ToQ(ShownText(text, kMaxMessageBytes, kMaxMessageLine)),
                    withCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    if (withCancel) box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

}  // namespace

void QtMessages::Warning(const std::string& text) { Show(QMessageBox::Warning, text, false); }

bool QtMessages::Question(const std::string& text) {
    return Show(QMessageBox::Warning, text, true);
}

void QtMessages::Information(const std::string& text) {
    Show(QMessageBox::Information, text, false);
}

bool QtMessages::Confirm(const std::string& text) {
    return Show(QMessageBox::Information, text, true);
}
