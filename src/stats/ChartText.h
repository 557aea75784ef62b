#pragma once

#include <QString>
#include <cstddef>
#include <vector>

#include "ChartData.h"

// The period starting at `start` as the owner reads it, year included: "Sun, Dec 7, 2025",
// "week of Dec 7, 2025" or "Dec 2025".
QString PeriodName(QDate start, Grouping grouping);

// The names of a line set and, in the legend, of its impressions and clicks: "Impressions"
// and "Clicks" for a lone set, else "<name> impressions" and "<name> clicks", a name that
// comes again (two ads of one title) numbered "<name> (2)".
struct LineNames {
    QString set;
    QString impressions;
    QString clicks;
};
std::vector<LineNames> NamesOfLines(const std::vector<ChartLine>& lines);

// What the chart says of `period` under the mouse: the period, then each set's impressions
// and clicks, and for a lone set with filtered counts what was filtered out. Empty for a
// period the data does not have.
QString HoverText(const ChartData& data, std::size_t period);
