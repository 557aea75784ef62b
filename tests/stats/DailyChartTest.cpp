// The chart module drawing several line sets: their names, colours and axes, and what the
// chart says of the period under the mouse.
#include <gtest/gtest.h>

#include <QCategoryAxis>
#include <QChartView>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineSeries>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include "DailyChart.h"
#include "DateTicks.h"

namespace {

QStringList Names(const QChart& chart) {
    QStringList names;
    for (const QAbstractSeries* series : chart.series()) names << series->name();
    return names;
}

QLineSeries& Line(const QChart& chart, int index) {
    return *qobject_cast<QLineSeries*>(chart.series().at(index));
}

TEST(DailyChart, TwoLineSetsAreNamedApartAndTheHoveredPeriodShowsEachSetsCounts) {
    QWidget window;
    window.resize(800, 480);
    DailyChart* daily = NewDailyChart(&window);
    (new QVBoxLayout(&window))->addWidget(daily);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    ChartData data;
    data.last = QDate(2026, 2, 15);
    data.starts = PeriodStarts(QDate(2025, 12, 3), data.last, Grouping::kWeek);
    data.grouping = Grouping::kWeek;
    // Filtered counts of several sets would be too many lines: none are drawn.
    data.filtered = true;
    // Two ads of one title.
    data.lines = {{"Shoes", {}}, {"Shoes", {}}};
    for (std::int64_t week = 0; week < static_cast<std::int64_t>(data.starts.size()); ++week) {
        data.lines[0].points.push_back({100 * week, week, 7, 7});
        data.lines[1].points.push_back({1234567, week % 2, 7, 7});
    }
    daily->Show(data);
    // The chart fits its dates to its width once laid out.
    QCoreApplication::processEvents();

    QChartView& view = *window.findChild<QChartView*>("chartDays");
    QChart& chart = *view.chart();
    ASSERT_EQ(Names(chart), (QStringList{"Shoes impressions", "Shoes clicks",
                                         "Shoes (2) impressions", "Shoes (2) clicks"}));
    // A colour per set, its clicks dotted; impressions on the left axis, clicks on the right.
    for (int set = 0; set < 2; ++set) {
        QLineSeries& impressions = Line(chart, 2 * set);
        QLineSeries& clicks = Line(chart, 2 * set + 1);
        EXPECT_EQ(impressions.pen().color(), clicks.pen().color());
        EXPECT_EQ(impressions.pen().style(), Qt::SolidLine);
        EXPECT_EQ(clicks.pen().style(), Qt::DotLine);
        EXPECT_EQ(impressions.attachedAxes().at(1)->alignment(), Qt::AlignLeft);
        EXPECT_EQ(clicks.attachedAxes().at(1)->alignment(), Qt::AlignRight);
        EXPECT_EQ(clicks.count(), static_cast<int>(data.starts.size()));
    }
    EXPECT_NE(Line(chart, 0).pen().color(), Line(chart, 2).pen().color());
    for (const auto& [index, most] : {std::pair{0, 1234567.0}, {1, 10.0}}) {
        const auto& axis = *qobject_cast<QValueAxis*>(Line(chart, index).attachedAxes().at(1));
        const double step = axis.max() / (axis.tickCount() - 1);
        EXPECT_GE(axis.max(), most);
        EXPECT_EQ(step, std::round(step)) << axis.max() << " / " << axis.tickCount() - 1;
    }
    // The date axis's labels are the periods' own, at their periods, as many as its width
    // holds whole: the chart gives each an equal share of it, and cuts a longer one short.
    const auto& dates = *qobject_cast<QCategoryAxis*>(Line(chart, 0).attachedAxes().at(0));
    EXPECT_GE(dates.count(), 3);
    const std::vector<DateTick> ticks =
        DateTicks(data.starts, data.last, data.grouping, dates.count());
    ASSERT_EQ(dates.count(), static_cast<int>(ticks.size()));
    const double share = chart.plotArea().width() / (dates.count() + 1);
    for (const DateTick& tick : ticks) {
        EXPECT_EQ(dates.endValue(tick.label), static_cast<double>(tick.period));
        EXPECT_LT(QFontMetricsF(dates.labelsFont()).horizontalAdvance(tick.label), share);
    }

    // Dec 29, 2025 starts the fifth period, its fourth Monday after the first day.
    const QPointF point = chart.mapToPosition(QPointF(4, 0), &Line(chart, 0));
    QTest::mouseMove(view.viewport(),
                     QPoint(qRound(point.x()) + 2, qRound(chart.plotArea().center().y())));
    const QString expected =
        "week of Dec 29, 2025: Shoes: 400 impressions, 4 clicks; Shoes (2): 1234567 "
        "impressions, 0 clicks";
    EXPECT_EQ(window.findChild<QLabel*>("lblHoveredDay")->text(), expected);
    EXPECT_EQ(QToolTip::text(), expected);

    // A lone set is named plainly, with its filtered lines; data without periods clears all.
    data.lines.pop_back();
    daily->Show(data);
    EXPECT_EQ(Names(chart),
              (QStringList{"Impressions", "Clicks", "Filtered impressions", "Filtered clicks"}));
    EXPECT_TRUE(window.findChild<QLabel*>("lblHoveredDay")->text().isEmpty());
    daily->Show({});
    EXPECT_TRUE(chart.series().empty());
    EXPECT_EQ(dates.count(), 0);
}

}  // namespace
