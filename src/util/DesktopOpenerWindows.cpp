#include <QStandardPaths>

#include "DesktopOpener.h"
#include "Text.h"

// The shell's handler for the address, through the one entry point of Windows' own that takes
// it as a separate argument: no command interpreter ever sees it.
bool DesktopOpener(const std::string& address, std::string& program,
                   std::vector<std::string>& arguments) {
    const QString found = QStandardPaths::findExecutable(QStringLiteral("rundll32"));
    if (found.isEmpty()) return false;
    program = FromQ(found);
    arguments = {"url.dll,FileProtocolHandler", address};
    return true;
}
