// The program's own check of a site's certificates, which the preview applies where the web
// engine does not know the authority: each store the program's client reads, and what it
// refuses.
#include <gtest/gtest.h>
#include <openssl/err.h>

#include <QSslCertificate>
#include <cstdlib>
#include <memory>

#include "SiteTrust.h"
#include "TestCertificates.h"

namespace {

// Where the test authority is to be found: the file SSL_CERT_FILE names, the hashed folder
// SSL_CERT_DIR names, or nowhere, the system's own store lacking it.
enum class Store { File, Folder, System };

void Trust(const TestCertificates& certificates, Store store) {
    unsetenv("SSL_CERT_FILE");
    unsetenv("SSL_CERT_DIR");
    if (store == Store::File) setenv("SSL_CERT_FILE", certificates.AuthorityFile().c_str(), 1);
    if (store == Store::Folder) setenv("SSL_CERT_DIR", certificates.AuthorityFolder().c_str(), 1);
}

// The certificates of a PEM file as DER, in the file's order, as the web engine hands them.
std::vector<std::string> Chain(const CertificateFiles& files) {
    std::vector<std::string> chain;
    for (const QSslCertificate& certificate :
         QSslCertificate::fromPath(QString::fromStdString(files.certificate)))
        chain.push_back(certificate.toDer().toStdString());
    return chain;
}

TEST(SiteTrust, TrustsWhatTheProgramsClientTrusts) {
    const TestCertificates certificates;
    const std::vector<std::string> site = Chain(certificates.Site());
    const std::vector<std::string> chained = Chain(certificates.Chained());
    ASSERT_EQ(site.size(), 1u);
    ASSERT_EQ(chained.size(), 2u);
    std::string cut = site[0];
    cut.pop_back();
    const struct {
        const char* what;
        Store store;
        std::vector<std::string> chain;
        std::string host;
        SiteTrust trust;
    } cases[] = {
        {"the store SSL_CERT_FILE names", Store::File, site, "127.0.0.1", SiteTrust::Trusted},
        {"the store SSL_CERT_DIR names", Store::Folder, site, "localhost", SiteTrust::Trusted},
        {"the system's store", Store::System, site, "127.0.0.1", SiteTrust::Untrusted},
        {"an intermediate the site sends", Store::File, chained, "localhost", SiteTrust::Trusted},
        {"no intermediate", Store::File, {chained[0]}, "localhost", SiteTrust::Untrusted},
        {"another host's certificate", Store::File, Chain(certificates.OtherHost()), "127.0.0.1",
         SiteTrust::NamesAnotherHost},
        {"another name", Store::File, site, "example.com", SiteTrust::NamesAnotherHost},
        {"another address", Store::File, site, "127.0.0.2", SiteTrust::NamesAnotherHost},
        {"no host", Store::File, site, "", SiteTrust::Untrusted},
        {"a host with a NUL", Store::File, site, std::string("localhost\0.evil", 15),
         SiteTrust::Untrusted},
        {"a self-signed certificate", Store::File, Chain(certificates.SelfSigned()), "127.0.0.1",
         SiteTrust::Untrusted},
        {"an expired certificate", Store::File, Chain(certificates.Expired()), "127.0.0.1",
         SiteTrust::Untrusted},
        {"no certificate", Store::File, {}, "127.0.0.1", SiteTrust::Untrusted},
        {"a cut certificate", Store::File, {cut}, "127.0.0.1", SiteTrust::Untrusted},
        {"bytes after the certificate",
         Store::File,
         {site[0] + "x"},
         "127.0.0.1",
         SiteTrust::Untrusted},
        {"a broken intermediate",
         Store::File,
         {chained[0], "x"},
         "localhost",
         SiteTrust::Untrusted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Trust(certificates, c.store);
        EXPECT_EQ(VerifySiteCertificate(c.chain, c.host), c.trust);
        // The program's next use of OpenSSL must not find this check's failures.
        EXPECT_EQ(ERR_peek_error(), 0u);
    }
    Trust(certificates, Store::System);
}

}  // namespace
