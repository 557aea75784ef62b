/*
 * Picks evenly spaced marks for the date axis and labels them, first without years and then with
 * years where needed. The first pass notes whether any short label comes twice. The second pass
 * adds the year to every mark when one does or the range lasts more than a year, else only to the
 * first mark and to each first mark of a new year.
 */
#include "DateTicks.h"

#include <algorithm>
#include <set>

namespace {

QString Label(QDate start, Grouping grouping, bool withYear) {
    if (grouping == Grouping::kMonth) return start.toString(withYear ? "MMM yyyy" : "MMM");
    return start.toString(withYear ? "MMM d, yyyy" : "MMM d");
}

}  // namespace

std::vector<DateTick> DateTicks(const std::vector<QDate>& starts, QDate last, Grouping grouping,
                                std::size_t most) {
    std::vector<DateTick> ticks;
    if (starts.empty()) return ticks;
    most = std::max<std::size_t>(most, 1);
    // Rounded up without adding to `most`, which may be as large as a size gets.
    const std::size_t every = (starts.size() - 1) / most + 1;
    std::set<QString> names;
    bool repeated = false;
    for (std::size_t period = 0; period < starts.size(); period += every) {
        ticks.push_back({period, Label(starts[period], grouping, false)});
        repeated = repeated || !names.insert(ticks.back().label).second;
    }
    const QDate first = starts.front();
    const bool everyYear = repeated || last > first.addYears(1);
    const bool crossesYear = last.year() != first.year();
    // No date has year 0, so the first mark gets its year whenever the range crosses a year.
    int shownYear = 0;
    for (DateTick& tick : ticks) {
        const QDate start = starts[tick.period];
        if (everyYear || (crossesYear && start.year() != shownYear))
            tick.label = Label(start, grouping, true);
        shownYear = start.year();
    }
    return ticks;
}
