// Preloaded by the start-up benchmark into each program it starts, so that the program runs as
// it is, built and linked as its users get it. At the first paint of any of its windows, once
// the window system has taken that paint in, the probe reports the milliseconds since
// $PROBE_START_NS (the monotonic clock, read just before the program was started), the peak
// and the current resident memory of the whole process in kilobytes; the program then runs
// one more second as it would, after which the probe reports "later", its peak and current
// resident memory again, and each shared library mapped at the first paint, a line each;
// then it ends the process.
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

#include "MonotonicNs.h"
#include "ProbeReport.h"
#include "ProcessMemory.h"

namespace {

QByteArray MappedLibraries() {
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly)) return {};
    const QRegularExpression library(R"((/\S+\.so[.\d]*)$)");
    QSet<QByteArray> seen;
    QByteArray list;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const auto match = library.match(QString::fromLocal8Bit(line));
        if (!match.hasMatch()) continue;
        const QByteArray path = match.captured(1).toLocal8Bit();
        if (!seen.contains(path)) list += path + '\n';
        seen.insert(path);
    }
    return list;
}

class Probe : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            // Queued, so that it runs after the paint has been flushed to the window.
            QMetaObject::invokeMethod(this, &Probe::Report, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void Report() {
        QGuiApplication::sync();
        const double ms = double(MonotonicNs() - qgetenv("PROBE_START_NS").toLongLong()) / 1e6;
        atFirstPaint_ = QByteArray::number(ms, 'f', 3) + ' ' + Memory() + '\n';
        libraries_ = MappedLibraries();
        QTimer::singleShot(kLaterMs, this, [this] {
            ReportAndExit(atFirstPaint_ + "later " + Memory() + '\n' + libraries_);
        });
    }

    // "<peak kB> <resident kB>"
    static QByteArray Memory() {
        return QByteArray::number(PeakResidentKb()) + ' ' +
               QByteArray::number(qlonglong(ResidentBytes() / 1024));
    }

    static constexpr int kLaterMs = 1000;
    QByteArray atFirstPaint_, libraries_;

    bool painted_ = false;
};

void InstallProbe() { QCoreApplication::instance()->installEventFilter(new Probe); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
