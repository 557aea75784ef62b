// The chart of a build without the chart library: in its place the statistics window says
// why there is none, and shows its table and totals as ever.
#include <QLabel>
#include <QVBoxLayout>

#include "DailyChart.h"

namespace {

class NoDailyChart : public DailyChart {
  public:
    explicit NoDailyChart(QWidget* parent) : DailyChart(parent) {
        setObjectName("chtNoChart");
        auto* why = new QLabel(
            "No chart in this version of Quillspot: it is built without the chart library "
            "(Qt Charts). The table below has every count.");
        why->setObjectName("lblNoChart");
        why->setWordWrap(true);
        why->setAlignment(Qt::AlignCenter);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(why);
    }
    void Show(const ChartData&) override {}
};

}  // namespace

DailyChart* NewDailyChart(QWidget* parent) { return new NoDailyChart(parent); }
