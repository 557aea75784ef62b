#include "Messages.h"

#include <QApplication>
#include <QMessageBox>

#include "Text.h"

namespace {

// Every text shows as the plain text it is: a message may quote a server or a brand, whose
// markup would otherwise be laid out, with pictures loaded from wherever it points.
bool Show(QMessageBox::Icon icon, const std::string& text, bool withCancel) {
    QMessageBox box(icon, QApplication::applicationDisplayName(), ToQ(text),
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
