#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

// A time limit for a test that works a modal dialog from a timer while the dialog's exec()
// waits. A dialog still open when the limit passes (its handler no longer closes it, or a
// step failed before closing it) fails the test and is closed, so that exec() returns and the
// test goes on instead of waiting for ever.
class ModalDeadline {
  public:
    explicit ModalDeadline(int ms = 10000) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this, ms] {
            passed_ = true;
            ADD_FAILURE() << "the modal dialog was still in use after " << ms << " ms";
            // QDialog's own done() passes by an override of done(), reject() or closeEvent()
            // that refuses to close while the dialog is busy.
            while (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->QDialog::done(QDialog::Rejected);
        });
        timer_.start(ms);
    }
    bool Passed() const { return passed_; }

  private:
    QTimer timer_;
    bool passed_ = false;
};
