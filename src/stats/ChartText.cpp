/*
 * Turns chart data into the words the owner reads: period names, legend names and the text under
 * the mouse. HoverText names the period with PeriodName, takes each set's name from NamesOfLines
 * and writes each set's counts with Counted. Filtered counts are added only for a lone set whose
 * data is marked filtered, matching the chart, which draws filtered lines only then.
 */
#include "ChartText.h"

#include <set>

namespace {

// A count of exactly 1 is singular and any other is plural, 0 included: "0 impressions, 1 click".
QString Counted(std::int64_t impressions, std::int64_t clicks) {
    return QStringLiteral("%1 impression%2, %3 click%4")
        .arg(impressions)
        .arg(impressions == 1 ? "" : "s")
        .arg(clicks)
        .arg(clicks == 1 ? "" : "s");
}

}  // namespace

QString PeriodName(QDate start, Grouping grouping) {
    switch (grouping) {
        case Grouping::kWeek:
            return start.toString("'week of' MMM d, yyyy");
        case Grouping::kMonth:
            return start.toString("MMM yyyy");
        case Grouping::kDay:
            // Breaks to the day format after the switch, so every path returns a name.
            break;
    }
    return start.toString("ddd, MMM d, yyyy");
}

std::vector<LineNames> NamesOfLines(const std::vector<ChartLine>& lines) {
    // A lone set keeps its own name for the hover text, while its legend entries are the plain
    // "Impressions" and "Clicks".
    if (lines.size() == 1)
        return {{QString::fromStdString(lines.front().name), "Impressions", "Clicks"}};
    std::vector<LineNames> names;
    std::set<QString> used;
    for (const ChartLine& line : lines) {
        const QString title = QString::fromStdString(line.name);
        QString name = title;
        // Three lines titled "Ad" become "Ad", "Ad (2)" and "Ad (3)": the third fails on "Ad",
        // then on "Ad (2)", and takes copy 3.
        for (int copy = 2; !used.insert(name).second; ++copy)
            name = QStringLiteral("%1 (%2)").arg(title).arg(copy);
        names.push_back({name, name + " impressions", name + " clicks"});
    }
    return names;
}

QString HoverText(const ChartData& data, std::size_t period) {
    if (period >= data.starts.size()) return {};
    QString text = PeriodName(data.starts[period], data.grouping) + ":";
    const std::vector<LineNames> names = NamesOfLines(data.lines);
    const bool lone = data.lines.size() == 1;
    for (std::size_t set = 0; set < data.lines.size(); ++set) {
        const std::vector<DayTotals>& points = data.lines[set].points;
        // A set with fewer points than the chart has periods adds nothing for this period.
        if (period >= points.size()) continue;
        const DayTotals& day = points[period];
        if (set > 0) text += ";";
        if (!lone) text += " " + names[set].set + ":";
        text += " " + Counted(day.impressions, day.clicks);
        if (lone && data.filtered)
            text += "; filtered out: " + Counted(day.filteredImpressions, day.filteredClicks);
    }
    return text;
}
