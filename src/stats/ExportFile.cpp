/*
 * Suggests the path of a CSV export and remembers the chosen folder for the rest of the run. The
 * folder is kept in a function-local static shared by both public functions. The suggestion falls
 * back from the remembered folder to the documents folder, then to the home folder.
 */
#include "ExportFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include "Text.h"

namespace {

QString& LastFolder() {
    static QString folder;
    return folder;
}

// The site's host name with nothing a file name may not hold; "site" when it has none.
QString SiteName(const std::string& site) {
    QString host = QUrl(ToQ(site)).host();
    // Every character other than a letter, digit, dot or hyphen becomes an underscore.
    for (QChar& c : host)
        if (!c.isLetterOrNumber() && c != u'.' && c != u'-') c = u'_';
    return host.isEmpty() ? QStringLiteral("site") : host;
}

}  // namespace

QString SuggestedExportPath(const std::string& site, QDate first, QDate last, const QString& what) {
    QString folder = LastFolder();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Used when the platform reports no documents folder.
    if (folder.isEmpty()) folder = QDir::homePath();
    return QDir(folder).filePath(
        QStringLiteral("%1-%2-to-%3-%4.csv")
            .arg(SiteName(site), first.toString(Qt::ISODate), last.toString(Qt::ISODate), what));
}

void RememberExportPath(const QString& path) { LastFolder() = QFileInfo(path).absolutePath(); }
