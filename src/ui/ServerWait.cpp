/*
 * Shows the server wait while the client is busy. The client's busyChanged signal drives it all:
 * true sets the busy cursor, starts watching keys and starts the show timer; false undoes those,
 * removes any box and restores the focus on a zero timer. ShowBox runs only when the timer fires,
 * so a short request never shows a box.
 */
#include "ServerWait.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "DialogLayout.h"
#include "HttpClient.h"

ServerWait::ServerWait(HttpClient& client, QWidget* window)
    : QObject(window), client_(client), window_(window) {
    // Single-shot so the box appears once per wait; the busy step starts it and the idle step
    // stops it.
    showTimer_.setSingleShot(true);
    showTimer_.setInterval(kShowAfterMs);
    connect(&showTimer_, &QTimer::timeout, this, &ServerWait::ShowBox);
    connect(&client_, &HttpClient::busyChanged, this, &ServerWait::OnBusyChanged);
}

void ServerWait::OnBusyChanged(bool busy) {
    if (busy) {
        // A request that follows another at once keeps the focus of the first wait.
        if (!restoring_) focus_ = QApplication::focusWidget();
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        // On the application, so Escape is seen in every window; eventFilter swallows it.
        qApp->installEventFilter(this);
        showTimer_.start();
        return;
    }
    // Qt stacks override cursors, so each busy step's setOverrideCursor needs this one restore.
    QGuiApplication::restoreOverrideCursor();
    qApp->removeEventFilter(this);
    showTimer_.stop();
    if (box_) {
        box_->hide();
        // box_ is a QPointer, so it turns null once the dialog is gone, and the next wait builds a
        // new box.
        box_->deleteLater();
    }
    // Once the windows have made their controls available again.
    restoring_ = true;
    QTimer::singleShot(0, this, &ServerWait::RestoreFocus);
}

void ServerWait::RestoreFocus() {
    // A request begun before this ran keeps focus_ and restoring_ for that wait's own end.
    if (client_.Busy()) return;
    restoring_ = false;
    if (focus_ && focus_->isEnabled() && focus_->isVisible())
        focus_->setFocus(Qt::OtherFocusReason);
    focus_ = nullptr;
}

bool ServerWait::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        client_.Cancel();
        // Consumed, so the window beneath does not also act on this Escape.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ServerWait::ShowBox() {
    // Over the window the owner is using; a box under a modal dialog could not be clicked.
    QWidget* over = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : window_;
    box_ = new QDialog(over, kTitleOnlyDialog);
    box_->setObjectName("frmServerWait");
    box_->setWindowTitle(window_->windowTitle());
    auto* text = new QLabel("Waiting for the server...\nPress Escape or Cancel to give up.");
    auto* bar = new QProgressBar;
    // A range of 0 to 0 makes the bar a moving busy indicator rather than a percentage.
    bar->setRange(0, 0);
    auto* cancel = new QPushButton("Cancel");
    cancel->setObjectName("btnCancelWait");
    connect(cancel, &QPushButton::clicked, &client_, &HttpClient::Cancel);
    auto* layout = new QVBoxLayout(box_);
    layout->addWidget(text);
    layout->addWidget(bar);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    box_->adjustSize();
    // Centres the box on the window it is shown over.
    box_->move(over->geometry().center() - box_->rect().center());
    box_->show();
}
