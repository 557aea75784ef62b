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

// Whether `a` and `b` show the same time now and at every change within the coming year.
bool SameClock(const QTimeZone& a, const QTimeZone& b) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime end = now.addYears(1);
    if (a.offsetFromUtc(now) != b.offsetFromUtc(now)) return false;
    const QTimeZone::OffsetDataList changesA = a.transitions(now, end);
    const QTimeZone::OffsetDataList changesB = b.transitions(now, end);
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
    for (const QString& name : names)
        if (SameClock(zone, QTimeZone(name.toLatin1()))) return FromQ(name);
    return kUtc;
}

std::string SiteTimeZoneOrSystem(const std::string& stored) {
    return stored.empty() ? SiteTimeZoneLike(QTimeZone::systemTimeZone()) : stored;
}
