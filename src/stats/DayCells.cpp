#include "DayCells.h"

#include "ClickRate.h"

QStringList DayCells(const DailySeries& series, std::size_t index) {
    const DayTotals& day = series.days[index];
    QStringList cells = {series.first.addDays(static_cast<qint64>(index)).toString(Qt::ISODate),
                         QString::number(day.impressions), QString::number(day.clicks),
                         ClickRateText(day.impressions, day.clicks)};
    // After the rate, so that the columns before keep their places whatever the server sends.
    if (series.filtered)
        cells << QString::number(day.filteredImpressions) << QString::number(day.filteredClicks);
    return cells;
}
