#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "PageSnippets.h"

// Where the page is served from: the server that holds the scripts, or another one.
enum class Scripts { kOnThisServer, kOnAnotherServer };

// Writes the owner's page `path`: the header snippet for `webserver`, "<p>My page</p>", then
// the display snippet, as the owner pastes them from Code To Insert.
inline void WriteOwnersPage(const std::string& path, const std::string& webserver,
                            Scripts scripts) {
    QFile page(QString::fromStdString(path));
    EXPECT_TRUE(page.open(QIODevice::WriteOnly));
    const bool here = scripts == Scripts::kOnThisServer;
    page.write(QByteArray::fromStdString(
        (here ? IncludeHeaderSnippet(webserver) : HeaderSnippet(webserver)) + "<p>My page</p>" +
        (here ? IncludeDisplaySnippet(webserver) : DisplaySnippet(webserver))));
}

// A folder of another server of the owner's, holding that page as page.php.
class OwnersPage {
  public:
    explicit OwnersPage(const std::string& webserver) {
        WriteOwnersPage(folder_.filePath("page.php").toStdString(), webserver,
                        Scripts::kOnAnotherServer);
    }

    std::string Folder() const { return folder_.path().toStdString(); }

  private:
    QTemporaryDir folder_;
};
