// Preloaded by the statistics benchmark into the real program, which runs as it is, built and
// linked as its users get it. Once the main window is idle with the list of $STATS_PROBE_ADS
// ads that the program loads by itself at start-up, the probe clicks Statistics and reports,
// in milliseconds from the click:
//   <first paint of the window after its data arrived, taken in by the window system> <peak kB>
//   shown <the Statistics window's first show>
//   wait <first> <last>   for each wait for the server: the first and the last event handled
//                         while the busy cursor showed
//   data <the first event after the periods table got its rows and the totals their text>
//   child <pid> <name> <peak kB>   for each process the program has started
// and then ends the program. A list that has not loaded, or a window without its data, a
// minute on is reported instead as
//   error <why, with the text of any message box shown>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>
#include <utility>
#include <vector>

#include "MonotonicNs.h"
#include "ProbeReport.h"
#include "ProcessMemory.h"

namespace {

constexpr int kPollMs = 20;
constexpr int kDeadlineMs = 60000;

QByteArray Ms(long long ns) { return QByteArray::number(double(ns) / 1e6, 'f', 3); }

// The processes whose parent is this one, a line each with their peak memory.
QByteArray ChildLines() {
    QByteArray lines;
    const QByteArray self = QByteArray::number(getpid());
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        QFile status("/proc/" + pid + "/status");
        if (!status.open(QIODevice::ReadOnly)) continue;
        QByteArray name;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Name:")) name = line.mid(5).trimmed();
            if (line.startsWith("PPid:") && line.mid(5).trimmed() == self)
                lines +=
                    "child " + pid.toLocal8Bit() + ' ' + name + ' ' +
                    QByteArray::number(qlonglong(PeakResidentBytes(pid.toStdString()) / 1024)) +
                    '\n';
        }
    }
    return lines;
}

template <typename T>
T* Find(const char* name) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (T* found = top->findChild<T*>(name)) return found;
    return nullptr;
}

// What the program tells the owner, when it shows a message, say on a failed request.
[[noreturn]] void Fail(const QByteArray& why) {
    QByteArray line = "error " + why;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
            line += "; the program says: " + box->text().simplified().toUtf8();
    ReportAndExit(line + '\n');
}

class Probe : public QObject {
  public:
    Probe() : wantedAds_(qEnvironmentVariableIntValue("STATS_PROBE_ADS")) {
        connect(&poll_, &QTimer::timeout, this, &Probe::ClickWhenReady);
        poll_.start(kPollMs);
        deadline_.setSingleShot(true);
        deadline_.start(kDeadlineMs);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (clickNs_ == 0) return false;
        const long long now = MonotonicNs();
        NoteWait(now);
        if (event->type() == QEvent::Show && !window_ && watched->objectName() == "frmStats") {
            window_ = static_cast<QWidget*>(watched);
            days_ = window_->findChild<QTableWidget*>("tblDays");
            totals_ = window_->findChild<QLabel*>("lblTotals");
            shownNs_ = now;
        }
        if (dataNs_ == 0 && days_ && totals_ && days_->rowCount() > 0 && !totals_->text().isEmpty())
            dataNs_ = now;
        if (dataNs_ != 0 && !painted_ && event->type() == QEvent::Paint &&
            watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == window_) {
            painted_ = true;
            // Queued, so that it runs after the paint has been flushed to the window.
            QMetaObject::invokeMethod(this, &Probe::Report, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    void NoteWait(long long now) {
        if (!QGuiApplication::overrideCursor()) {
            waiting_ = false;
            return;
        }
        if (!std::exchange(waiting_, true)) waits_.push_back({now, now});
        waits_.back().second = now;
    }

    void ClickWhenReady() {
        auto* list = Find<QAbstractItemView>("lvwItems");
        auto* button = Find<QAbstractButton>("btnStats");
        const int rows = list && list->model() ? list->model()->rowCount() : 0;
        if (rows < wantedAds_ || !button || !button->isVisible() || !button->isEnabled() ||
            QGuiApplication::overrideCursor()) {
            if (!deadline_.isActive())
                Fail("the list showed " + QByteArray::number(rows) + " of " +
                     QByteArray::number(wantedAds_) + " ads a minute after the start");
            return;
        }
        poll_.stop();
        // The timer goes off within the window's own waits too.
        connect(&deadline_, &QTimer::timeout, this,
                [] { Fail("the Statistics window had no data a minute after the click"); });
        deadline_.start(kDeadlineMs);
        qApp->installEventFilter(this);
        clickNs_ = MonotonicNs();
        // The window is modal: the click returns when it closes, which it never does here.
        button->click();
    }

    void Report() {
        QGuiApplication::sync();
        QByteArray lines = Ms(MonotonicNs() - clickNs_) + ' ' +
                           QByteArray::number(PeakResidentKb()) + "\nshown " +
                           Ms(shownNs_ - clickNs_) + '\n';
        for (const auto& [first, last] : waits_)
            lines += "wait " + Ms(first - clickNs_) + ' ' + Ms(last - clickNs_) + '\n';
        ReportAndExit(lines + "data " + Ms(dataNs_ - clickNs_) + '\n' + ChildLines());
    }

    const int wantedAds_;
    QTimer poll_, deadline_;
    long long clickNs_ = 0, shownNs_ = 0, dataNs_ = 0;
    QPointer<QWidget> window_;
    QPointer<QTableWidget> days_;
    QPointer<QLabel> totals_;
    bool waiting_ = false, painted_ = false;
    std::vector<std::pair<long long, long long>> waits_;
};

void InstallProbe() { new Probe; }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
