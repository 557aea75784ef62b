#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>
#include <vector>

#include "BrowserPreview.h"
#include "MessageRecorder.h"
#include "ShellRecorder.h"
#include "Text.h"

namespace {

// The browser this test names: any program that exists will do, since nothing is started.
class BrowserVariable {
  public:
    BrowserVariable() : old_(qgetenv("BROWSER")) {
        qputenv("BROWSER", QCoreApplication::applicationFilePath().toLocal8Bit());
    }
    ~BrowserVariable() {
        if (old_.isNull())
            qunsetenv("BROWSER");
        else
            qputenv("BROWSER", old_);
    }
    BrowserVariable(const BrowserVariable&) = delete;
    BrowserVariable& operator=(const BrowserVariable&) = delete;

  private:
    QByteArray old_;
};

}  // namespace

// Without the web engine the ad's page goes to the browser as one argument, an http or https
// address with a host only; what is refused or fails to start is said, and nothing else is.
TEST(BrowserPreview, OpensOnlyWebAddressesAndSaysWhyNot) {
    const std::string refused =
        "warning:This address cannot be previewed. Only http and https addresses are opened "
        "here. Please check the Site URL in Settings.";
    struct Case {
        std::string address;
        bool browserStarts;
        bool started;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"http://ads.example/display.php?id=12", true, true, {}},
        {"https://ads.example/sub/display.php?id=3", true, true, {}},
        {"file:///etc/display.php?id=12", true, false, {refused}},
        {"ftp://ads.example/display.php?id=12", true, false, {refused}},
        {"http:///display.php?id=12", true, false, {refused}},
        {"/display.php?id=12", true, false, {refused}},
        {"http://ads.example/display.php?id=12",
         false,
         true,
         {"warning:No web browser could be started to show "
          "http://ads.example/display.php?id=12"}},
    };
    const BrowserVariable browser;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        MessageRecorder messages;
        ShellRecorder shell;
        shell.succeed = c.browserStarts;
        OpenPreviewInBrowser(c.address, messages, shell);
        EXPECT_EQ(messages.KindsAndTexts(), c.shown);
        ASSERT_EQ(shell.started.size(), c.started ? 1u : 0u);
        if (c.started) {
            EXPECT_EQ(shell.started[0].program, FromQ(QCoreApplication::applicationFilePath()));
            EXPECT_EQ(shell.started[0].arguments, std::vector<std::string>{c.address});
        }
    }
}
