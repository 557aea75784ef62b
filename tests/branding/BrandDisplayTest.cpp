/*
 * Tests the branding helpers ShowBanner, ShowLinks, BrandCaption and ApplySkinAndIcon, and the
 * about box TfrmAbout, each driven by a BrandProfile filled in by hand. The banner and skin tests
 * write their files into a TestDir and check afterwards that those files are still there,
 * unchanged, with no others beside them. The about tests also check that brand texts with markup
 * or huge sizes show literally, cut short, and quickly.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>

#include "BrandDisplay.h"
#include "BrandProfile.h"
#include "FAbout.h"
#include "TestDir.h"
#include "Text.h"

namespace {

// Encodes a red image of the given size as JPEG bytes in memory through a QBuffer, giving real
// picture data with known dimensions.
std::string Jpeg(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes.toStdString();
}

// A 1 by 1 GIF.
const std::string kGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff\x21\xf9\x04\x01"
    "\x00\x00\x00\x00\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01"
    "\x00\x3b",
    43);

// The banner is read where it is stored, never renamed or rewritten, and the panel takes
// its height + 10; without a picture the panel hides.
TEST(BrandDisplay, BannerShowsTheStoredPictureInItsView) {
    // The name's extension picks the view: .GIF in any case is animated and .jpg is still, and the
    // bytes must match it, so junk or a JPEG under a .gif name hides the panel. The height is the
    // picture's plus 10: 1 gives 11 and 20 gives 30.
    const struct {
        const char* file;  // the entry's picture name
        std::string bytes;
        const char* view;  // "animated", "still" or "" for a hidden panel
        int height;
    } cases[] = {
        {"ad.GIF", kGif, "animated", 11},
        {"C:\\pics\\ad.jpg", Jpeg(40, 20), "still", 30},
        {"ad.jpg", "not a picture", "", 0},
        {"ad.gif", Jpeg(8, 8), "", 0},
    };
    for (const auto& c : cases) {
        TestDir dir;
        // The picture is stored as banner2.dat, matching BannerNumber 2; a Windows-style folder in
        // the entry's name still shows it.
        dir.Write("banner2.dat", c.bytes);
        BrandProfile profile;
        profile.BannerFile = c.file;
        profile.BannerURL = "http://click/";
        profile.BannerNumber = 2;
        QWidget window;
        QWidget panel(&window);
        QLabel still(&panel);
        QLabel animated(&panel);
        window.show();
        ShowBanner(profile, &panel, &still, &animated);
        EXPECT_EQ(panel.isVisible(), !std::string(c.view).empty()) << c.file;
        if (!std::string(c.view).empty()) {
            QLabel& shown = std::string(c.view) == "still" ? still : animated;
            QLabel& other = std::string(c.view) == "still" ? animated : still;
            EXPECT_TRUE(shown.isVisible()) << c.file;
            EXPECT_FALSE(other.isVisible()) << c.file;
            EXPECT_EQ(panel.height(), c.height) << c.file;
            EXPECT_EQ(shown.cursor().shape(), Qt::PointingHandCursor);
        }
        EXPECT_EQ(dir.Read("banner2.dat"), c.bytes) << c.file;
        // Only banner2.dat remains in the folder, so the picture was neither renamed nor copied.
        EXPECT_EQ(QDir(ToQ(dir.Path(""))).entryList(QDir::Files), QStringList{"banner2.dat"});
    }
}

// An empty profile hides the panel; once Link1 has a caption and URL the panel shows, the URL is
// kept in link1's target property, and link2 stays empty.
TEST(BrandDisplay, LinksShowWithAFirstLinkOnly) {
    BrandProfile profile;
    QWidget window;
    QWidget panel(&window);
    QLabel link1(&panel), link2(&panel);
    window.show();
    ShowLinks(profile, &panel, &link1, &link2);
    EXPECT_FALSE(panel.isVisible());
    profile.Link1Caption = "Home";
    profile.Link1URL = "http://home/";
    ShowLinks(profile, &panel, &link1, &link2);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(link1.text(), "Home");
    EXPECT_EQ(link1.property("target").toString(), "http://home/");
    EXPECT_EQ(link2.text(), "");
}

// Without a brand the box names the program and its version, with no empty copyright line.
TEST(About, ShowsTheBrandOrTheProgram) {
    BrandProfile none;
    TfrmAbout plain(none);
    EXPECT_EQ(plain.windowTitle(), "About Quillspot...");
    EXPECT_EQ(plain.findChild<QLabel*>("lblProductName")->text(), "Quillspot");
    EXPECT_EQ(plain.findChild<QLabel*>("lblProductVersion")->text(), "Product Version: 2.01");
    EXPECT_TRUE(plain.findChild<QLabel*>("lblCopyright1")->isHidden());

    BrandProfile brand;
    brand.ApplicationName = "Ad Pro";
    brand.CopyrightCompany = "Maker";
    brand.AboutText = "one\r\ntwo";
    TfrmAbout about(brand);
    EXPECT_EQ(about.windowTitle(), "About Ad Pro...");
    EXPECT_EQ(about.findChild<QLabel*>("lblProductName")->text(), "Ad Pro");
    EXPECT_EQ(about.findChild<QLabel*>("lblCopyright1")->text(), "Copyright (c)  Maker");
    EXPECT_FALSE(about.findChild<QLabel*>("lblCopyright1")->isHidden());
    // The CRLF in AboutText splits into exactly two blocks.
    EXPECT_EQ(about.findChild<QPlainTextEdit*>("memAbout")->blockCount(), 2);
}

// Whatever the brand writes, its texts show as written and the about box opens at once.
TEST(About, HostileBrandTextsShowAsPlainTextAndOpenQuickly) {
    BrandProfile brand;
    brand.ApplicationName = "<b>Bold</b> Co";
    brand.CopyrightCompany = "A  &amp;  B";
    brand.Link1Caption = "<i>Shop</i>";
    // A 10 MiB single line, 1 MiB followed by a CRLF and a short line, and 200000 newlines; each
    // must be cut below 200000 characters with a note of the bytes not shown.
    for (const std::string& about :
         {std::string(10 << 20, 'a'), std::string(1 << 20, 'b') + "\r\nshort",
          std::string(200000, '\n')}) {
        brand.AboutText = about;
        QElapsedTimer clock;
        clock.start();
        TfrmAbout box(brand);
        box.show();
        QApplication::processEvents();
        // 2000 ms is a ceiling for a hang.
        EXPECT_LT(clock.elapsed(), 2000) << "a guard against hangs";
        const QString shown = box.findChild<QPlainTextEdit*>("memAbout")->toPlainText();
        EXPECT_LT(shown.size(), 200000);
        EXPECT_TRUE(shown.contains("more bytes not shown"));
        EXPECT_EQ(box.findChild<QLabel*>("lblProductName")->text(), "<b>Bold</b> Co");
        // Plain-text format makes the markup in the name show as the characters themselves.
        EXPECT_EQ(box.findChild<QLabel*>("lblProductName")->textFormat(), Qt::PlainText);
        EXPECT_EQ(box.findChild<QLabel*>("lblCopyright1")->textFormat(), Qt::PlainText);
    }
    QWidget panel;
    QLabel link1(&panel), link2(&panel);
    ShowLinks(brand, &panel, &link1, &link2);
    EXPECT_EQ(link1.text(), "<i>Shop</i>");
    EXPECT_EQ(link1.textFormat(), Qt::PlainText);
    brand.ApplicationName = std::string(1 << 20, 'n');
    // Even a 1 MiB application name gives a caption under 300 characters.
    EXPECT_LT(BrandCaption(brand).size(), 300u);
}

TEST(BrandDisplay, BadSkinAndIconFilesDoNoHarm) {
    TestDir dir;
    // A NUL byte followed by bytes that are not a style sheet; the icon file is empty.
    dir.Write("mainskin.dat", std::string(1, '\0') + "\xff{{{ not a style sheet");
    dir.Write("main.ico", "");
    ApplySkinAndIcon();
    EXPECT_TRUE(QApplication::windowIcon().isNull());
    QLabel label("still drawn");
    EXPECT_FALSE(label.grab().isNull());
    // Clears the application style sheet, so the bad skin does not affect later tests.
    qApp->setStyleSheet(QString());
    EXPECT_EQ(QDir(ToQ(dir.Path(""))).entryList(QDir::Files),
              (QStringList{"main.ico", "mainskin.dat"}));
}

}  // namespace
