#pragma once

// The frame of a probe preloaded into the real program (see ProbedProgram.h) that clicks one
// of its buttons as the owner would: once the main window is idle, no longer waiting for the
// server, with at least the given number of ads in its list. From the click on it notes each
// wait for the server (the busy cursor) and hands every event to Watch(); a minute without a
// report, before or after the click, fails with what the program shows.
#include <QAbstractButton>
#include <QTimer>
#include <utility>
#include <vector>

#include "MonotonicNs.h"
#include "ProbeReport.h"
#include "ProbeWidgets.h"

class ClickingProbe : public QObject {
  public:
    ClickingProbe(const char* button, int ads, QByteArray late)
        : button_(button), ads_(ads), late_(std::move(late)) {
        connect(&poll_, &QTimer::timeout, this, &ClickingProbe::ClickWhenReady);
        poll_.start(kPollMs);
        deadline_.setSingleShot(true);
        deadline_.start(kDeadlineMs);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const long long now = MonotonicNs();
        NoteWait(now);
        Watch(watched, event, now);
        return false;
    }

  protected:
    // Just before the click, with the program idle.
    virtual void BeforeClick() {}
    // Each event the program handles from the click on, at `now`.
    virtual void Watch(QObject* watched, QEvent* event, long long now) = 0;
    // Writes the report and ends the program.
    virtual void Report() = 0;

    // Reports once the events queued now have run: after a paint, once it has been flushed.
    void ReportSoon() {
        QMetaObject::invokeMethod(this, &ClickingProbe::Report, Qt::QueuedConnection);
    }

    // "wait <first> <last>" for each wait for the server, in milliseconds from the click.
    QByteArray WaitLines() const {
        QByteArray lines;
        for (const auto& [first, last] : waits_)
            lines += "wait " + Ms(first - clickNs_) + ' ' + Ms(last - clickNs_) + '\n';
        return lines;
    }

    long long clickNs_ = 0;

  private:
    static constexpr int kPollMs = 20;
    static constexpr int kDeadlineMs = 60000;

    void NoteWait(long long now) {
        if (!QGuiApplication::overrideCursor()) {
            waiting_ = false;
            return;
        }
        if (!std::exchange(waiting_, true)) waits_.push_back({now, now});
        waits_.back().second = now;
    }

    void ClickWhenReady() {
        QAbstractButton* button = ReadyButton(button_, ads_);
        if (!button) {
            if (!deadline_.isActive())
                Fail("the list showed " + QByteArray::number(ListedAds()) + " of " +
                     QByteArray::number(ads_) + " ads a minute after the start");
            return;
        }
        poll_.stop();
        // The timer goes off within the program's own waits and modal windows too.
        connect(&deadline_, &QTimer::timeout, this, [this] { Fail(late_); });
        deadline_.start(kDeadlineMs);
        BeforeClick();
        qApp->installEventFilter(this);
        clickNs_ = MonotonicNs();
        // A modal window's click returns when it closes, which it never does here.
        button->click();
    }

    const char* button_;
    const int ads_;
    const QByteArray late_;
    QTimer poll_, deadline_;
    bool waiting_ = false;
    std::vector<std::pair<long long, long long>> waits_;
};
