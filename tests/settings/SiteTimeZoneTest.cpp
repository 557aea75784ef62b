/*
 * Checks the list of time zone names the site may be given, and the mapping of a Qt zone onto one
 * of them. PHP's own timezone_open must accept every listed name, and the list must come already
 * sorted. A zone that is not listed maps to a listed name keeping the same clock, else to UTC.
 */
#include <gtest/gtest.h>

#include <QTimeZone>

#include "Php.h"
#include "SiteTimeZone.h"
#include "TestDir.h"
#include "Text.h"

namespace {

// The server refuses a zone PHP does not know: PHP itself checks every name offered.
TEST(SiteTimeZone, PhpKnowsEveryNameOffered) {
    const QStringList names = SiteTimeZoneNames();
    EXPECT_TRUE(names.contains("UTC"));
    EXPECT_TRUE(names.contains("Europe/Berlin"));
    EXPECT_TRUE(names.contains("America/Argentina/Buenos_Aires"));
    EXPECT_FALSE(names.contains("Etc/UTC"));
    EXPECT_FALSE(names.contains("UTC+01:00"));
    // Comparing against a sorted copy shows the list already arrives in QStringList sort order.
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(names, sorted);
    TestDir dir;
    dir.Write("names", FromQ(names.join('\n')));
    // PHP prints each name it cannot open, with warnings silenced by @, so empty output means
    // every name passed.
    EXPECT_EQ(RunPhp({"-r",
                      "foreach (file($argv[1], FILE_IGNORE_NEW_LINES) as $n) "
                      "if (@timezone_open($n) === false) echo $n, \"\\n\";",
                      ToQ(dir.Path("names"))}),
              "");
}

TEST(SiteTimeZone, AZoneWithoutAListedNameGetsOneKeepingItsClock) {
    const struct {
        const char* zone;
        const char* name;
    } cases[] = {
        {"Europe/Berlin", "Europe/Berlin"},   {"Etc/UTC", "UTC"},
        {"Asia/Calcutta", "Asia/Kolkata"},    {"US/Eastern", "America/New_York"},
        {"Etc/GMT-14", "Pacific/Kiritimati"}, {"UTC-12:00", "UTC"},  // no place keeps that clock
    };
    // Each alias or offset zone must map to the name in its case; UTC-12:00 has no listed name
    // keeping its clock, so it falls back to UTC.
    for (const auto& c : cases) EXPECT_EQ(SiteTimeZoneLike(QTimeZone(c.zone)), c.name) << c.zone;
}

}  // namespace
