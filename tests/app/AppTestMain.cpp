// The window tests run inside the program's own application object, so that its error
// report is the one under test, on a screen large enough for the main window.
#include <gtest/gtest.h>

#include "FullHdScreen.h"
#include "QuillspotApplication.h"

int main(int argc, char** argv) {
    QTemporaryFile screen;
    if (!UseFullHdOffscreen(screen)) return 1;
    QuillspotApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
