#pragma once

#include <QTemporaryFile>

// Chooses Qt's offscreen platform with one 1920x1080 screen, as many owners have, at the
// scale QT_SCALE_FACTOR sets; `config` keeps the screen's description while the application
// lives. Called before the application object is made.
inline bool UseFullHdOffscreen(QTemporaryFile& config) {
    if (!config.open()) return false;
    config.write(R"({"screens": [{"name": "owner", "x": 0, "y": 0, "width": 1920, "height": 1080,
                                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toUtf8());
    return true;
}
