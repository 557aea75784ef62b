// The owner's hands in the end-to-end check under Wine. The real program loads it through
// Qt's own plugin argument, "-plugin qlspprobe:PICTURE;REPORT", from the folder "generic"
// beside it. Once the main window is idle with the ads the program lists at start-up, the
// probe adds an ad with the picture PICTURE, already on the site, through Add Ad as the owner
// would, and waits for the list to show it; then it opens Statistics and waits for its counts.
// Without a PICTURE it only waits for the list.
// It writes to REPORT
//   listed <the ads listed at start-up>
//   added <the new ad's row, its cells joined by " | ">
//   statistics <the rows of the table of ads> <the rows of the table of days>
//   chart <"none" and the line said in its place, or "drawn">
// or "error <why>" with what the program says, and ends the program.
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QGenericPlugin>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>

#include "ProbeWidgets.h"

namespace {

// Not ASCII, so that a code page anywhere between the window and the database shows.
const QString kTitle = QStringLiteral("Caf\u00e9 under Wine");

// The cells of the list's row whose title is `title`, joined; empty when none is.
QByteArray ListedRow(const QString& title) {
    auto* list = Find<QAbstractItemView>("lvwItems");
    QAbstractItemModel* model = list ? list->model() : nullptr;
    for (int row = 0; model && row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        if (cells.contains(title)) return cells.join(" | ").toUtf8();
    }
    return {};
}

class Probe : public QObject {
  public:
    explicit Probe(QString picture) : picture_(std::move(picture)) {
        connect(&poll_, &QTimer::timeout, this, [this] { Step(); });
        poll_.start(kPollMs);
        // Goes off within the program's modal windows too.
        deadline_.setSingleShot(true);
        connect(&deadline_, &QTimer::timeout, this, [this] { Fail(late_); });
        deadline_.start(kDeadlineMs);
        late_ = "the list showed no ads a minute after the start";
    }

  private:
    static constexpr int kPollMs = 50;
    static constexpr int kDeadlineMs = 60000;

    // Clicks `button` once this step is over. A click that opens a modal window returns when
    // the window closes; made within the poll's own timer event, it would hold that timer,
    // which no event loop fires again while its event is being handled.
    static void ClickSoon(QAbstractButton* button) {
        QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
    }

    void Step() {
        if (listed_ == 0) {
            QAbstractButton* add = ReadyButton("bsSkinButton5", 1);
            if (!add) return;
            listed_ = ListedAds();
            if (picture_.isEmpty()) ReportAndExit("listed " + QByteArray::number(listed_) + '\n');
            late_ = "the ad's window did not open";
            deadline_.start(kDeadlineMs);
            ClickSoon(add);
        } else if (!saved_) {
            auto* editor = Find<QDialog>("frmPictureAd");
            if (!editor || !editor->isVisible()) return;
            Find<QLineEdit>("edtAdTitle")->setText(kTitle);
            Find<QLineEdit>("edtAdURL")->setText("http://www.example.com/wine");
            Find<QLineEdit>("edtAdPicture")->setText(picture_);
            Find<QPlainTextEdit>("memContent")->setPlainText("Added by the probe.");
            saved_ = true;
            late_ = "the new ad was not listed a minute after Ok";
            deadline_.start(kDeadlineMs);
            ClickSoon(Find<QAbstractButton>("btnOk"));
        } else if (added_.isEmpty()) {
            QAbstractButton* stats = ReadyButton("btnStats", listed_ + 1);
            added_ = ListedRow(kTitle);
            if (!stats || added_.isEmpty()) {
                added_.clear();
                return;
            }
            late_ = "the statistics showed no counts a minute after they were opened";
            deadline_.start(kDeadlineMs);
            ClickSoon(stats);
        } else {
            auto* ads = Find<QTableView>("tblAds");
            auto* days = Find<QTableView>("tblDays");
            if (!ads || !days || !ads->isVisible() || QGuiApplication::overrideCursor() ||
                ads->model()->rowCount() == 0 || days->model()->rowCount() == 0)
                return;
            auto* noChart = Find<QLabel>("lblNoChart");
            ReportAndExit("listed " + QByteArray::number(listed_) + "\nadded " + added_ +
                          "\nstatistics " + QByteArray::number(ads->model()->rowCount()) + ' ' +
                          QByteArray::number(days->model()->rowCount()) + "\nchart " +
                          (noChart && noChart->isVisible() ? "none " + noChart->text().toUtf8()
                                                           : QByteArray("drawn")) +
                          '\n');
        }
    }

    const QString picture_;
    QTimer poll_, deadline_;
    QByteArray late_, added_;
    int listed_ = 0;
    bool saved_ = false;
};

}  // namespace

class WineProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "WineProbe.json")

  public:
    QObject* create(const QString&, const QString& argument) override {
        const qsizetype split = argument.indexOf(';');
        qputenv("PROBE_REPORT", argument.mid(split + 1).toLocal8Bit());
        return new Probe(argument.left(split));
    }
};

#include "WineProbe.moc"
