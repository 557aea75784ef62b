/*
 * Checks how site settings are loaded from and saved to the qlspsettings.dat file that each test
 * writes through its TestDir. It covers defaults when there is no file, keys read whatever their
 * case and spacing, quotes stripped, other sections kept on save, an error naming the full path
 * when the file cannot be written, and bytes with no structure. Loaded reads the file into
 * settings that already hold a stale value, so a test can see every field was set again.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "AppDir.h"
#include "SiteSettings.h"
#include "TestDir.h"

namespace {

// Seeds webserver with a value no file holds, so a test can tell that LoadSiteSettings replaced it
// with the file's value or the default instead of leaving it as it was.
SiteSettings Loaded() {
    SiteSettings s;
    s.webserver = "stale";
    LoadSiteSettings(s);
    return s;
}

// With no file every field takes its default; some defaults are empty and adswidth and
// actionsscript are not.
TEST(SiteSettings, NoFileGivesTheDefaults) {
    TestDir dir;
    const SiteSettings s = Loaded();
    EXPECT_EQ(s.webserver, "");
    EXPECT_EQ(s.dbpassword, "");
    EXPECT_EQ(s.adswidth, "500px");
    EXPECT_EQ(s.actionsscript, "qlspactions.php");
}

TEST(SiteSettings, ReadsEveryKeyAndEmptiesMissingOnes) {
    TestDir dir;
    // The section header and keys differ in case, spaces surround one key and its value, and
    // quotes wrap two values. All of these must still be read. Once a file exists, adswidth, which
    // is absent here, comes back empty and not as its default.
    dir.Write("qlspsettings.dat",
              "[SETTINGS]\r\nWEBSERVER=\"http://site.test\"\r\nDbHostName = db \r\n"
              "dbdatabase=ads\r\ndbusername=me\r\ndbpassword='p w'\r\nOwnerKey=ab12\r\n");
    const SiteSettings s = Loaded();
    EXPECT_EQ(s.ownerkey, "ab12");
    EXPECT_EQ(s.webserver, "http://site.test");
    EXPECT_EQ(s.dbhostname, "db");
    EXPECT_EQ(s.dbdatabase, "ads");
    EXPECT_EQ(s.dbusername, "me");
    EXPECT_EQ(s.dbpassword, "p w");
    EXPECT_EQ(s.adswidth, "");
    EXPECT_EQ(s.timezone, "");  // files older than the setting: the system's zone
    EXPECT_EQ(s.actionsscript, "qlspactions.php");
}

TEST(SiteSettings, SaveWritesEveryKeyAndKeepsHandEdits) {
    TestDir dir;
    // The [Extra] section before the settings must survive the save untouched. The settings
    // section keeps its own header case, and every key is written in a fixed order, even when it
    // is empty.
    dir.Write("qlspsettings.dat", "[Extra]\r\nmine=1\r\n[Settings]\r\nwebserver=old\r\n");
    SiteSettings s;
    LoadSiteSettings(s);
    s.webserver = "http://new.test";
    s.dbpassword = "secret";
    s.timezone = "America/Argentina/Buenos_Aires";
    SaveSiteSettings(s);
    EXPECT_EQ(dir.Read("qlspsettings.dat"),
              "[Extra]\r\nmine=1\r\n[Settings]\r\nwebserver=http://new.test\r\ndbhostname=\r\n"
              "dbdatabase=\r\ndbusername=\r\ndbpassword=secret\r\nadswidth=\r\nownerkey=\r\n"
              "timezone=America/Argentina/Buenos_Aires\r\n");
    const SiteSettings back = Loaded();
    EXPECT_EQ(back.webserver, "http://new.test");
    EXPECT_EQ(back.dbpassword, "secret");
    EXPECT_EQ(back.timezone, "America/Argentina/Buenos_Aires");
}

TEST(SiteSettings, FirstSaveCreatesTheFile) {
    TestDir dir;
    SiteSettings s;
    LoadSiteSettings(s);
    SaveSiteSettings(s);
    EXPECT_EQ(Loaded().adswidth, "500px");
    EXPECT_EQ(Loaded().webserver, "");
}

TEST(SiteSettings, RefusedSaveRaisesTheMessageWithTheFullPath) {
    TestDir dir;
    // The app folder is pointed at a plain file, so creating qlspsettings.dat under it must fail,
    // and the error must name that full path.
    dir.Write("not-a-dir", "x");
    SetAppDirForTesting(dir.Path("not-a-dir"));
    SiteSettings s;
    try {
        SaveSiteSettings(s);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Unable to write to " + dir.Path("not-a-dir") + "/qlspsettings.dat");
    }
}

TEST(SiteSettings, BadFilesLoadWithoutHarm) {
    TestDir dir;
    std::string garbage;
    // Builds 64 KiB of bytes cycling through 0 to 250 (i * 31 mod 251), which gives the parser
    // data with no valid lines or sections.
    for (int i = 0; i < 65536; ++i) garbage += static_cast<char>(i * 31 % 251);
    dir.Write("qlspsettings.dat", garbage);
    EXPECT_EQ(Loaded().webserver, "");
    // A bare \n separator and a last line with no line ending must still be read.
    dir.Write("qlspsettings.dat", "[Settings]\nwebserver=http://no-newline");
    EXPECT_EQ(Loaded().webserver, "http://no-newline");
}

}  // namespace
