#include "FPreview.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QOpenGLContext>
#include <QPushButton>
#include <QQuickWindow>
#include <QSslCertificate>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <string>
#include <utility>
#include <vector>

#include "DialogLayout.h"
#include "PreviewableUrl.h"
#include "SiteTrust.h"
#include "TransferFailure.h"

// Qt Gui exports this for the web engine; its declaration is in a private header.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

// Chromium trusts the certificate authorities of NSS's store, the program's client those of
// OpenSSL's: the system's store, or the one SSL_CERT_FILE and SSL_CERT_DIR name. Where Chromium
// knows no authority for a site, the program's own check decides, so that the preview opens
// what the program itself talks to, and nothing else. Chromium names only the gravest of a
// certificate's faults, and an unknown authority ranks above a wrong host, dates, a weak key
// or signature and broken name constraints: the program's check covers each of those again.
// Any other fault Chromium names stays refused: the program's check would refuse it as well
// (a known authority's certificate out of date or for another host), or Chromium alone can
// know of it (a revoked certificate, a pinned key).
SiteTrust Judge(const QWebEngineCertificateError& error) {
    switch (error.type()) {
        case QWebEngineCertificateError::CertificateAuthorityInvalid: {
            std::vector<std::string> chain;
            for (const QSslCertificate& certificate : error.certificateChain())
                chain.push_back(certificate.toDer().toStdString());
            // A certificate names an international host in its ASCII form.
            return VerifySiteCertificate(chain, error.url().host(QUrl::FullyEncoded).toStdString());
        }
        case QWebEngineCertificateError::CertificateCommonNameInvalid:
            return SiteTrust::NamesAnotherHost;
        default:
            return SiteTrust::Untrusted;
    }
}

// The program makes no shared GL context at start-up: that alone would load the system's GL
// driver, and on a software-only desktop its compiler, before the first paint. The engine
// asks for that context's format all the same, so it gets one here that is never made
// current and loads nothing, and it draws with Qt Quick's software renderer and Chromium's
// software compositor, which an ad's page does not outgrow. All of it must be set before the
// first page exists.
void UseSoftwareRendering() {
    if (!QOpenGLContext::globalShareContext())
        qt_gl_set_global_share_context(new QOpenGLContext(QCoreApplication::instance()));
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--disable-gpu"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + " --disable-gpu");
}

}  // namespace

TfrmPreview::TfrmPreview(const QString& address, QWidget* parent) : QDialog(parent) {
    setObjectName("frmPreview");
    setWindowTitle("Preview");
    resize(687, 364);
    edtAddress = new QLineEdit(address);
    edtAddress->setObjectName("edtAddress");
    edtAddress->setReadOnly(true);
    // The page is loaded from this box's text, so it must hold the whole address.
    RemoveLengthLimit(*edtAddress);
    WebBrowser1 = new QWebEngineView;
    WebBrowser1->setObjectName("WebBrowser1");
    btnOk = new QPushButton("Ok");
    btnOk->setObjectName("btnOk");
    connect(btnOk, &QPushButton::clicked, this, &TfrmPreview::btnOkClick);
    connect(WebBrowser1->page(), &QWebEnginePage::certificateError, this,
            &TfrmPreview::CertificateError);
    // Queued: the refusal replaces the page only once the engine is done with the failed load.
    connect(WebBrowser1, &QWebEngineView::loadFinished, this, &TfrmPreview::LoadFinished,
            Qt::QueuedConnection);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Address:"));
    top->addWidget(edtAddress, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(WebBrowser1, 1);
    layout->addLayout(CentredButtons({btnOk}));
    CenterOnScreen(*this);
}

void TfrmPreview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    FormShow();
}

// The page is asked for once, when the window shows: every load of the display script may
// count as an impression of the ad.
void TfrmPreview::FormShow() {
    const QUrl url(edtAddress->text(), QUrl::StrictMode);
    if (IsPreviewable(url)) {
        WebBrowser1->load(url);
        return;
    }
    ShowRefusal(kNotPreviewable);
}

// A refused address shows why instead of a blank page or the engine's own error page.
void TfrmPreview::ShowRefusal(const QString& why) {
    WebBrowser1->setHtml("<p>This address cannot be previewed. " + why.toHtmlEscaped() + "</p><p>" +
                         edtAddress->text().toHtmlEscaped() + "</p>");
}

// Decided at once: the check reads the store and verifies a few certificates.
void TfrmPreview::CertificateError(const QWebEngineCertificateError& error) {
    QWebEngineCertificateError answer = error;
    const SiteTrust trust = Judge(error);
    if (trust == SiteTrust::Trusted) {
        answer.acceptCertificate();
        return;
    }
    refusal_ =
        trust == SiteTrust::NamesAnotherHost ? kCertificateNamesAnotherHost : kUntrustedCertificate;
    refusal_ +=
        " The preview trusts the certificates the program trusts: those of the "
        "system's store, or of the one SSL_CERT_FILE and SSL_CERT_DIR name.";
    answer.rejectCertificate();
}

// A refused certificate ends the load with an error; a page that loads after all (a refused
// picture of the page, say) keeps its place.
void TfrmPreview::LoadFinished(bool ok) {
    const QString refusal = std::exchange(refusal_, {});
    if (!ok && !refusal.isEmpty()) ShowRefusal(refusal);
}

void TfrmPreview::btnOkClick() { accept(); }

// The module's entry point: shows the preview of `address` modally.
extern "C" Q_DECL_EXPORT void QuillspotShowPreview(const QString& address, QWidget* parent) {
    // Chromium refuses to run its sandbox for root.
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    UseSoftwareRendering();
    TfrmPreview preview(address, parent);
    preview.exec();
}
