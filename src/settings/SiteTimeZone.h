#pragma once

#include <QStringList>
#include <string>

class QTimeZone;

// The names the settings script may give the site's time zone: those PHP knows on every host,
// "UTC" and the IANA names of the form Area/Location ("Etc/..." offsets left out), sorted.
QStringList SiteTimeZoneNames();

// The name the script gives `zone`: its own when it is one of SiteTimeZoneNames(), else the
// first of those that keeps the same clock as `zone` now and through the coming year, "UTC"
// first (so "Etc/UTC" and a POSIX rule such as "EST5EDT" count the same days), else "UTC".
std::string SiteTimeZoneLike(const QTimeZone& zone);

// `stored` when set, else the name for the system's zone.
std::string SiteTimeZoneOrSystem(const std::string& stored);
