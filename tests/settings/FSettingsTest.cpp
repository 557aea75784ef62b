#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>

#include "ErrorReport.h"
#include "FSettings.h"
#include "MessageRecorder.h"
#include "OwnerKey.h"
#include "ServerScript.h"
#include "SiteSettings.h"
#include "SiteTimeZone.h"
#include "SystemZone.h"
#include "TestDir.h"
#include "Text.h"

namespace {

TEST(FSettings, WidthOpensAsNumberAndUnit) {
    const struct {
        const char* stored;
        int number;
        bool percent;
    } cases[] = {
        {"80%", 80, true},   {"500px", 500, false},        {"50px%", 50, true},
        {"", 500, false},    {"abc%", 500, true},          {"12 px", 500, false},
        {"-5px", -5, false}, {"2147483648px", 500, false}, {"%", 500, true},
        {"+7px", 7, false},
    };
    for (const auto& c : cases) {
        const AdsWidthParts parts = ReadAdsWidth(c.stored);
        EXPECT_EQ(parts.number, c.number) << c.stored;
        EXPECT_EQ(parts.percent, c.percent) << c.stored;
    }
}

class FSettingsDialog : public ::testing::Test {
  protected:
    FSettingsDialog() {
        settings.webserver = "http://old";
        settings.adswidth = "80%";
        SetErrorReportSink(&messages);
    }
    ~FSettingsDialog() override { SetErrorReportSink(nullptr); }

    template <class T>
    T* Find(QWidget& w, const char* name) {
        return w.findChild<T*>(name);
    }

    TestDir dir;
    SiteSettings settings;
    MessageRecorder messages;
};

// The host box takes an SQLite database file as well, and says so right under it.
TEST_F(FSettingsDialog, TheHostBoxShowsTheSqliteFormUnderIt) {
    TfrmSettings dialog(settings);
    dialog.show();
    const auto* hint = Find<QLabel>(dialog, "lblHostHint");
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->text(), "For SQLite: sqlite:/absolute/path/outside/the/site");
    EXPECT_GT(hint->y(), Find<QLineEdit>(dialog, "edtHostname")->y());
    EXPECT_LT(hint->y(), Find<QLineEdit>(dialog, "edtDatabase")->y());
}

TEST_F(FSettingsDialog, OkWritesTheScriptThenStoresTheValues) {
    TfrmSettings dialog(settings);
    dialog.show();
    EXPECT_EQ(Find<QLineEdit>(dialog, "edtAdsWidth")->text(), "80");
    EXPECT_EQ(Find<QComboBox>(dialog, "cbxAdsUnits")->currentText(), "%");
    Find<QLineEdit>(dialog, "edtSite")->setText("http://new");
    Find<QLineEdit>(dialog, "edtPassword")->setText("s$cret");
    QLineEdit* width = Find<QLineEdit>(dialog, "edtAdsWidth");
    width->clear();
    QTest::keyClicks(width, "1a2-x3-");  // only digits and one minus sign get in
    QTest::keyClick(width, Qt::Key_Return);
    EXPECT_EQ(width->text(), "12-3");
    Find<QComboBox>(dialog, "cbxAdsUnits")->setCurrentIndex(0);
    Find<QPushButton>(dialog, "btnOk")->click();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(settings.webserver, "http://new");
    EXPECT_EQ(settings.dbpassword, "s$cret");
    EXPECT_EQ(settings.adswidth, "12-3px");
    EXPECT_NE(dir.Read(kServerScriptFile).find("  $password=\"s\\$cret\";\r\n"), std::string::npos);
    EXPECT_TRUE(messages.shown.empty());
}

// The key is made by the first Ok and kept: a new one would lock the owner out until the
// script is uploaded again. Both files holding it are the owner's only.
TEST_F(FSettingsDialog, TheOwnerKeyIsMadeOnceAndKeptInFilesOnlyTheOwnerReads) {
    std::string keys[2];
    for (std::string& key : keys) {
        TfrmSettings dialog(settings);
        dialog.show();
        Find<QPushButton>(dialog, "btnOk")->click();
        key = settings.ownerkey;
        EXPECT_NE(dir.Read(kServerScriptFile).find("  $ownerkey=\"" + key + "\";\r\n"),
                  std::string::npos);
    }
    EXPECT_TRUE(IsOwnerKey(keys[0]));
    EXPECT_EQ(keys[0].find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(keys[1], keys[0]);
    SaveSiteSettings(settings);
    // On Windows a file has the readers of its folder, the user's own (the per-user install,
    // %APPDATA%): no permission bits to check.
#ifndef Q_OS_WIN
    for (const char* file : {kServerScriptFile, kSiteSettingsFile})
        EXPECT_EQ(QFile::permissions(ToQ(dir.Path(file))),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                      QFileDevice::WriteUser)
            << file;
#endif
    // One a hand has spoilt is made anew, since it could sign nothing.
    settings.ownerkey = keys[0].substr(1);
    TfrmSettings dialog(settings);
    Find<QPushButton>(dialog, "btnOk")->click();
    EXPECT_TRUE(IsOwnerKey(settings.ownerkey));
    EXPECT_NE(settings.ownerkey, keys[0]);
}

// Check Server tries the site as typed, signed with the key the uploaded script holds, and
// keeps nothing: the settings and the files stay as they were.
TEST_F(FSettingsDialog, CheckServerTriesTheTypedSiteAndKeepsNothing) {
    settings.actionsscript = "qlspactions.php";
    settings.ownerkey = std::string(64, 'c');
    std::vector<SiteAccess> checked;
    TfrmSettings dialog(settings, nullptr,
                        [&](const SiteAccess& site) { checked.push_back(site); });
    dialog.show();
    Find<QLineEdit>(dialog, "edtSite")->setText("http://typed.test/ads");
    Find<QLineEdit>(dialog, "edtPassword")->setText("typed");
    Find<QPushButton>(dialog, "btnCheckServer")->click();
    ASSERT_EQ(checked.size(), 1u);
    EXPECT_EQ(checked[0].webserver, "http://typed.test/ads");
    EXPECT_EQ(checked[0].actionsscript, "qlspactions.php");
    EXPECT_EQ(checked[0].ownerkey, settings.ownerkey);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(settings.webserver, "http://old");
    EXPECT_EQ(settings.dbpassword, "");
    for (const char* file : {kServerScriptFile, kSiteSettingsFile}) EXPECT_FALSE(dir.Exists(file));
    // Without a way to check, there is no button for it.
    TfrmSettings plain(settings);
    plain.show();
    EXPECT_FALSE(Find<QPushButton>(plain, "btnCheckServer")->isVisible());
}

// The zone opens as stored, or as the system's for settings that have none. Ok keeps the one
// chosen, typed in any case, and writes it into the script; a name the server might not know
// is refused by name, Enter does not slip it into the list, and nothing is kept or written.
TEST_F(FSettingsDialog, OkKeepsAListedTimeZoneAndRefusesAnyOther) {
    const SystemZone system("Europe/Berlin");
    // Windows takes the system's zone from the machine, whatever TZ says.
    const std::string systemZone = SiteTimeZoneLike(QTimeZone::systemTimeZone());
#ifndef Q_OS_WIN
    ASSERT_EQ(systemZone, "Europe/Berlin");
#endif
    const struct {
        const char* stored;
        const char* typed;  // nullptr: left as it opened
        const char* kept;   // nullptr: refused
    } cases[] = {
        {"Asia/Tokyo", nullptr, "Asia/Tokyo"},
        {"", nullptr, systemZone.c_str()},
        {"UTC", " america/new_york ", "America/New_York"},
        {"", "Mars/Olympus", nullptr},
        {"", "Etc/GMT+5", nullptr},
        {"Atlantis/Capital", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        QFile::remove(ToQ(dir.Path(kServerScriptFile)));
        settings.timezone = c.stored;
        TfrmSettings dialog(settings);
        dialog.show();
        auto* zone = Find<QComboBox>(dialog, "cbxTimeZone");
        const QString shown = zone->currentText();
        const int names = zone->count();
        if (c.typed) {
            zone->clearEditText();
            QTest::keyClicks(zone->lineEdit(), c.typed);
            QTest::keyClick(zone->lineEdit(), Qt::Key_Return);
        }
        Find<QPushButton>(dialog, "btnOk")->click();
        EXPECT_EQ(zone->count(), names);
        if (!c.typed) {
            EXPECT_EQ(FromQ(shown), c.kept ? c.kept : c.stored);
        }
        const std::string named = c.typed ? c.typed : FromQ(shown);
        if (c.kept) {
            EXPECT_EQ(settings.timezone, c.kept);
            EXPECT_NE(dir.Read(kServerScriptFile).find(std::string("$timezone=\"") + c.kept),
                      std::string::npos);
        } else {
            EXPECT_TRUE(dialog.isVisible()) << named;
            EXPECT_EQ(settings.timezone, c.stored);
            EXPECT_FALSE(dir.Exists(kServerScriptFile));
            ASSERT_FALSE(messages.shown.empty()) << named;
            EXPECT_EQ(messages.shown.back().text,
                      "Unknown time zone \"" + named +
                          "\". Choose the site's time zone from the Time Zone list, such as "
                          "Europe/Berlin or UTC.");
        }
    }
}

TEST_F(FSettingsDialog, ARefusedWriteIsReportedAndChangesNothing) {
    // A folder where the script should go: the file cannot be replaced.
    ASSERT_TRUE(QDir().mkpath(ToQ(dir.Path(kServerScriptFile))));
    TfrmSettings dialog(settings);
    dialog.show();
    Find<QLineEdit>(dialog, "edtSite")->setText("http://new");
    Find<QPushButton>(dialog, "btnOk")->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(settings.webserver, "http://old");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find(dir.Path(kServerScriptFile)), std::string::npos)
        << messages.shown[0].text;

    Find<QPushButton>(dialog, "btnCancel")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(settings.webserver, "http://old");
}

}  // namespace
