#include "PeriodCounts.h"

#include "Protocol.h"

namespace {

// The first day of the period after the one that holds `day`.
QDate NextStart(QDate day, Grouping grouping) {
    switch (grouping) {
        case Grouping::kWeek:
            return day.addDays(8 - day.dayOfWeek());
        case Grouping::kMonth:
            return QDate(day.year(), day.month(), 1).addMonths(1);
        case Grouping::kDay:
            break;
    }
    return day.addDays(1);
}

}  // namespace

std::vector<QDate> PeriodStarts(QDate first, QDate last, Grouping grouping) {
    std::vector<QDate> starts;
    for (QDate day = first; day.isValid() && day <= last; day = NextStart(day, grouping))
        starts.push_back(day);
    return starts;
}

const char* GroupWord(Grouping grouping) {
    switch (grouping) {
        case Grouping::kWeek:
            return protocol::kGroupWeek;
        case Grouping::kMonth:
            return protocol::kGroupMonth;
        case Grouping::kDay:
            break;
    }
    return protocol::kGroupDay;
}
