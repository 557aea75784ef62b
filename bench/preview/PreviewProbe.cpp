// Preloaded by the preview benchmark into the real program and into its baseline alike. Once
// the main window is idle with the ads it lists at start-up ($PREVIEW_PROBE_ADS; none in the
// baseline, which has no list), the probe selects the first ad and clicks "btnPreview"; when
// the web engine's view signals loadFinished it reports, in milliseconds from the click:
//   <loadFinished> <1 if the page loaded, 0 if not>
//   url <the address the view loaded>
//   shown <the web engine's view shown: its module loaded, its window made>
//   self <peak kB> <resident kB>                       of the process itself
//   children <count> <sum of their peaks kB> <sum of their resident kB>
// the children being every process the program started, and theirs (the web engine's helper
// processes); then it ends them and the program. No page a minute after the click is
// reported instead as
//   error <why, with the text of any message box shown>
#include <signal.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QUrl>

#include "ClickingProbe.h"
#include "ProcessMemory.h"

namespace {

QByteArray Kb(double bytes) { return QByteArray::number(qlonglong(bytes / 1024)); }

class Probe : public ClickingProbe {
    Q_OBJECT
  public:
    Probe()
        : ClickingProbe("btnPreview", qEnvironmentVariableIntValue("PREVIEW_PROBE_ADS"),
                        "the preview's page had not loaded a minute after the click") {}

  private slots:
    void LoadFinished(bool ok) {
        if (finishedNs_ != 0) return;
        finishedNs_ = MonotonicNs();
        loaded_ = ok;
        ReportSoon();
    }

  private:
    // The owner picks the first ad of the list, when there is one.
    void BeforeClick() override {
        auto* list = Find<QAbstractItemView>("lvwItems");
        if (!list || !list->model() || list->model()->rowCount() == 0) return;
        list->selectionModel()->setCurrentIndex(
            list->model()->index(0, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // The web engine's view, found when it shows; the probe links no web engine, so the
    // signal is connected by its name.
    void Watch(QObject* watched, QEvent* event, long long now) override {
        if (view_ || event->type() != QEvent::Show || !watched->inherits("QWebEngineView")) return;
        view_ = watched;
        shownNs_ = now;
        connect(view_, SIGNAL(loadFinished(bool)), this, SLOT(LoadFinished(bool)));
    }

    void Report() override {
        const DescendantsMemory children = MemoryOfDescendants(getpid());
        const QByteArray lines =
            Ms(finishedNs_ - clickNs_) + ' ' + QByteArray::number(int(loaded_)) + "\nurl " +
            view_->property("url").toUrl().toEncoded() + "\nshown " + Ms(shownNs_ - clickNs_) +
            "\nself " + Kb(PeakResidentBytes()) + ' ' + Kb(ResidentBytes()) + "\nchildren " +
            QByteArray::number(qsizetype(children.pids.size())) + ' ' + Kb(children.peakBytes) +
            ' ' + Kb(children.residentBytes) + '\n';
        for (const int pid : children.pids) kill(pid, SIGKILL);
        ReportAndExit(lines);
    }

    QObject* view_ = nullptr;
    long long shownNs_ = 0, finishedNs_ = 0;
    bool loaded_ = false;
};

void InstallProbe() { new Probe; }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)

#include "PreviewProbe.moc"
