#include "SiteTimeZone.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>

#include "Text.h"

namespace {

constexpr const char* kUtc = "UTC";

bool IsSiteTimeZoneName(const QByteArray& id) {
    return id == kUtc || (id.contains('/') && !id.startsWith("Etc/"));
}

// Whether `a` and `b` show the same time at `from` and at every change after it until a year
// from now.
bool SameClock(const QTimeZone& a, const QTimeZone& b, const QDateTime& from) {
    const QDateTime end = QDateTime::currentDateTimeUtc().addYears(1);
    if (a.offsetFromUtc(from) != b.offsetFromUtc(from)) return false;
    const QTimeZone::OffsetDataList changesA = a.transitions(from, end);
    const QTimeZone::OffsetDataList changesB = b.transitions(from, end);
    return std::equal(changesA.begin(), changesA.end(), changesB.begin(), changesB.end(),
                      [](const QTimeZone::OffsetData& x, const QTimeZone::OffsetData& y) {
                          return x.atUtc == y.atUtc && x.offsetFromUtc == y.offsetFromUtc;
                      });
}

}  // namespace

QStringList SiteTimeZoneNames() {
    QStringList names;
    for (const QByteArray& id : QTimeZone::availableTimeZoneIds())
        if (IsSiteTimeZoneName(id)) names.append(QString::fromLatin1(id));
    if (!names.contains(kUtc)) names.append(kUtc);
    names.sort();
    return names;
}

std::string SiteTimeZoneLike(const QTimeZone& zone) {
    QStringList names = SiteTimeZoneNames();
    const QString own = QString::fromLatin1(zone.id());
    if (names.contains(own)) return FromQ(own);
    names.move(names.indexOf(kUtc), 0);
    // Another name of the very same zone first (Asia/Calcutta is Asia/Kolkata, whereas
    // Asia/Colombo has kept its clock only since 2006), then one that keeps its clock from now.
    const QDateTime since1970 = QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc());
    for (const QDateTime& from : {since1970, QDateTime::currentDateTimeUtc()})
        for (const QString& name : names)
            if (SameClock(zone, QTimeZone(name.toLatin1()), from)) return FromQ(name);
    return kUtc;
}

std::string SiteTimeZoneOrSystem(const std::string& stored) {
    return stored.empty() ? SiteTimeZoneLike(QTimeZone::systemTimeZone()) : stored;
}
