/*
 * The statistics window. The owner picks a range and a grouping, and the window loads each ad's
 * sums for that range and for the equally long range before it into the ads table. It then draws
 * the chart and the periods table for the selected ads, or for all ads when none is selected.
 * Loading and drawing run from two single-shot timers, so quick changes collapse into one request,
 * and each waits while the HTTP client is busy. shown_ holds what the chart and periods table show
 * and what the periods export writes. Every server reply passes through Accepted, which tells the
 * owner of any failure.
 */
#include "FStats.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "AdService.h"
#include "AtomicFile.h"
#include "ClickRate.h"
#include "DialogLayout.h"
#include "ErrorReport.h"
#include "ExportFile.h"
#include "HttpClient.h"
#include "Messages.h"
#include "PeriodTable.h"
#include "ShownText.h"
#include "StatsPeriod.h"
#include "Text.h"

namespace {

constexpr const char* kNoStatistics =
    "This server keeps no daily statistics. The server scripts that come with the program do: "
    "upload them to the site to see each ad's impressions and clicks day by day.";
constexpr const char* kNotSummed =
    "The scripts on this server are older than the program and cannot add up their daily "
    "statistics. Upload the server scripts that come with the program to see them.";
constexpr const char* kLoadFailed =
    "There is a trouble loading the statistics, please check your settings and your internet "
    "connection.";
// The last entry of the range box. PickDates finds it by this text, so no preset may share its
// name.
constexpr const char* kChosenDates = "Chosen dates";
// A typed date settles before the window asks for it.
constexpr int kTypingPauseMs = 500;

// The flags leave out ItemIsEditable, so the periods table can be selected but not edited.
QTableWidgetItem* Cell(const QString& text, Qt::Alignment alignment) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// No date after today can be picked or typed.
QDateEdit* DateEdit(const char* name, QDate today) {
    auto* edit = new QDateEdit;
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat("yyyy-MM-dd");
    edit->setMaximumDate(today);
    return edit;
}

}  // namespace

TfrmStats::TfrmStats(AdService& service, HttpClient& client, Messages& messages, Scope scope,
                     ChooseFile chooseFile, QWidget* parent)
    : QDialog(parent),
      service_(service),
      client_(client),
      messages_(messages),
      scope_(std::move(scope)),
      chooseFile_(std::move(chooseFile)) {
    setObjectName("frmStats");
    // An ad of 0 means the window covers every ad.
    setWindowTitle(ToQ("Statistics - " +
                       (scope_.ad == 0 ? std::string("All Ads") : ShownCaption(scope_.title))));
    // Per DailyChart.h this throws when the chart module cannot be loaded; the exception leaves
    // this constructor.
    chart_ = NewDailyChart(this);
    cbxRange = new QComboBox;
    cbxRange->setObjectName("cbxRange");
    for (const PresetPeriod& period : PresetPeriods(scope_.today)) cbxRange->addItem(period.name);
    cbxRange->addItem(kChosenDates);
    // Index 1 is the second entry, which is the second preset when PresetPeriods gives at least
    // two.
    cbxRange->setCurrentIndex(1);
    dtpFirst = DateEdit("dtpFirst", scope_.today);
    dtpLast = DateEdit("dtpLast", scope_.today);
    cbxGrouping = new QComboBox;
    cbxGrouping->setObjectName("cbxGrouping");
    // PickPreset and PickDates set the current index to int(Grouping), so these items must stay in
    // the enum's order.
    cbxGrouping->addItem("Day", int(Grouping::kDay));
    cbxGrouping->addItem("Week", int(Grouping::kWeek));
    cbxGrouping->addItem("Month", int(Grouping::kMonth));
    lblTotals = new QLabel;
    lblTotals->setObjectName("lblTotals");
    lblTotals->setWordWrap(true);
    lblZone = new QLabel;
    lblZone->setObjectName("lblZone");
    ads_ = new AdsTableModel(this);
    sortedAds_ = new QSortFilterProxyModel(this);
    sortedAds_->setSourceModel(ads_);
    sortedAds_->setSortRole(Qt::UserRole);
    tblAds = new QTableView;
    tblAds->setObjectName("tblAds");
    tblAds->setModel(sortedAds_);
    tblAds->setSortingEnabled(true);
    // Starts sorted by column 1, largest first.
    tblAds->sortByColumn(1, Qt::DescendingOrder);
    tblAds->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblAds->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tblAds->verticalHeader()->hide();
    tblAds->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Columns fit their headings and the first rows' texts, however many ads there are.
    tblAds->horizontalHeader()->setResizeContentsPrecision(100);
    tblAds->horizontalHeader()->setStretchLastSection(true);
    tblDays = new QTableWidget;
    tblDays->setObjectName("tblDays");
    tblDays->verticalHeader()->hide();
    tblDays->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    auto* tables = new QTabWidget;
    tables->addTab(tblAds, "Ads");
    tables->addTab(tblDays, "Periods");
    btnExportDays = new QPushButton("Export Periods CSV...");
    btnExportDays->setObjectName("btnExport");
    btnExportAds = new QPushButton("Export Ads CSV...");
    btnExportAds->setObjectName("btnExportAds");
    btnExportDaysPerAd = new QPushButton("Export Days per Ad CSV...");
    btnExportDaysPerAd->setObjectName("btnExportDaysPerAd");
    btnClose = new QPushButton("Close");
    btnClose->setObjectName("btnClose");

    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel("Period:"));
    range->addWidget(cbxRange);
    range->addWidget(dtpFirst);
    range->addWidget(new QLabel("to"));
    range->addWidget(dtpLast);
    range->addWidget(new QLabel("By:"));
    range->addWidget(cbxGrouping);
    range->addStretch(1);
    range->addWidget(lblZone);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(range);
    layout->addWidget(lblTotals);
    layout->addWidget(chart_, 3);
    layout->addWidget(tables, 2);
    layout->addLayout(CentredButtons({btnExportDays, btnExportAds, btnExportDaysPerAd, btnClose}));
    resize(820, 680);
    CenterOnScreen(*this);

    loadTimer_.setSingleShot(true);
    drawTimer_.setSingleShot(true);
    connect(&loadTimer_, &QTimer::timeout, this, [this] { Guarded([this] { LoadPeriod(); }); });
    connect(&drawTimer_, &QTimer::timeout, this, [this] { Guarded([this] { DrawChart(); }); });
    // activated fires only on the owner's choice, not on setCurrentIndex, so PickDates switching
    // the box does not call PickPreset.
    connect(cbxRange, &QComboBox::activated, this, [this] { PickPreset(); });
    for (QDateEdit* edit : {dtpFirst, dtpLast})
        connect(edit, &QDateEdit::dateChanged, this, [this] { PickDates(); });
    // A new grouping only redraws; the ads' sums do not depend on it and are not asked for again.
    connect(cbxGrouping, &QComboBox::activated, this, [this] { drawTimer_.start(0); });
    // Totals follow the selection at once, while the zero timer draws once after several selection
    // changes in one pass.
    connect(tblAds->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        ShowTotals();
        drawTimer_.start(0);
    });
    connect(btnExportDays, &QPushButton::clicked, this, [this] {
        Guarded([this] {
            // Writes raw rate numbers, unlike the periods table's kShown form.
            Export(ToQ(GroupWord(shown_.grouping)) + "s",
                   CsvText(PeriodTable(shown_, RateForm::kNumber)));
        });
    });
    connect(btnExportAds, &QPushButton::clicked, this, [this] {
        Guarded([this] {
            std::vector<int> order;
            // Rows go out in the view's sorted order, as the owner sees them.
            for (int row = 0; row < sortedAds_->rowCount(); ++row)
                order.push_back(sortedAds_->mapToSource(sortedAds_->index(row, 0)).row());
            Export("ads", CsvText(ads_->Table(order, RateForm::kNumber)));
        });
    });
    connect(btnExportDaysPerAd, &QPushButton::clicked, this,
            [this] { Guarded([this] { ExportDaysPerAd(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // One request at a time: nothing that asks the server is at hand while one waits.
    connect(&client_, &HttpClient::busyChanged, this, [this](bool busy) {
        // The Close button stays usable while a request waits.
        for (QWidget* control :
             std::initializer_list<QWidget*>{cbxRange, dtpFirst, dtpLast, cbxGrouping,
                                             btnExportDays, btnExportAds, btnExportDaysPerAd})
            control->setEnabled(!busy);
    });
    PickPreset();
    // PickPreset started the load timer; stopping it leaves the first load to showEvent.
    loadTimer_.stop();
}

std::string TfrmStats::AskForFile(QWidget* parent, const QString& suggested) {
    // QFileDialog gives an empty name when the owner cancels, which Export takes as nothing to
    // write.
    return FromQ(QFileDialog::getSaveFileName(parent, "Export CSV", suggested,
                                              "CSV files (*.csv);;All files (*)"));
}

void TfrmStats::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Asked once the window shows, so the owner sees what is waited for.
    if (!std::exchange(opened_, true)) loadTimer_.start(0);
}

void TfrmStats::PickPreset() {
    const int index = cbxRange->currentIndex();
    const std::vector<PresetPeriod> presets = PresetPeriods(scope_.today);
    // Choosing "Chosen dates" lies past the presets and keeps the dates as they are.
    if (index < 0 || index >= static_cast<int>(presets.size())) return;
    // Without these blockers the new dates would call PickDates, which switches the box to "Chosen
    // dates" and delays the load by the typing pause.
    const QSignalBlocker firstBlocked(dtpFirst), lastBlocked(dtpLast);
    dtpLast->setDate(presets[index].last);
    dtpFirst->setDate(presets[index].first);
    cbxGrouping->setCurrentIndex(int(GroupingFor(presets[index].first, presets[index].last)));
    loadTimer_.start(0);
}

void TfrmStats::PickDates() {
    // Each typed change restarts the timer, so the load waits until typing has paused for
    // kTypingPauseMs.
    cbxRange->setCurrentIndex(cbxRange->findText(kChosenDates));
    cbxGrouping->setCurrentIndex(int(GroupingFor(dtpFirst->date(), dtpLast->date())));
    loadTimer_.start(kTypingPauseMs);
}

// Tries again in 10 ms, repeating until the client is no longer busy.
void TfrmStats::WhenIdle(QTimer& timer) { timer.start(10); }

void TfrmStats::LoadPeriod() {
    if (client_.Busy()) return WhenIdle(loadTimer_);
    // Dates given the wrong way round mean the same days; a range longer than the server adds
    // up at once keeps its last day.
    QDate first = std::min(dtpFirst->date(), dtpLast->date());
    const QDate last = std::max(dtpFirst->date(), dtpLast->date());
    // last.addDays(1 - kMaxPeriodDays) is the first day of a range of exactly kMaxPeriodDays days
    // ending at last, since both ends count.
    first = std::max(first, last.addDays(1 - kMaxPeriodDays));
    {
        const QSignalBlocker firstBlocked(dtpFirst), lastBlocked(dtpLast);
        dtpFirst->setDate(first);
        dtpLast->setDate(last);
    }
    // On the first load the window's own ad is selected, and SelectAds skips it when no row holds
    // it; later loads keep the owner's selection.
    const std::vector<std::int64_t> selected =
        first_.isValid() ? SelectedAds() : std::vector<std::int64_t>{scope_.ad};
    // Set before the requests, so they hold the new range even when a request fails.
    first_ = first;
    last_ = last;
    ShowNothing();
    // Dec 1 to Dec 7 gives daysTo 6, so 7 days, and the range before is Nov 24 to Nov 30.
    const qint64 days = first.daysTo(last) + 1;
    const AdCountsReply now = service_.AdCounts(first, last);
    // ShowNothing has already cleared the chart and labels; a refused reply also empties the ads
    // table.
    if (!Accepted(now)) return ads_->Clear();
    const AdCountsReply before = service_.AdCounts(first.addDays(-days), first.addDays(-1));
    if (!Accepted(before)) return ads_->Clear();
    zone_ = now.counts.zone;
    lblZone->setText(ToQ("Days in " + zone_));
    {
        // Blocked so that Reset and SelectAds do not each trigger totals and a redraw; both are
        // done once below.
        const QSignalBlocker blocked(tblAds->selectionModel());
        ads_->Reset(scope_.ads, now.counts, before.counts);
        SelectAds(selected);
    }
    tblAds->resizeColumnsToContents();
    ShowTotals();
    // Drawn at once rather than through the draw timer.
    DrawChart();
}

void TfrmStats::DrawChart() {
    if (client_.Busy()) return WhenIdle(drawTimer_);
    if (!first_.isValid()) return;
    const auto grouping = static_cast<Grouping>(cbxGrouping->currentData().toInt());
    // Always marked filtered; the chart draws filtered lines only when there is a lone set.
    ChartData data{PeriodStarts(first_, last_, grouping), last_, grouping, true, {}};
    std::vector<std::int64_t> ads = SelectedAds();
    // Only the first kMostDrawnAds of the selection, in SelectedAds' order, are asked for and
    // drawn.
    if (ads.size() > kMostDrawnAds) ads.resize(kMostDrawnAds);
    // Ad 0 stands for all ads and goes to the server as an empty id.
    if (ads.empty()) ads.push_back(0);
    for (const std::int64_t ad : ads) {
        const std::string id = ad == 0 ? std::string() : std::to_string(ad);
        const PeriodCountsReply counts = service_.PeriodCounts(id, first_, last_, grouping);
        // Any refused reply clears the ads table and everything drawn, not just this line.
        if (!Accepted(counts)) {
            ads_->Clear();
            return ShowNothing();
        }
        const int row = ads_->RowOf(ad);
        // An ad missing from the table is named by its id, such as "#42".
        data.lines.push_back({ad == 0 ? std::string("All ads")
                                      : (row < 0 ? "#" + id : ShownCaption(ads_->TitleAt(row))),
                              counts.counts.periods});
    }
    shown_ = std::move(data);
    chart_->Show(shown_);
    const TableText table = PeriodTable(shown_, RateForm::kShown);
    tblDays->setColumnCount(static_cast<int>(table.headings.size()));
    tblDays->setHorizontalHeaderLabels(table.headings);
    tblDays->setRowCount(static_cast<int>(table.rows.size()));
    for (std::size_t i = 0; i < table.rows.size(); ++i)
        for (int column = 0; column < table.rows[i].size(); ++column)
            tblDays->setItem(
                static_cast<int>(i), column,
                Cell(table.rows[i][column], column == 0 ? Qt::AlignLeft : Qt::AlignRight));
}

void TfrmStats::ShowNothing() {
    shown_ = {};
    chart_->Show(shown_);
    tblDays->setRowCount(0);
    tblDays->setColumnCount(0);
    lblTotals->clear();
    // LoadPeriod shows the zone again only after both of its replies are accepted.
    lblZone->clear();
}

void TfrmStats::ShowTotals() {
    std::vector<int> rows;
    // View rows are mapped to model rows, since the proxy's sort order differs from the model's.
    for (const QModelIndex& index : tblAds->selectionModel()->selectedRows())
        rows.push_back(sortedAds_->mapToSource(index).row());
    const DayTotals total = ads_->Total(rows);
    QString text = rows.empty() ? QStringLiteral("All ads")
                                : QStringLiteral("%1 selected ads").arg(rows.size());
    text += QStringLiteral(
                ": %1 impressions, %2 clicks, click rate %3; filtered out: %4 "
                "impressions, %5 clicks.")
                .arg(total.impressions)
                .arg(total.clicks)
                .arg(ClickRateText(total.impressions, total.clicks))
                .arg(total.filteredImpressions)
                .arg(total.filteredClicks);
    // Matches the cap that DrawChart applies.
    if (rows.size() > kMostDrawnAds)
        text += QStringLiteral(" The chart draws the first %1 of them.").arg(kMostDrawnAds);
    lblTotals->setText(text);
}

std::vector<std::int64_t> TfrmStats::SelectedAds() const {
    std::vector<std::int64_t> ids;
    for (const QModelIndex& index : tblAds->selectionModel()->selectedRows())
        ids.push_back(ads_->AdAt(sortedAds_->mapToSource(index).row()));
    return ids;
}

void TfrmStats::SelectAds(const std::vector<std::int64_t>& ids) {
    QItemSelection selection;
    for (const std::int64_t id : ids) {
        const int row = ads_->RowOf(id);
        if (row < 0) continue;
        const QModelIndex index = sortedAds_->mapFromSource(ads_->index(row, 0));
        selection.select(index, index);
    }
    // ClearAndSelect replaces any earlier selection, and ids with no row are left out.
    tblAds->selectionModel()->select(
        selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Scrolls so the first selected ad is in view.
    if (!selection.isEmpty()) tblAds->scrollTo(selection.indexes().front());
}

template <typename Reply>
bool TfrmStats::Accepted(const Reply& reply) {
    using Outcome = typename Reply::Outcome;
    if (reply.outcome == Outcome::kRead) return true;
    // Every outcome other than kRead shows one message and returns false. The final else covers
    // any outcome not named before it.
    if (reply.outcome == Outcome::kFailed)
        messages_.ServerFailure(service_.FailureMessage(kLoadFailed));
    else if (reply.outcome == Outcome::kNoStatistics)
        messages_.Warning(kNoStatistics);
    else if (reply.outcome == Outcome::kMalformed)
        messages_.Warning("The server's daily statistics cannot be read, so none are shown: " +
                          reply.error + ".");
    else
        messages_.Warning(kNotSummed);
    return false;
}

// Each day's counts of each ad drawn (of every ad when none is selected), as the server keeps
// them, for a spreadsheet that wants the ads apart.
void TfrmStats::ExportDaysPerAd() {
    std::vector<std::int64_t> ads = SelectedAds();
    if (ads.empty()) ads.push_back(0);
    std::vector<DayAdCounts> rows;
    for (const std::int64_t ad : ads) {
        const DailyCountsReply counts =
            service_.DailyCounts(ad == 0 ? std::string() : std::to_string(ad), first_, last_);
        // The first refused reply stops the export before any file is asked for.
        if (!Accepted(counts)) return;
        rows.insert(rows.end(), counts.rows.begin(), counts.rows.end());
    }
    // Sorted by day, then by ad id, so all ads of one day sit together.
    std::sort(rows.begin(), rows.end(), [](const DayAdCounts& a, const DayAdCounts& b) {
        return std::pair(a.day, a.ad) < std::pair(b.day, b.ad);
    });
    TableText table{{"Day", "Ad ID", "Ad", "Impressions", "Clicks", "Click Rate (%)",
                     "Filtered Impressions", "Filtered Clicks"},
                    {}};
    for (const DayAdCounts& row : rows) {
        // An ad missing from the table gets an empty title but keeps its id.
        const int at = ads_->RowOf(row.ad);
        const DayTotals& sums = row.totals;
        table.rows.push_back(
            {row.day.toString(Qt::ISODate), QString::number(row.ad),
             at < 0 ? QString() : ToQ(ads_->TitleAt(at)), QString::number(sums.impressions),
             QString::number(sums.clicks), ClickRateNumber(sums.impressions, sums.clicks),
             QString::number(sums.filteredImpressions), QString::number(sums.filteredClicks)});
    }
    Export("days-per-ad", CsvText(table));
}

void TfrmStats::Export(const QString& what, const std::string& csv) {
    // chooseFile_ is given to the constructor; AskForFile is the one that shows a save dialog.
    const std::string path =
        chooseFile_(this, SuggestedExportPath(scope_.site, first_, last_, what));
    if (path.empty()) return;
    WriteFileAtomically(path, csv);
    // The folder is remembered only after the write call returns.
    RememberExportPath(ToQ(path));
}
