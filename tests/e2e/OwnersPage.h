#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "PageSnippets.h"

// Writes the owner's page `path`: the header snippet for `webserver`, "<p>My page</p>", then
// the display snippet, as the owner pastes them.
inline void WriteOwnersPage(const std::string& path, const std::string& webserver) {
    QFile page(QString::fromStdString(path));
    EXPECT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(QByteArray::fromStdString(HeaderSnippet(webserver) + "<p>My page</p>" +
                                         DisplaySnippet(webserver)));
}

// A folder of the owner's own site holding that page as page.php.
class OwnersPage {
  public:
    explicit OwnersPage(const std::string& webserver) {
        WriteOwnersPage(folder_.filePath("page.php").toStdString(), webserver);
    }

    std::string Folder() const { return folder_.path().toStdString(); }

  private:
    QTemporaryDir folder_;
};
