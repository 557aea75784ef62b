// Test entry point: widgets need an application object, and tests never need a display.
#include <gtest/gtest.h>

#include <QApplication>

#include "TestFonts.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    UseTestFonts();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
