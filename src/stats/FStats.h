#pragma once

#include <QDate>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "AdsTableModel.h"
#include "DailyChart.h"

class AdService;
class HttpClient;
class Messages;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QTableWidget;

// The Statistics window: for a period the owner picks (the last days, a month, or two dates),
// the totals of the ads drawn, a chart of them per day, week or month, and a table of every ad
// beside the period before, whose selected rows are the ads drawn (all of them added up when
// none is selected). The server sums the counts; the exports write the periods, the ads, or
// each ad's days as CSV.
class TfrmStats : public QDialog {
    Q_OBJECT
  public:
    // The file the owner names to save an export in, offered `suggested`; empty when the
    // owner gives up.
    using ChooseFile = std::function<std::string(QWidget* parent, const QString& suggested)>;

    // What the window shows the statistics of.
    struct Scope {
        // Every ad of the main list, which names the ads of the table.
        std::vector<AdName> ads;
        // The ad drawn when the window opens, with its title; 0 draws every ad.
        std::int64_t ad = 0;
        std::string title;
        // Today in the site's time zone: the periods end on it.
        QDate today;
        // The site's address, which names the exports.
        std::string site;
    };

    // The chart draws so many ads at most, each in its colour.
    static constexpr int kMostDrawnAds = 6;

    // Throws std::runtime_error when the chart module cannot be loaded.
    TfrmStats(AdService& service, HttpClient& client, Messages& messages, Scope scope,
              ChooseFile chooseFile, QWidget* parent = nullptr);

    // The chooser the program uses: the desktop's save dialog.
    static std::string AskForFile(QWidget* parent, const QString& suggested);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void PickPreset();
    void PickDates();
    void LoadPeriod();
    void DrawChart();
    void ShowNothing();
    void ShowTotals();
    // Runs `step` once no request waits.
    void WhenIdle(QTimer& timer);
    std::vector<std::int64_t> SelectedAds() const;
    void SelectAds(const std::vector<std::int64_t>& ids);
    template <typename Reply>
    bool Accepted(const Reply& reply);
    void ExportDaysPerAd();
    void Export(const QString& what, const std::string& csv);

    AdService& service_;
    HttpClient& client_;
    Messages& messages_;
    Scope scope_;
    ChooseFile chooseFile_;
    QDate first_;
    QDate last_;
    ChartData shown_;
    std::string zone_;
    bool opened_ = false;
    QTimer loadTimer_;
    QTimer drawTimer_;

    DailyChart* chart_ = nullptr;
    AdsTableModel* ads_ = nullptr;
    QSortFilterProxyModel* sortedAds_ = nullptr;
    QComboBox* cbxRange = nullptr;
    QDateEdit* dtpFirst = nullptr;
    QDateEdit* dtpLast = nullptr;
    QComboBox* cbxGrouping = nullptr;
    QLabel* lblTotals = nullptr;
    QLabel* lblZone = nullptr;
    QTableView* tblAds = nullptr;
    QTableWidget* tblDays = nullptr;
    QPushButton* btnExportDays = nullptr;
    QPushButton* btnExportAds = nullptr;
    QPushButton* btnExportDaysPerAd = nullptr;
    QPushButton* btnClose = nullptr;
};
