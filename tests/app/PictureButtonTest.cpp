/*
 * Checks that each PictureButton picture contrasts with the button's background under a light
 * palette, a dark one, and a dark palette set for the whole application. For each case and picture
 * kind it builds a button, applies the palette to the button or to QApplication, processes events
 * so the change arrives, renders the icon at 24x24, and takes the largest luminance gap between
 * any mostly opaque pixel and the palette's Button colour. The application palette is restored
 * after each case.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <algorithm>

#include "PictureIcons.h"

namespace {

// The luminance of `color`, 0 (black) to 1 (white).
double Luminance(QColor color) {
    // Rec. 709 weights applied directly to Qt's 0 to 1 components, without gamma decoding; the
    // weights sum to 1, so white gives 1 and a grey of 239 gives about 0.937.
    return (0.2126 * color.redF() + 0.7152 * color.greenF() + 0.0722 * color.blueF());
}

// Window and Button get the same back colour, and both text roles get the text colour, so
// whichever roles the button draws from agree.
QPalette Palette(QColor back, QColor text) {
    QPalette palette;
    for (auto role : {QPalette::Window, QPalette::Button}) palette.setColor(role, back);
    for (auto role : {QPalette::WindowText, QPalette::ButtonText}) palette.setColor(role, text);
    return palette;
}

// Each picture stands out from the button's background on a light desktop and on a dark one,
// drawn anew when the button's or the whole program's palette changes.
TEST(PictureButton, ThePictureStandsOutOnLightAndDarkPalettes) {
    const QPalette original = QApplication::palette();
    const struct {
        const char* name;
        QPalette palette;
        bool wholeProgram;
    } cases[] = {
        {"light", Palette(QColor(239, 239, 239), Qt::black), false},
        {"dark", Palette(QColor(42, 42, 46), QColor(230, 230, 230)), false},
        {"dark desktop", Palette(QColor(30, 30, 30), Qt::white), true},
    };
    for (const auto& c : cases) {
        for (PictureIcon kind : {PictureIcon::News, PictureIcon::Update, PictureIcon::Help}) {
            SCOPED_TRACE(c.name + std::string(" ") + std::to_string(int(kind)));
            PictureButton button(kind);
            button.show();
            // The application palette reaches the button only because this new button has no
            // palette of its own.
            if (c.wholeProgram)
                QApplication::setPalette(c.palette);
            else
                button.setPalette(c.palette);
            // Delivers the palette-change events so the button can redraw its picture before it is
            // read.
            QApplication::processEvents();
            const QImage picture = button.icon().pixmap(24, 24).toImage();
            const double back = Luminance(c.palette.color(QPalette::Button));
            double contrast = 0;
            int drawn = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    const QColor pixel = picture.pixelColor(x, y);
                    // Pixels under half alpha are skipped as background or antialiased edge.
                    if (pixel.alpha() < 128) continue;
                    ++drawn;
                    contrast = std::max(contrast, std::abs(Luminance(pixel) - back));
                }
            // Black on the light grey gives a gap of about 0.94, well above 0.6; more than 20
            // drawn pixels rules out a near-empty picture.
            EXPECT_GT(drawn, 20);
            EXPECT_GT(contrast, 0.6);
            QApplication::setPalette(original);
        }
    }
}

}  // namespace
