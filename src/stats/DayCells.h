#pragma once

#include <QStringList>
#include <cstddef>

#include "DailyCounts.h"

// What the statistics table, and the CSV written from it, show of the day `index` of
// `series`: the day, its impressions, clicks and click rate, then its filtered impressions and
// clicks when the server sent them.
QStringList DayCells(const DailySeries& series, std::size_t index);
