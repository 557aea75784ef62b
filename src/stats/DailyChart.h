#pragma once

#include <QWidget>

#include "ChartData.h"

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
