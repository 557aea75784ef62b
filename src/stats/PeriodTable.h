#pragma once

#include "DailyChart.h"
#include "StatsCsv.h"

// What the chart draws as a table: a row per period, named by its first day, with each line
// set's impressions, clicks and click rate (headed by the set's name when there are several),
// and the filtered counts where the chart draws them.
TableText PeriodTable(const ChartData& data, RateForm form);
