// Preloaded by the ad list benchmark into the real program, which runs as it is, built and
// linked as its users get it. Once the main window is idle with the list of $ADS_PROBE_ADS
// ads that the program loads by itself at start-up, the probe clicks Refresh and reports, in
// milliseconds from the click:
//   <the list view's first paint after its model was refilled, taken in by the window system>
//   wait <first> <last>   for each wait for the server: the first and the last event handled
//                         while the busy cursor showed
//   refilled <the model's reset at its new rows>
//   memory <peak before> <now before> <peak reset> <peak during> <now after>
// the memory in kB: the process's peak (VmHWM) and resident memory (VmRSS) before the click
// and once the list is painted; <peak reset> is 1 when the kernel let the probe set the peak
// back to the memory in use just before the click, so that <peak during> is the Refresh's
// own, and 0 when it did not (the peak during is then the start-up's, unless the Refresh
// went higher). Then it ends the program. A list that has not loaded, or not been painted
// again, a minute on is reported instead as
//   error <why, with the text of any message box shown>
#include <QAbstractItemView>
#include <QApplication>
#include <QPointer>

#include "ClickingProbe.h"
#include "ProcessMemory.h"

namespace {

QByteArray Kb(double bytes) { return QByteArray::number(qlonglong(bytes / 1024)); }

class Probe : public ClickingProbe {
  public:
    Probe()
        : ClickingProbe("btnRefresh", qEnvironmentVariableIntValue("ADS_PROBE_ADS"),
                        "the list was not painted again a minute after the click") {}

  private:
    void BeforeClick() override {
        list_ = Find<QAbstractItemView>("lvwItems");
        connect(list_->model(), &QAbstractItemModel::modelReset, this,
                [this] { refilledNs_ = MonotonicNs(); });
        peakBefore_ = PeakResidentBytes();
        residentBefore_ = ResidentBytes();
        ResetPeakResident();
        // Set back, the peak is the memory in use now (give or take what the check itself
        // took); refused, it stays at the start-up's.
        peakReset_ = PeakResidentBytes() < peakBefore_ || peakBefore_ <= residentBefore_;
    }

    void Watch(QObject* watched, QEvent* event, long long) override {
        if (refilledNs_ != 0 && !painted_ && event->type() == QEvent::Paint && list_ &&
            watched == list_->viewport()) {
            painted_ = true;
            ReportSoon();
        }
    }

    void Report() override {
        QGuiApplication::sync();
        ReportAndExit(Ms(MonotonicNs() - clickNs_) + '\n' + WaitLines() + "refilled " +
                      Ms(refilledNs_ - clickNs_) + "\nmemory " + Kb(peakBefore_) + ' ' +
                      Kb(residentBefore_) + ' ' + QByteArray::number(int(peakReset_)) + ' ' +
                      Kb(PeakResidentBytes()) + ' ' + Kb(ResidentBytes()) + '\n');
    }

    QPointer<QAbstractItemView> list_;
    long long refilledNs_ = 0;
    double peakBefore_ = 0, residentBefore_ = 0;
    bool painted_ = false, peakReset_ = false;
};

void InstallProbe() { new Probe; }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
