// Preloaded by the filter benchmark into the real program, which runs as it is, built and
// linked as its users get it. Once the main window is idle with the list of $FILTER_PROBE_ADS
// ads that the program loads by itself at start-up, the probe types $FILTER_PROBE_TEXT into
// the filter box, one key at a time as the owner would, each key once the list has been
// painted for the one before; then it empties the box with one Backspace after selecting the
// whole text. For each key it reports, in milliseconds from the key's press to the list view's
// first paint after the model was filtered anew, taken in by the window system:
//   key <the box's text after the key> <milliseconds> <rows shown>
// then
//   memory <peak before the first key> <peak after the last> <in use after the last>
// in kB, and ends the program. A list that has not loaded, or not been painted again, a
// minute on is reported instead as
//   error <why, with the text of any message box shown>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "MonotonicNs.h"
#include "ProbeReport.h"
#include "ProbeWidgets.h"
#include "ProcessMemory.h"

namespace {

QByteArray Kb(double bytes) { return QByteArray::number(qlonglong(bytes / 1024)); }

class Probe : public QObject {
  public:
    Probe() : ads_(qEnvironmentVariableIntValue("FILTER_PROBE_ADS")) {
        text_ = qEnvironmentVariable("FILTER_PROBE_TEXT");
        connect(&poll_, &QTimer::timeout, this, &Probe::StartWhenReady);
        poll_.start(20);
        deadline_.setSingleShot(true);
        connect(&deadline_, &QTimer::timeout, this, [this] {
            Fail(started_ ? "the list was not painted a minute after a key"
                          : "the list showed " + QByteArray::number(ListedAds()) + " of " +
                                QByteArray::number(ads_) + " ads a minute after the start");
        });
        deadline_.start(60000);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (filtered_ && event->type() == QEvent::Paint && list_ && watched == list_->viewport()) {
            filtered_ = false;
            const long long painted = MonotonicNs();
            QMetaObject::invokeMethod(
                this, [this, painted] { Painted(painted); }, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    void StartWhenReady() {
        list_ = Find<QAbstractItemView>("lvwItems");
        box_ = Find<QLineEdit>("edtFilter");
        if (!list_ || !box_ || ListedAds() < ads_ || QGuiApplication::overrideCursor()) return;
        poll_.stop();
        started_ = true;
        connect(list_->model(), &QAbstractItemModel::modelReset, this,
                [this] { filtered_ = true; });
        peakBefore_ = PeakResidentBytes();
        qApp->installEventFilter(this);
        box_->setFocus();
        NextKey();
    }

    // The next key of the text, then a Backspace over the whole text.
    void NextKey() {
        deadline_.start(60000);
        if (typed_ < text_.size()) {
            const QString key = text_.mid(typed_++, 1);
            Press(Qt::Key_unknown, key);
        } else {
            box_->selectAll();
            cleared_ = true;
            Press(Qt::Key_Backspace, QString());
        }
    }

    void Press(int key, const QString& text) {
        pressedNs_ = MonotonicNs();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(box_, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(box_, &release);
    }

    void Painted(long long paintedNs) {
        QGuiApplication::sync();
        const QString shown = box_->text().isEmpty() ? QStringLiteral("(empty)") : box_->text();
        report_ += "key " + shown.toUtf8().replace(' ', '_') + ' ' + Ms(paintedNs - pressedNs_) +
                   ' ' + QByteArray::number(list_->model()->rowCount()) + '\n';
        if (!cleared_) {
            NextKey();
            return;
        }
        ReportAndExit(report_ + "memory " + Kb(peakBefore_) + ' ' + Kb(PeakResidentBytes()) + ' ' +
                      Kb(ResidentBytes()) + '\n');
    }

    const int ads_;
    QString text_;
    QTimer poll_, deadline_;
    QPointer<QAbstractItemView> list_;
    QPointer<QLineEdit> box_;
    qsizetype typed_ = 0;
    bool started_ = false, filtered_ = false, cleared_ = false;
    long long pressedNs_ = 0;
    double peakBefore_ = 0;
    QByteArray report_;
};

void InstallProbe() { new Probe; }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
