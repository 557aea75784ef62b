// The chart module: the one part of the program that links the chart library.
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPen>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <array>

#include "ChartText.h"
#include "CountAxis.h"
#include "DailyChart.h"
#include "DateTicks.h"

namespace {

// One colour per line set, far enough apart to tell; more sets than colours take them again.
const std::array<QColor, 9> kSetColours = {QColor(0x1f77b4), QColor(0xff7f0e), QColor(0x2ca02c),
                                           QColor(0xd62728), QColor(0x9467bd), QColor(0x8c564b),
                                           QColor(0xe377c2), QColor(0xbcbd22), QColor(0x17becf)};
// The lone set's filtered lines, apart from every set's colour.
const QColor kFilteredColour(0x7f7f7f);
// More date labels than this are more than an owner reads, however wide the chart.
constexpr std::size_t kMostDates = 8;

// A count axis from 0 with a whole number at each mark, reaching `most`.
void Fit(QValueAxis& axis, std::int64_t most) {
    const CountAxis fitted = FitCounts(most);
    axis.setRange(0, fitted.Top());
    axis.setTickCount(fitted.intervals + 1);
}

// The line's values, one per period the chart has, and the largest of them.
QList<QPointF> Points(const std::vector<DayTotals>& points, std::size_t periods,
                      std::int64_t DayTotals::*count, std::int64_t& most) {
    QList<QPointF> line;
    for (std::size_t period = 0; period < std::min(periods, points.size()); ++period) {
        const std::int64_t value = points[period].*count;
        most = std::max(most, value);
        line.append({static_cast<double>(period), static_cast<double>(value)});
    }
    return line;
}

class ChartView : public QChartView {
  public:
    ChartView(QChart* chart, const ChartData& data, QLabel& hovered)
        : QChartView(chart), data_(data), hovered_(hovered) {
        setMouseTracking(true);
        setRenderHint(QPainter::Antialiasing);
    }

  protected:
    // The period under the mouse is named with its numbers below the chart and at the mouse.
    void mouseMoveEvent(QMouseEvent* event) override {
        QChartView::mouseMoveEvent(event);
        QString text;
        if (!chart()->series().empty() && chart()->plotArea().contains(event->position())) {
            const QPointF value = chart()->mapToValue(event->position(), chart()->series().first());
            const qint64 period = qRound64(value.x());
            if (period >= 0) text = HoverText(data_, static_cast<std::size_t>(period));
        }
        hovered_.setText(text);
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPosition().toPoint(), text, this);
    }

  private:
    const ChartData& data_;
    QLabel& hovered_;
};

class ChartsDailyChart : public DailyChart {
  public:
    explicit ChartsDailyChart(QWidget* parent) : DailyChart(parent) {
        chart_->legend()->setAlignment(Qt::AlignBottom);
        // The legend shows each line as drawn: its set's colour, dotted for clicks, dashed
        // when filtered.
        chart_->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
        // A name cut short to fit is shown whole at the mouse.
        chart_->legend()->setShowToolTips(true);
        // The periods are numbered along a plain axis; the dates are labels at some of them.
        periods_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        impressionAxis_->setTitleText("Impressions");
        clickAxis_->setTitleText("Clicks");
        for (QValueAxis* counts : {impressionAxis_, clickAxis_}) counts->setLabelFormat("%.0f");
        // The clicks' marks rarely meet the impressions'; one grid is enough.
        clickAxis_->setGridLineVisible(false);
        chart_->addAxis(periods_, Qt::AlignBottom);
        chart_->addAxis(impressionAxis_, Qt::AlignLeft);
        chart_->addAxis(clickAxis_, Qt::AlignRight);
        // The legend's place and the number of dates follow the chart's width, once the chart
        // is laid out: arranging it anew lays it out again.
        connect(chart_, &QChart::plotAreaChanged, this, &ChartsDailyChart::Arrange,
                Qt::QueuedConnection);
        view_ = new ChartView(chart_, data_, *hovered_);
        view_->setObjectName("chartDays");
        hovered_->setObjectName("lblHoveredDay");
        hovered_->setWordWrap(true);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view_, 1);
        layout->addWidget(hovered_);
        Show({});
    }

    void Show(const ChartData& data) override {
        data_ = data;
        chart_->removeAllSeries();
        const std::size_t periods = data.starts.size();
        const std::vector<LineNames> names = NamesOfLines(data.lines);
        std::int64_t mostImpressions = 0;
        std::int64_t mostClicks = 0;
        for (std::size_t set = 0; set < data.lines.size(); ++set) {
            const std::vector<DayTotals>& points = data.lines[set].points;
            const QColor colour = kSetColours[set % kSetColours.size()];
            Add(names[set].impressions, {colour, Qt::SolidLine}, *impressionAxis_,
                Points(points, periods, &DayTotals::impressions, mostImpressions));
            Add(names[set].clicks, {colour, Qt::DotLine}, *clickAxis_,
                Points(points, periods, &DayTotals::clicks, mostClicks));
        }
        // Scripts that keep no filtered counts get no filtered lines rather than lines of zeros
        // that would claim nothing was filtered; among several sets they would be too many.
        if (data.filtered && data.lines.size() == 1) {
            const std::vector<DayTotals>& points = data.lines.front().points;
            Add("Filtered impressions", {kFilteredColour, Qt::DashLine}, *impressionAxis_,
                Points(points, periods, &DayTotals::filteredImpressions, mostImpressions));
            Add("Filtered clicks", {kFilteredColour, Qt::DashDotLine}, *clickAxis_,
                Points(points, periods, &DayTotals::filteredClicks, mostClicks));
        }
        // A lone period is a point, not a line.
        for (QAbstractSeries* line : chart_->series())
            static_cast<QLineSeries*>(line)->setPointsVisible(periods == 1);
        Arrange();
        Fit(*impressionAxis_, mostImpressions);
        Fit(*clickAxis_, mostClicks);
        hovered_->clear();
    }

  private:
    struct Style {
        QColor colour;
        Qt::PenStyle pen;
    };

    void Add(const QString& name, Style style, QValueAxis& axis, const QList<QPointF>& points) {
        auto* line = new QLineSeries;
        line->setName(name);
        line->replace(points);
        chart_->addSeries(line);
        line->attachAxis(periods_);
        line->attachAxis(&axis);
        // Set after the chart's theme has given the line its own.
        QPen pen(style.colour, 2);
        pen.setStyle(style.pen);
        line->setPen(pen);
    }

    void Arrange() {
        PlaceLegend();
        ShowDates();
    }

    // Under the chart while the lines' names fit in a row there, else beside it, one a line,
    // rather than each cut short; but beside a narrow chart they would leave the lines no
    // room, and are cut short under it.
    void PlaceLegend() {
        const QFontMetricsF font(chart_->legend()->font());
        double row = 0;
        double column = 0;
        for (const QAbstractSeries* line : chart_->series()) {
            // Each name comes after its line's mark, with a gap before the next.
            const double entry = font.horizontalAdvance(line->name()) + 3 * font.height();
            row += entry;
            column = std::max(column, entry);
        }
        const QMargins margins = chart_->margins();
        const double room = chart_->size().width() - margins.left() - margins.right();
        chart_->legend()->setAlignment(row > room && column <= room / 2 ? Qt::AlignRight
                                                                        : Qt::AlignBottom);
    }

    // The date labels at their periods: as many as fit the axis's width whole. The chart
    // gives each label an equal share of that width.
    void ShowDates() {
        const QFontMetricsF font(periods_->labelsFont());
        const double width = chart_->plotArea().width();
        std::vector<DateTick> ticks;
        for (std::size_t most = kMostDates; most > 0; --most) {
            ticks = DateTicks(data_.starts, data_.last, data_.grouping, most);
            double widest = 0;
            for (const DateTick& tick : ticks)
                widest = std::max(widest, font.horizontalAdvance(tick.label));
            // Each label's share is the width over one more than the labels; a line's height
            // leaves room for the padding around it.
            if (widest + font.height() <= width / static_cast<double>(ticks.size() + 1)) break;
        }
        FitPeriods(font.horizontalAdvance(ticks.empty() ? QString() : ticks.front().label));
        QStringList labels;
        for (const DateTick& tick : ticks) labels << tick.label;
        // Relabelling lays the chart out anew, which would call this again.
        if (labels == periods_->categoriesLabels()) return;
        for (const QString& label : periods_->categoriesLabels()) periods_->remove(label);
        for (const DateTick& tick : ticks)
            periods_->append(tick.label, static_cast<double>(tick.period));
    }

    // The periods from the axis's left end to its right. The chart hides a label that reaches
    // past the impressions axis's left edge, and the first date is centred on the first
    // period: where that axis is narrower than half the date, the periods start that much
    // to the right of the end.
    void FitPeriods(double firstWidth) {
        const double last = static_cast<double>(data_.starts.size()) - 1;
        // A lone period sits in the middle of an axis of its own width.
        if (last <= 0) return periods_->setRange(-0.5, 0.5);
        qreal layoutLeft = 0;
        qreal unused = 0;
        chart_->layout()->getContentsMargins(&layoutLeft, &unused, &unused, &unused);
        const QRectF plot = chart_->plotArea();
        const double axisWidth =
            plot.left() - chart_->rect().left() - layoutLeft - chart_->margins().left();
        // A pixel or two of the label may reach past, rounded, before the chart hides it.
        const double inset =
            std::max(0.0, std::min(firstWidth / 2 + 2 - axisWidth, plot.width() / 2));
        periods_->setRange(inset > 0 ? -last * inset / (plot.width() - inset) : 0, last);
    }

    ChartData data_;
    QChart* chart_ = new QChart;
    QCategoryAxis* periods_ = new QCategoryAxis;
    QValueAxis* impressionAxis_ = new QValueAxis;
    QValueAxis* clickAxis_ = new QValueAxis;
    QLabel* hovered_ = new QLabel;
    ChartView* view_ = nullptr;
};

}  // namespace

extern "C" Q_DECL_EXPORT DailyChart* QuillspotNewDailyChart(QWidget* parent) {
    return new ChartsDailyChart(parent);
}
