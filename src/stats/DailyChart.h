#pragma once

#include <QDate>
#include <QWidget>
#include <string>
#include <vector>

#include "PeriodCounts.h"

// One line set of the chart: the impressions and clicks of one ad, or of several added up.
struct ChartLine {
    // The ad's title as the owner sees it, or "All ads".
    std::string name;
    // One value per period of the chart.
    std::vector<DayTotals> points;
};

// What the chart draws: periods of a range and one or more line sets over them.
struct ChartData {
    // The first day of each period, as PeriodStarts gives them, and the range's last day.
    std::vector<QDate> starts;
    QDate last;
    Grouping grouping = Grouping::kDay;
    // Whether the points carry filtered counts; drawn, dashed, when there is one line set.
    bool filtered = false;
    std::vector<ChartLine> lines;
};

// The chart of impressions and clicks per period, each on its own whole-number axis, one
// colour per line set. It lives in a module of its own with the chart library, loaded when
// the first statistics window opens, so the program's start-up never loads that library.
class DailyChart : public QWidget {
  public:
    using QWidget::QWidget;
    // Draws `data` in place of what was drawn; data without periods leaves the chart empty.
    virtual void Show(const ChartData& data) = 0;
};

// A new chart in `parent`. Throws std::runtime_error when the chart module cannot be loaded.
DailyChart* NewDailyChart(QWidget* parent);
