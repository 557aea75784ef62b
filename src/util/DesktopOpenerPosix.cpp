/*
 * Finds xdg-open with QStandardPaths and hands it the address as its only argument; false when it
 * is not found.
 */
#include <QStandardPaths>

#include "DesktopOpener.h"
#include "Text.h"

bool DesktopOpener(const std::string& address, std::string& program,
                   std::vector<std::string>& arguments) {
    const QString found = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (found.isEmpty()) return false;
    program = FromQ(found);
    arguments = {address};
    return true;
}
