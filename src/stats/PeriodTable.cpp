/*
 * Turns the chart's data into the TableText that the window shows and the CSV export writes. The
 * first column names each period by its start date, then each line set adds impressions, clicks
 * and a click rate in the form asked for.
 */
#include "PeriodTable.h"

#include "ClickRate.h"
#include "Text.h"

namespace {

// Only the first column's heading changes with the grouping; kDay, and any value not listed, gives
// "Day".
QString PeriodHeading(Grouping grouping) {
    switch (grouping) {
        case Grouping::kWeek:
            return QStringLiteral("Week");
        case Grouping::kMonth:
            return QStringLiteral("Month");
        case Grouping::kDay:
            break;
    }
    return QStringLiteral("Day");
}

}  // namespace

TableText PeriodTable(const ChartData& data, RateForm form) {
    const bool several = data.lines.size() > 1;
    // The filtered pair is read from the first line set alone, so it appears only when that set is
    // the only one.
    const bool filtered = data.filtered && !several;
    TableText table{{PeriodHeading(data.grouping)}, {}};
    for (const ChartLine& line : data.lines) {
        const QString prefix = several ? ToQ(line.name) + ": " : QString();
        table.headings << prefix + "Impressions" << prefix + "Clicks"
                       << prefix + (form == RateForm::kShown ? "Click Rate" : "Click Rate (%)");
    }
    if (filtered)
        table.headings << "Filtered Impressions"
                       << "Filtered Clicks";
    for (std::size_t period = 0; period < data.starts.size(); ++period) {
        QStringList row = {data.starts[period].toString(Qt::ISODate)};
        for (const ChartLine& line : data.lines) {
            // Points are indexed by the same period as data.starts, so every line must hold at
            // least as many points as there are starts.
            const DayTotals& sums = line.points[period];
            row << QString::number(sums.impressions) << QString::number(sums.clicks)
                << (form == RateForm::kShown ? ClickRateText(sums.impressions, sums.clicks)
                                             : ClickRateNumber(sums.impressions, sums.clicks));
        }
        if (filtered) {
            const DayTotals& sums = data.lines.front().points[period];
            row << QString::number(sums.filteredImpressions)
                << QString::number(sums.filteredClicks);
        }
        table.rows.push_back(row);
    }
    return table;
}
