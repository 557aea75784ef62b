#pragma once

#include <QDir>
#include <QTemporaryFile>

#include "TestFonts.h"

// Chooses Qt's offscreen platform with one 1920x1080 screen, as many owners have, at the
// scale QT_SCALE_FACTOR sets; `config` keeps the screen's description while the application
// lives. Called before the application object is made.
inline bool UseFullHdOffscreen(QTemporaryFile& config) {
    // Qt cuts the platform's arguments at every ':', so no drive may be named: on Windows the
    // file is made in the working folder, and everywhere named from there.
#ifdef Q_OS_WIN
    config.setFileTemplate(QStringLiteral("fullhd-XXXXXX.json"));
#endif
    if (!config.open()) return false;
    config.write(R"({"screens": [{"name": "owner", "x": 0, "y": 0, "width": 1920, "height": 1080,
                                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.flush();
    const QString name = QDir::current().relativeFilePath(config.fileName());
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + name.toUtf8());
    UseTestFonts();
    return true;
}
