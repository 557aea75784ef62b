// The chart module: the one part of the program that links the chart library.
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPen>
#include <QTimeZone>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <array>

#include "DailyChart.h"

namespace {

qint64 DayMs(QDate day) { return day.startOfDay(QTimeZone::utc()).toMSecsSinceEpoch(); }

// A value axis from 0 to a round number at or above `top`.
void Fit(QValueAxis& axis, std::int64_t top) {
    axis.setRange(0, static_cast<double>(std::max<std::int64_t>(top, 1)));
    axis.applyNiceNumbers();
    axis.setLabelFormat("%.0f");
}

// The lines in the order the chart adds them: the counted ones, then the filtered ones.
enum Line { kImpressions, kClicks, kFilteredImpressions, kFilteredClicks, kLines };

std::array<std::int64_t, kLines> Values(const DayTotals& day) {
    return {day.impressions, day.clicks, day.filteredImpressions, day.filteredClicks};
}

class ChartView : public QChartView {
  public:
    ChartView(QChart* chart, QLabel& hovered) : QChartView(chart), hovered_(hovered) {
        setMouseTracking(true);
        setRenderHint(QPainter::Antialiasing);
    }
    void SetSeries(const DailySeries& series) { series_ = series; }

  protected:
    // The day under the mouse is named with its numbers below the chart.
    void mouseMoveEvent(QMouseEvent* event) override {
        QChartView::mouseMoveEvent(event);
        QString text;
        if (!series_.days.empty() && chart()->plotArea().contains(event->position())) {
            const QPointF value = chart()->mapToValue(event->position(), chart()->series().first());
            const qint64 index = qRound64((value.x() - DayMs(series_.first)) / 86400000.0);
            if (index >= 0 && index < static_cast<qint64>(series_.days.size())) {
                const DayTotals& day = series_.days[index];
                text = QStringLiteral("%1: %2 impressions, %3 clicks")
                           .arg(series_.first.addDays(index).toString(Qt::ISODate))
                           .arg(day.impressions)
                           .arg(day.clicks);
                if (series_.filtered)
                    text += QStringLiteral("; filtered out: %1 impressions, %2 clicks")
                                .arg(day.filteredImpressions)
                                .arg(day.filteredClicks);
            }
        }
        hovered_.setText(text);
    }

  private:
    QLabel& hovered_;
    DailySeries series_;
};

class ChartsDailyChart : public DailyChart {
  public:
    explicit ChartsDailyChart(QWidget* parent) : DailyChart(parent) {
        auto* chart = new QChart;
        chart->legend()->setAlignment(Qt::AlignBottom);
        // The legend shows each line as drawn, so the filtered ones are dashed there too.
        chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
        const char* const names[kLines] = {"Impressions", "Clicks", "Filtered impressions",
                                           "Filtered clicks"};
        for (int line = 0; line < kLines; ++line) {
            lines_[line]->setName(names[line]);
            chart->addSeries(lines_[line]);
        }
        // Each filtered line keeps the colour the chart's theme gave it, dashed.
        for (QLineSeries* filtered : {lines_[kFilteredImpressions], lines_[kFilteredClicks]}) {
            QPen pen = filtered->pen();
            pen.setStyle(Qt::DashLine);
            filtered->setPen(pen);
        }
        days_->setFormat("MMM d");
        days_->setTickCount(8);
        impressionAxis_->setTitleText("Impressions");
        clickAxis_->setTitleText("Clicks");
        chart->addAxis(days_, Qt::AlignBottom);
        chart->addAxis(impressionAxis_, Qt::AlignLeft);
        chart->addAxis(clickAxis_, Qt::AlignRight);
        for (int line = 0; line < kLines; ++line) {
            lines_[line]->attachAxis(days_);
            const bool impressions = line == kImpressions || line == kFilteredImpressions;
            lines_[line]->attachAxis(impressions ? impressionAxis_ : clickAxis_);
        }
        view_ = new ChartView(chart, *hovered_);
        view_->setObjectName("chartDays");
        hovered_->setObjectName("lblHoveredDay");
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view_, 1);
        layout->addWidget(hovered_);
    }

    void Show(const ChartData& data) override {
        DailySeries series{
            data.starts.empty() ? QDate() : data.starts.front(),
            data.lines.empty() ? std::vector<DayTotals>() : data.lines.front().points,
            data.filtered};
        std::array<QList<QPointF>, kLines> points;
        std::array<std::int64_t, kLines> most{};
        for (std::size_t i = 0; i < series.days.size(); ++i) {
            const double x = static_cast<double>(DayMs(series.first.addDays(i)));
            const std::array<std::int64_t, kLines> values = Values(series.days[i]);
            for (int line = 0; line < kLines; ++line) {
                points[line].append({x, static_cast<double>(values[line])});
                most[line] = std::max(most[line], values[line]);
            }
        }
        for (int line = 0; line < kLines; ++line) lines_[line]->replace(points[line]);
        // Scripts that keep no filtered counts get no filtered lines rather than lines of zeros
        // that would claim nothing was filtered.
        lines_[kFilteredImpressions]->setVisible(series.filtered);
        lines_[kFilteredClicks]->setVisible(series.filtered);
        if (!series.days.empty())
            days_->setRange(
                series.first.startOfDay(QTimeZone::utc()),
                series.first.addDays(series.days.size() - 1).startOfDay(QTimeZone::utc()));
        Fit(*impressionAxis_, std::max(most[kImpressions], most[kFilteredImpressions]));
        Fit(*clickAxis_, std::max(most[kClicks], most[kFilteredClicks]));
        view_->SetSeries(series);
        hovered_->clear();
    }

  private:
    std::array<QLineSeries*, kLines> lines_ = {new QLineSeries, new QLineSeries, new QLineSeries,
                                               new QLineSeries};
    QDateTimeAxis* days_ = new QDateTimeAxis;
    QValueAxis* impressionAxis_ = new QValueAxis;
    QValueAxis* clickAxis_ = new QValueAxis;
    QLabel* hovered_ = new QLabel;
    ChartView* view_ = nullptr;
};

}  // namespace

extern "C" Q_DECL_EXPORT DailyChart* QuillspotNewDailyChart(QWidget* parent) {
    return new ChartsDailyChart(parent);
}
