#pragma once

#include <QDate>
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
