// The server settings script as PHP itself reads it.
#include <gtest/gtest.h>

#include <QStringList>

#include "Php.h"
#include "ServerScript.h"
#include "SiteSettings.h"
#include "SiteTimeZone.h"
#include "SystemZone.h"
#include "TestDir.h"
#include "Text.h"

namespace {

std::string Hex(const std::string& bytes) {
    return QByteArray::fromStdString(bytes).toHex().toStdString();
}

// PHP itself reads the written script back: every value must arrive as typed.
TEST(ServerScript, PhpReadsBackEveryValueAsTyped) {
    const std::vector<std::array<std::string, 6>> cases = {
        {"db.example.com", "ads", "owner", "", "500px", "Europe/Berlin"},
        {"h$ost", "d\"b", "u\\ser", "pa$$w\"o\\r'd{$x}", "-5%", "UTC"},
        {"\xc3\xa9t\xe9", "\\\"", "$_GET", "line\r\nbreak\x7f\x01", "px",
         "America/Argentina/Buenos_Aires"},
    };
    for (const auto& c : cases) {
        TestDir dir;
        SiteSettings values;
        values.dbhostname = c[0];
        values.dbdatabase = c[1];
        values.dbusername = c[2];
        values.dbpassword = c[3];
        values.adswidth = c[4];
        values.timezone = c[5];
        values.ownerkey = std::string(64, 'e');
        WriteServerSettingsScript(values);
        const std::string script = dir.Read(kServerScriptFile);
        EXPECT_EQ(std::count(script.begin(), script.end(), '\n'), 9) << script;
        EXPECT_TRUE(script.ends_with("  $ownerkey=\"" + values.ownerkey + "\";\r\n  $timezone=\"" +
                                     values.timezone + "\";\r\n?>\r\n"))
            << script;
        EXPECT_EQ(script.rfind("<?php\r\n", 0), 0u);
        const std::string read =
            RunPhp({"-r",
                    "include $argv[1]; foreach ([$hostname, $database, $username, $password, "
                    "$adswidth, $timezone] as $v) echo bin2hex($v), \"\\n\";",
                    ToQ(dir.Path(kServerScriptFile))});
        std::string expected;
        for (const std::string& value : c) expected += Hex(value) + "\n";
        EXPECT_EQ(read, expected) << script;
    }
}

// Without a zone of its own the script names the system's, or when PHP may not know that
// name, a listed one for the same zone, else one that keeps its clock from now on, else UTC.
TEST(ServerScript, WithoutAZoneTheScriptNamesTheSystems) {
    const std::pair<const char*, const char*> cases[] = {
        {"Europe/Berlin", "Europe/Berlin"},   {"Etc/UTC", "UTC"},
        {"US/Eastern", "America/New_York"},   {"EST5EDT", "America/New_York"},
        {"Asia/Calcutta", "Asia/Kolkata"},    {"<+0530>-5:30", "Asia/Kolkata"},
        {"Etc/GMT-14", "Pacific/Kiritimati"}, {"<+0030>-0:30", "UTC"},
    };
    for (const auto& [tz, name] : cases) {
        TestDir dir;
        const SystemZone zone(tz);
        WriteServerSettingsScript(SiteSettings{});
        EXPECT_EQ(RunPhp({"-r", "include $argv[1]; echo (new DateTimeZone($timezone))->getName();",
                          ToQ(dir.Path(kServerScriptFile))}),
                  name)
            << tz;
    }
}

// The server refuses a zone PHP does not know: PHP itself checks every name offered.
TEST(ServerScript, PhpKnowsEveryTimeZoneOffered) {
    const QStringList names = SiteTimeZoneNames();
    EXPECT_TRUE(names.contains("UTC") && names.contains("Europe/Berlin"));
    EXPECT_FALSE(names.contains("Etc/UTC") || names.contains("UTC+01:00"));
    TestDir dir;
    dir.Write("names", FromQ(names.join('\n')));
    EXPECT_EQ(RunPhp({"-r",
                      "foreach (file($argv[1], FILE_IGNORE_NEW_LINES) as $n) "
                      "if (@timezone_open($n) === false) echo $n, \"\\n\";",
                      ToQ(dir.Path("names"))}),
              "");
}

}  // namespace
