#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "AdList.h"
#include "AdPreview.h"
#include "AdService.h"
#include "AdSite.h"
#include "HttpClient.h"
#include "MessageRecorder.h"
#include "ModalDeadline.h"
#include "ModuleFunction.h"
#include "OwnerKey.h"
#include "Protocol.h"
#include "ScriptedHttpServer.h"
#include "ServerScript.h"
#include "ShellRecorder.h"
#include "SiteSettings.h"
#include "TestCertificates.h"
#include "TlsRelay.h"

namespace {

// Hands the text of the page the preview's browser shows to `shown`, once the engine has it.
void PageText(QWidget& preview, const std::function<void(const QString&)>& shown) {
    using Function = void (*)(QWidget*, const std::function<void(const QString&)>&);
    static const auto pageText = reinterpret_cast<Function>(ModuleFunction(
        {QStringLiteral(PAGE_TEXT_MODULE)}, "QuillspotTestPageText", "no page text: "));
    pageText(preview.findChild<QWidget*>("WebBrowser1"), shown);
}

// Opens the preview of the highlighted row and, every `intervalMs`, lets `look` see it; the
// preview is closed once `look` says it has seen enough. A preview still open at the deadline
// fails the test and is closed: false then.
bool Preview(const QTableView& view, const SiteSettings& settings, int intervalMs,
             const std::function<bool(QWidget& preview)>& look) {
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* preview = QApplication::activeModalWidget();
        if (preview && look(*preview)) preview->findChild<QPushButton*>("btnOk")->click();
    });
    poll.start(intervalMs);
    // The web engine's first start in a test program takes seconds, and many more under the
    // sanitizers on a busy machine.
    ModalDeadline deadline(30000);
    MessageRecorder messages;
    ShellRecorder shell;
    PreviewAd(view, settings.webserver, messages, shell, nullptr);
    return !deadline.Passed();
}

// The preview loads the display script's page for the highlighted ad in the real web engine,
// once, and needs a highlighted row.
TEST(Preview, LoadsTheHighlightedAdsPageFromTheSite) {
    ScriptedHttpServer server;
    server.PushBody("<html><head><title>Ad twelve</title></head><body>ad</body></html>");
    SiteSettings settings;
    settings.webserver = server.Url();
    AdListModel list;
    QTableView view;
    SetUpAdListView(view, list);
    FillAdList(list, "\"12\",\"T\",\"S\",\"U\",\"X\",\"P\",\"0\",\"0\",\"1\"^OK");
    MessageRecorder messages;
    ShellRecorder shell;
    PreviewAd(view, settings.webserver, messages, shell, nullptr);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "You need to select first a Picture Ad.");

    view.setCurrentIndex(list.index(0, 0));
    QString address, title;
    QRect placed;
    Preview(view, settings, 50, [&](QWidget& preview) {
        placed = preview.frameGeometry();
        address = preview.findChild<QLineEdit*>("edtAddress")->text();
        title = preview.findChild<QWidget*>("WebBrowser1")->property("title").toString();
        return title == "Ad twelve";
    });
    EXPECT_EQ(address.toStdString(), server.Url() + "/qlspshow.php?ad_id=12");
    EXPECT_EQ(title, "Ad twelve");
    // In the middle of the screen, give or take the frame's margins.
    const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((placed.center() - middle).manhattanLength(), 12) << placed.x() << "," << placed.y();
    // Once: every load of the display script may count as an impression. (The engine may also
    // ask for the site's icon.)
    std::vector<std::string> pages;
    for (const auto& request : server.Requests())
        if (request.requestLine.find("/favicon.ico") == std::string::npos)
            pages.push_back(request.requestLine);
    EXPECT_EQ(pages, std::vector<std::string>{"GET /qlspshow.php?ad_id=12 HTTP/1.1"});
}

// A site URL the browser must not open shows why instead of a blank page, and loads nothing.
TEST(Preview, ARefusedAddressShowsWhy) {
    AdListModel list;
    QTableView view;
    SetUpAdListView(view, list);
    FillAdList(list, "\"3\",\"T\",\"S\",\"U\",\"X\",\"P\",\"0\",\"0\",\"1\"^OK");
    view.setCurrentIndex(list.index(0, 0));
    for (const std::string webserver : {"", "file:///etc", "ftp://127.0.0.1"}) {
        SiteSettings settings;
        settings.webserver = webserver;
        QString text;
        const bool closed = Preview(view, settings, 50, [&](QWidget& preview) {
            PageText(preview, [&](const QString& shown) {
                if (!shown.isEmpty()) text = shown;
            });
            return text.contains("cannot be previewed");
        });
        ASSERT_TRUE(closed) << webserver;  // each address would wait out the deadline again
        EXPECT_TRUE(text.contains(QString::fromStdString(webserver + "/qlspshow.php?ad_id=3")))
            << text.toStdString();
    }
}

// The web engine knows nothing of the test's authority, which the program trusts only when
// SSL_CERT_FILE names it: the preview opens the https site then, and otherwise shows why, and
// the site never gets the page's request.
TEST(Preview, OpensTheHttpsSitesTheProgramTrusts) {
    const TestCertificates certificates;
    ScriptedHttpServer backend;
    AdListModel list;
    QTableView view;
    SetUpAdListView(view, list);
    FillAdList(list, "\"5\",\"T\",\"S\",\"U\",\"X\",\"P\",\"0\",\"0\",\"1\"^OK");
    view.setCurrentIndex(list.index(0, 0));
    // The engine accepts a certificate it was once told to accept for the rest of the run
    // without asking again: the refusals come first.
    const struct {
        const char* what;
        bool trusted;
        const CertificateFiles& served;
        const char* shown;
    } cases[] = {
        {"no store names the authority", false, certificates.Site(),
         "The site's certificate is not trusted."},
        {"another host's certificate", true, certificates.OtherHost(),
         "The site's certificate does not name the host."},
        {"SSL_CERT_FILE names the authority", true, certificates.Site(), "Ad five"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        unsetenv("SSL_CERT_FILE");
        if (c.trusted) setenv("SSL_CERT_FILE", certificates.AuthorityFile().c_str(), 1);
        const TlsRelay relay(c.served, backend.Port());
        backend.PushBody("<html><body>Ad five</body></html>");
        const size_t before = backend.RequestCount();
        SiteSettings settings;
        settings.webserver = relay.Url();
        QString text;
        const bool closed = Preview(view, settings, 100, [&](QWidget& preview) {
            PageText(preview, [&](const QString& shown) {
                if (!shown.isEmpty()) text = shown;
            });
            return text.contains(c.shown);
        });
        ASSERT_TRUE(closed) << text.toStdString();  // each case would wait out the deadline
        const std::string page = relay.Url("/qlspshow.php?ad_id=5");
        EXPECT_EQ(text.contains(QString::fromStdString(page)), c.shown != std::string("Ad five"))
            << text.toStdString();
        size_t pages = 0;
        const auto requests = backend.Requests();
        for (size_t i = before; i < requests.size(); ++i)
            pages += requests[i].requestLine.find("/qlspshow.php") != std::string::npos;
        EXPECT_EQ(pages, c.trusted && &c.served == &certificates.Site() ? 1u : 0u);
    }
    unsetenv("SSL_CERT_FILE");
}

// The owner's new ad, previewed from the reference scripts over a real database: the web
// engine shows it as the site's pages will.
TEST(Preview, ShowsTheAdAsTheSiteRendersIt) {
    AdSite site(Database::SQLite);
    SiteSettings settings;
    settings.actionsscript = protocol::kActionsScript;
    settings.adswidth = "300px";
    site.Configure(settings);
    settings.ownerkey = NewOwnerKey();
    site.Upload(ServerSettingsScript(settings));
    HttpClient client;
    AdService service(client, SiteAccessOf(settings));
    ASSERT_EQ(service.AddAd({"", "Caf\xC3\xA9 & \"Tea\"", "Open late", "http://example.com/",
                             "Two for one", "cup.svg", "0", "0", "1"}),
              AdService::kDone);
    AdListModel list;
    QTableView view;
    SetUpAdListView(view, list);
    ASSERT_TRUE(service.LoadAdList(list));
    view.setCurrentIndex(list.index(0, 0));

    QString text;
    Preview(view, settings, 100, [&](QWidget& preview) {
        // A page closed with a request pending answers it with an empty text.
        PageText(preview, [&](const QString& shown) {
            if (!shown.isEmpty()) text = shown;
        });
        return text.contains("Two for one");
    });
    EXPECT_TRUE(text.contains(QString::fromUtf8("Caf\xC3\xA9 & \"Tea\"\nOpen late\nTwo for one")))
        << text.toStdString();
}

}  // namespace
