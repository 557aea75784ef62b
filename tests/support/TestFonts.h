#pragma once

#include <QtGlobal>

// Qt's offscreen platform on Windows reads fonts from QT_QPA_FONTDIR alone, and without any
// draws every letter as a box as wide as it is high. The Windows build's tests take the
// DejaVu fonts that the Linux tests get from the system, copied into the build. Called before
// the application object is made.
inline void UseTestFonts() {
#ifdef QUILLSPOT_TEST_FONT_DIR
    qputenv("QT_QPA_FONTDIR", QUILLSPOT_TEST_FONT_DIR);
#endif
}
