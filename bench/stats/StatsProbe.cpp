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
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTableWidget>

#include "ClickingProbe.h"
#include "ProcessMemory.h"

namespace {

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

class Probe : public ClickingProbe {
  public:
    Probe()
        : ClickingProbe("btnStats", qEnvironmentVariableIntValue("STATS_PROBE_ADS"),
                        "the Statistics window had no data a minute after the click") {}

  private:
    void Watch(QObject* watched, QEvent* event, long long now) override {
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
            ReportSoon();
        }
    }

    void Report() override {
        QGuiApplication::sync();
        ReportAndExit(Ms(MonotonicNs() - clickNs_) + ' ' + QByteArray::number(PeakResidentKb()) +
                      "\nshown " + Ms(shownNs_ - clickNs_) + '\n' + WaitLines() + "data " +
                      Ms(dataNs_ - clickNs_) + '\n' + ChildLines());
    }

    long long shownNs_ = 0, dataNs_ = 0;
    QPointer<QWidget> window_;
    QPointer<QTableWidget> days_;
    QPointer<QLabel> totals_;
    bool painted_ = false;
};

void InstallProbe() { new Probe; }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
