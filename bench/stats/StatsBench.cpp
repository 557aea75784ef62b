// The cost of a year of daily counts of a thousand ads (365,000 rows): the reply read and
// the chart drawn from it, beside reading it alone, which is what the drawing adds to.
//
// Usage: stats_bench [RUNS]      prints each figure as "median (min to max)" milliseconds
#include <QApplication>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DailyChart.h"
#include "DailyCounts.h"
#include "Stats.h"

namespace {

constexpr int kDays = 365;
constexpr int kAds = 1000;

// Rows of "date,ad,n,m^", every ad on every day, dates ascending, then "OK"; e.g. day 2, ad 3
// gives n = 100 + 6 % 900 = 106 and m = 5 % 17 = 5.
std::string YearOfReplies(QDate first) {
    std::string reply;
    // About 24 bytes per row, a little more than the longest row, so the 365,000 appends do not
    // keep reallocating.
    reply.reserve(static_cast<std::size_t>(kDays) * kAds * 24);
    for (int day = 0; day < kDays; ++day) {
        const std::string date = first.addDays(day).toString(Qt::ISODate).toStdString();
        for (int ad = 1; ad <= kAds; ++ad)
            reply += date + "," + std::to_string(ad) + "," +
                     std::to_string(100 + (day * ad) % 900) + "," +
                     std::to_string((day + ad) % 17) + "^";
    }
    return reply + "OK";
}

}  // namespace

int main(int argc, char** argv) {
    // Falls back to offscreen only when no platform is set, so the chart can be drawn without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    const QDate last(2026, 12, 31);
    // 1 - kDays makes the range inclusive at both ends: exactly 365 days from first to last.
    const QDate first = last.addDays(1 - kDays);
    const std::string reply = YearOfReplies(first);

    QWidget window;
    window.resize(760, 420);
    DailyChart* chart = NewDailyChart(&window);
    chart->resize(window.size());
    window.show();

    // Every timed run adds to this sum and the exit code depends on it, so each result is used.
    std::size_t days = 0;
    const auto read = [&] {
        const DailyCountsReply counts = ReadDailyCounts(reply, first, last, std::nullopt);
        // Any outcome but kRead aborts rather than timing a failed read.
        if (counts.outcome != DailyCountsReply::Outcome::kRead) std::abort();
        days += counts.series.days.size();
        return counts;
    };
    // One Stats per work, in the order given: the prints below read stats[0] as reading alone and
    // stats[1] as reading and drawing.
    const std::vector<Stats> stats =
        TimeAlternating(runs, {{[&] { read(); }}, {[&] {
                                   const DailySeries series = read().series;
                                   chart->Show({PeriodStarts(first, last, Grouping::kDay),
                                                last,
                                                Grouping::kDay,
                                                series.filtered,
                                                {{"All ads", series.days}}});
                                   // grab() renders the chart into a pixmap, so the drawing
                                   // happens inside the timed work; its width only adds 0 or 1.
                                   days += static_cast<std::size_t>(chart->grab().width() > 0);
                               }}});
    std::printf("%d rows (%zu bytes), %d runs, milliseconds\n", kDays * kAds, reply.size(), runs);
    std::printf("read alone:      ");
    stats[0].Print("%.1f");
    std::printf("\nread and drawn:  ");
    stats[1].Print("%.1f");
    std::printf("\n");
    // Exits with 1 only if no day was read at all.
    return days > 0 ? 0 : 1;
}
