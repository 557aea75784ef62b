#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <memory>

#include "FFormCode.h"
#include "LocalPort.h"
#include "PageSnippets.h"
#include "Php.h"
#include "PhpWebServer.h"
#include "ReplaceAll.h"
#include "SiteSettings.h"
#include "TestDir.h"
#include "Text.h"

namespace {

TEST(PageSnippets, NameTheSiteUrlAndItsFolderAsPhpReadsThem) {
    const std::string site = "http://a.test/x$y";
    const struct {
        std::string snippet;
        std::string holds;
    } cases[] = {
        {HeaderSnippet(site), "qlsp_fetch(\"http://a.test/x\\$y/qlspgetid.php\");"},
        {DisplaySnippet(site), "qlsp_fetch(\"http://a.test/x\\$y/qlspshow.php?ad_id=\" . "},
        {IncludeHeaderSnippet(site), "$_SERVER[\"DOCUMENT_ROOT\"] . \"/x\\$y/qlsppage.php\";\r\n"},
        {IncludeDisplaySnippet(site), "qlsp_page_show_ad($qlsp_ad_id, \"/x\\$y\");\r\n"},
        {IncludeHeaderSnippet("https://b.test"), " . \"/qlsppage.php\";\r\n"},
        {IncludeDisplaySnippet("https://b.test/my%20ads/"), "($qlsp_ad_id, \"/my ads\");\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(c.snippet.find(c.holds), std::string::npos) << c.snippet;
        EXPECT_EQ(c.snippet.rfind("<?php\r\n", 0), 0u);
        EXPECT_TRUE(c.snippet.ends_with("\r\n?>\r\n"));
    }
}

// A page made of both snippets, run by PHP on its default settings against a site whose
// scripts are PHP too: the visitor's user agent and prefetch header reach the site, without
// the line breaks that would make headers of their own, and no cookie is set; the display
// script's output is printed, never run.
TEST(PageSnippets, RunInAPageAgainstTheSite) {
    TestDir site;
    site.Write("qlspgetid.php",
               "<?php file_put_contents(__DIR__ . '/asked.txt', $_SERVER['HTTP_USER_AGENT'] . '|'"
               " . $_SERVER['HTTP_SEC_PURPOSE'] . '|' . ($_SERVER['HTTP_X_EVIL'] ?? '')); "
               "echo '7';");
    site.Write("qlspshow.php",
               "<?php echo '<b>ad ', $_GET['ad_id'], '</b>'; echo '<?php echo \"RAN\"; ?>';");
    // PHP's default settings: no php.ini.
    PhpWebServer siteServer(site.Path(""), {"-n", "-d", "extension=curl"});
    TestDir pages;
    pages.Write("page.php",
                HeaderSnippet(siteServer.Url()) + "<p>page</p>" + DisplaySnippet(siteServer.Url()));
    PhpWebServer pageServer(pages.Path(""), {"-n", "-d", "extension=curl"});

    const std::string page =
        RunPhp({"-r",
                "$c = stream_context_create(['http' => ['header' => \"User-Agent: Mozilla/5.0 "
                "Firefox/133.0\\r\\nSec-Purpose: prefetch\"]]);"
                "echo file_get_contents($argv[1], false, $c); echo \"\\n\", implode(\"\\n\", "
                "$http_response_header);",
                ToQ(pageServer.Url() + "/page.php")});
    EXPECT_EQ(site.Read("asked.txt"), "Mozilla/5.0 Firefox/133.0|prefetch|");
    EXPECT_NE(page.find("<p>page</p><b>ad 7</b><?php echo \"RAN\"; ?>"), std::string::npos) << page;
    EXPECT_EQ(page.find("Set-Cookie"), std::string::npos) << page;
}

// A page whose scripts' server fails it in each way still comes whole, without an ad, within
// the snippets' time limits, and PHP's error log says why.
TEST(PageSnippets, APageOutlivesItsScriptsServerAndLogsWhy) {
    TestDir sites;
    for (const char* folder : {"refusing", "slow"})
        ASSERT_TRUE(QDir().mkpath(ToQ(sites.Path(folder))));
    sites.Write("refusing/qlspgetid.php", "<?php http_response_code(503); echo 'NO SETTINGS';");
    sites.Write("slow/qlspgetid.php", "<?php echo '7';");
    sites.Write("slow/qlspshow.php", "<?php sleep(30);");
    const PhpWebServer siteServer(sites.Path(""), {"-n"}, 4);
    // Takes connections and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const std::string silentUrl = "http://127.0.0.1:" + std::to_string(silent.serverPort());
    const struct {
        std::string site;
        const char* why;
    } cases[] = {
        {silentUrl, "/qlspgetid.php: Operation timed out"},
        {"http://127.0.0.1:" + std::to_string(UnusedLocalPort()), "/qlspgetid.php: "},
        {siteServer.Url("/refusing"), "/qlspgetid.php: status 503"},
        {siteServer.Url("/slow"), "/qlspshow.php?ad_id=7: Operation timed out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        TestDir pages;
        pages.Write("page.php", HeaderSnippet(c.site) + "<p>page</p>" + DisplaySnippet(c.site));
        const PhpWebServer pageServer(pages.Path(""), {"-n", "-d", "extension=curl", "-d",
                                                       ToQ("error_log=" + pages.Path("log"))});
        const std::string page =
            RunPhp({"-r",
                    "echo file_get_contents($argv[1], false, stream_context_create(['http' => "
                    "['timeout' => 25]])), \"\\n\", implode(\"\\n\", $http_response_header);",
                    ToQ(pageServer.Url("/page.php"))});
        EXPECT_EQ(page.rfind("<p>page</p>\nHTTP/1.1 200 OK", 0), 0u) << page;
        const std::string log = pages.Read("log");
        EXPECT_NE(log.find("qlsp: no ad on this page: " + c.site + c.why), std::string::npos)
            << log;
    }
}

// Code shows as code: in a fixed-width font, each line whole on its own line however long,
// scrolled sideways; each copy button copies its snippet exactly and says so for a moment.
TEST(FormCode, ShowsEachVariantsSnippetsAsCodeAndCopiesEachExactly) {
    SiteSettings settings;
    settings.webserver = "http://site.test/" + std::string(150, 'a');  // no blank to wrap at
    TfrmFormCode dialog(settings);
    dialog.show();
    auto* tabs = dialog.findChild<QTabWidget*>("tabVariants");
    const std::string& site = settings.webserver;
    const struct {
        int tab;
        const char* box;
        const char* button;
        std::string snippet;
    } cases[] = {
        {0, "memIncludeForm", "btnIncludeForm", IncludeHeaderSnippet(site)},
        {0, "memIncludeAd", "btnIncludeAd", IncludeDisplaySnippet(site)},
        {1, "memForm", "bsSkinButton1", HeaderSnippet(site)},
        {1, "memAd", "btnOk", DisplaySnippet(site)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        tabs->setCurrentIndex(c.tab);
        const auto* box = dialog.findChild<QPlainTextEdit*>(c.box);
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->isReadOnly());
        EXPECT_EQ(FromQ(box->toPlainText()), ReplaceAll(c.snippet, "\r\n", "\n"));
        const QFontMetrics metrics(box->font());  // every character as wide as any other
        EXPECT_EQ(metrics.horizontalAdvance("iiii"), metrics.horizontalAdvance("WWWW"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return box->horizontalScrollBar()->maximum() > 0; }));
        int lines = 0;
        for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
            box->document()->documentLayout()->blockBoundingRect(block);  // lays it out
            lines += block.layout()->lineCount();
        }
        EXPECT_EQ(lines, box->document()->blockCount());
        auto* copy = dialog.findChild<QPushButton*>(c.button);
        copy->click();
        EXPECT_EQ(FromQ(QApplication::clipboard()->text()), c.snippet);
        EXPECT_EQ(copy->text(), "Copied");
        EXPECT_TRUE(QTest::qWaitFor([&] { return copy->text() == "Copy To Clipboard"; }, 5000));
    }
    dialog.findChild<QPushButton*>("btnCancel")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
