#pragma once

#include <QTemporaryDir>
#include <string>

// A key and its certificate, as PEM files.
struct CertificateFiles {
    std::string certificate;
    std::string key;
};

// A certificate authority of the test's own, made with the openssl command in a temporary
// folder that lives as long as the object, and the site certificates a test serves: one it
// signed for 127.0.0.1 and localhost, one it signed for another host only, one for
// 127.0.0.1 and localhost that signed itself, one it signed for them that expired in 2020,
// and one for them signed by an intermediate authority that it signed, whose file holds
// the intermediate's certificate after the site's, as a site sends them. Throws when openssl
// fails.
class TestCertificates {
  public:
    TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    // The authority's certificate, as SSL_CERT_FILE names a store.
    const std::string& AuthorityFile() const { return authorityFile_; }
    // A folder holding it under its hash name, as SSL_CERT_DIR names a store.
    const std::string& AuthorityFolder() const { return authorityFolder_; }

    const CertificateFiles& Site() const { return site_; }
    const CertificateFiles& OtherHost() const { return otherHost_; }
    const CertificateFiles& SelfSigned() const { return selfSigned_; }
    const CertificateFiles& Expired() const { return expired_; }
    const CertificateFiles& Chained() const { return chained_; }

  private:
    std::string Path(const char* name) const;
    // Signed by `issuer`, or by itself when null.
    CertificateFiles Make(const char* name, const char* extensions,
                          const CertificateFiles* issuer) const;
    CertificateFiles MakeExpired(const CertificateFiles& authority) const;
    static void Append(const std::string& from, const std::string& to);

    QTemporaryDir dir_;
    std::string authorityFile_;
    std::string authorityFolder_;
    CertificateFiles site_;
    CertificateFiles otherHost_;
    CertificateFiles selfSigned_;
    CertificateFiles expired_;
    CertificateFiles intermediate_;
    CertificateFiles chained_;
};
