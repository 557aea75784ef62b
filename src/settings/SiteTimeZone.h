#pragma once

#include <QStringList>
#include <string>

class QTimeZone;

// The names the settings script may give the site's time zone: those PHP knows on every host,
// "UTC" and the IANA names of the form Area/Location ("Etc/..." offsets left out), sorted.
QStringList SiteTimeZoneNames();

// The name the script gives `zone`: its own when it is one of SiteTimeZoneNames(); else the
// first of those, "UTC" first, that has kept the same clock as `zone` since 1970, or failing
// that keeps it from now through the coming year, so that the server counts the days of the
// owner's own clock ("Etc/UTC" becomes "UTC", "US/Eastern" America/New_York); else "UTC".
std::string SiteTimeZoneLike(const QTimeZone& zone);

// `stored` when set, else the name for the system's zone.
std::string SiteTimeZoneOrSystem(const std::string& stored);
