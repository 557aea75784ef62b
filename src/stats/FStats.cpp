#include "FStats.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "AdService.h"
#include "AtomicFile.h"
#include "DailyChart.h"
#include "DayCells.h"
#include "DialogLayout.h"
#include "ErrorReport.h"
#include "HttpClient.h"
#include "Messages.h"
#include "ShownText.h"
#include "StatsCsv.h"
#include "Text.h"

namespace {

constexpr const char* kNoStatistics =
    "This server keeps no daily statistics. The server scripts that come with the program do: "
    "upload them to the site to see each ad's impressions and clicks day by day.";
constexpr const char* kLoadFailed =
    "There is a trouble loading the statistics, please check your settings and your internet "
    "connection.";
constexpr int kRanges[] = {7, 30, 90, 365};

QTableWidgetItem* Cell(const QString& text, Qt::Alignment alignment = Qt::AlignRight) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

TfrmStats::TfrmStats(AdService& service, HttpClient& client, Messages& messages,
                     const std::string& adId, const std::string& title, QDate today,
                     ChooseFile chooseFile, QWidget* parent)
    : QDialog(parent),
      service_(service),
      client_(client),
      messages_(messages),
      adId_(adId),
      today_(today),
      chooseFile_(std::move(chooseFile)) {
    setObjectName("frmStats");
    setWindowTitle(
        ToQ("Statistics - " + (adId.empty() ? std::string("All Ads") : ShownCaption(title))));
    chart_ = NewDailyChart(this);
    cbxRange = new QComboBox;
    cbxRange->setObjectName("cbxRange");
    for (const int days : kRanges)
        cbxRange->addItem(QStringLiteral("Last %1 days").arg(days), days);
    cbxRange->setCurrentIndex(cbxRange->findData(kDefaultDays));
    tblDays = new QTableWidget;
    tblDays->setObjectName("tblDays");
    tblDays->verticalHeader()->hide();
    tblDays->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    btnExport = new QPushButton("Export CSV...");
    btnExport->setObjectName("btnExport");
    btnClose = new QPushButton("Close");
    btnClose->setObjectName("btnClose");

    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel("Days:"));
    range->addWidget(cbxRange);
    range->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(range);
    layout->addWidget(chart_, 3);
    layout->addWidget(tblDays, 2);
    layout->addLayout(CentredButtons({btnExport, btnClose}));
    resize(760, 620);
    CenterOnScreen(*this);

    connect(cbxRange, &QComboBox::currentIndexChanged, this,
            [this] { Guarded([this] { Load(); }); });
    connect(btnExport, &QPushButton::clicked, this, [this] { Guarded([this] { ExportCsv(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // One request at a time: no other range is asked for while one waits.
    connect(&client_, &HttpClient::busyChanged, this, [this](bool busy) {
        cbxRange->setEnabled(!busy);
        btnExport->setEnabled(!busy);
    });
}

std::string TfrmStats::AskForFile(QWidget* parent) {
    return FromQ(QFileDialog::getSaveFileName(parent, "Export CSV", "statistics.csv",
                                              "CSV files (*.csv);;All files (*)"));
}

void TfrmStats::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Asked once the window shows, so the owner sees what is waited for.
    if (!std::exchange(loaded_, true))
        QMetaObject::invokeMethod(
            this, [this] { Guarded([this] { Load(); }); }, Qt::QueuedConnection);
}

void TfrmStats::Load() {
    ShowSeries({});
    const QDate first = today_.addDays(1 - cbxRange->currentData().toInt());
    const DailyCountsReply counts = service_.DailyCounts(adId_, first, today_);
    switch (counts.outcome) {
        case DailyCountsReply::Outcome::kRead:
            ShowSeries(counts.series);
            break;
        case DailyCountsReply::Outcome::kFailed:
            messages_.ServerFailure(service_.FailureMessage(kLoadFailed));
            break;
        case DailyCountsReply::Outcome::kNoStatistics:
            messages_.Warning(kNoStatistics);
            break;
        case DailyCountsReply::Outcome::kMalformed:
            messages_.Warning("The server's daily statistics cannot be read, so none are shown: " +
                              counts.error + ".");
            break;
    }
}

void TfrmStats::ShowSeries(const DailySeries& series) {
    shown_ = series;
    chart_->Show(
        {PeriodStarts(series.first, series.first.addDays(series.days.size() - 1), Grouping::kDay),
         series.first.addDays(series.days.size() - 1),
         Grouping::kDay,
         series.filtered,
         {{"All ads", series.days}}});
    // The filtered counts' columns only for a server that sent them, as in the chart.
    QStringList headings = {"Day", "Impressions", "Clicks", "Click Rate"};
    if (series.filtered)
        headings << "Filtered Impressions"
                 << "Filtered Clicks";
    tblDays->setColumnCount(static_cast<int>(headings.size()));
    tblDays->setHorizontalHeaderLabels(headings);
    tblDays->setRowCount(static_cast<int>(series.days.size()));
    for (std::size_t i = 0; i < series.days.size(); ++i) {
        const QStringList cells = DayCells(series, i);
        const int row = static_cast<int>(i);
        tblDays->setItem(row, 0, Cell(cells[0], Qt::AlignLeft));
        for (int column = 1; column < cells.size(); ++column)
            tblDays->setItem(row, column, Cell(cells[column]));
    }
}

void TfrmStats::ExportCsv() {
    const std::string path = chooseFile_(this);
    if (path.empty()) return;
    WriteFileAtomically(path, StatsCsv(shown_));
}
