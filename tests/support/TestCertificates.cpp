/*
 * Builds a set of test certificates in a temporary folder by running the openssl command with a
 * configuration written there first. The constructor makes a self-signed authority. Signed by it
 * are a site, an other-host, an expired and an intermediate certificate. There are also a
 * self-signed site certificate and a chained one whose file holds the intermediate after the leaf.
 * Last, it fills a hashed folder holding the authority. Each step throws on failure, so a test
 * never gets a half-built set.
 */
#include "TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <stdexcept>

namespace {

// Every section the certificates use, so that nothing depends on the machine's openssl.cnf.
constexpr const char* kConfig = R"([req]
distinguished_name = name
prompt = no
[name]
CN = unused
[authority]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[site]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectKeyIdentifier = hash
subjectAltName = IP:127.0.0.1, DNS:localhost
[other]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectKeyIdentifier = hash
subjectAltName = DNS:other.example
[ca]
default_ca = past
[past]
database = index.txt
new_certs_dir = .
default_md = sha256
policy = anything
rand_serial = yes
[anything]
commonName = supplied
)";

// Runs the openssl command in `folder`.
void Openssl(const QStringList& arguments, const QString& folder = {}) {
    // Merges stderr into stdout, so the thrown message carries openssl's own output; the 30-second
    // wait bounds a hung command.
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start("openssl", arguments);
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0)
        throw std::runtime_error("openssl " + arguments.join(' ').toStdString() +
                                 " failed: " + openssl.errorString().toStdString() + " " +
                                 openssl.readAll().toStdString());
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TestCertificates::TestCertificates() {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder for the certificates");
    QFile config(Q(Path("openssl.cnf")));
    if (!config.open(QIODevice::WriteOnly) || config.write(kConfig) < 0)
        throw std::runtime_error("cannot write " + Path("openssl.cnf"));
    config.close();

    // Made first and with no issuer, because every other certificate except the self-signed one is
    // signed by it or by the intermediate it signs.
    const CertificateFiles authority = Make("authority", "authority", nullptr);
    authorityFile_ = authority.certificate;
    site_ = Make("site", "site", &authority);
    otherHost_ = Make("other", "other", &authority);
    // Uses the site's extensions, so it is signed by its own key rather than the authority's.
    selfSigned_ = Make("self", "site", nullptr);
    intermediate_ = Make("intermediate", "authority", &authority);
    chained_ = Make("chained", "site", &intermediate_);
    Append(intermediate_.certificate, chained_.certificate);
    expired_ = MakeExpired(authority);

    authorityFolder_ = Path("store");
    if (!QDir().mkpath(Q(authorityFolder_)) ||
        !QFile::copy(Q(authorityFile_), Q(authorityFolder_ + "/authority.pem")))
        throw std::runtime_error("cannot fill " + authorityFolder_);
    // openssl rehash adds the hash-named links that a lookup by folder needs; the copied file
    // alone would not be found.
    Openssl({"rehash", Q(authorityFolder_)});
}

std::string TestCertificates::Path(const char* name) const {
    return dir_.filePath(name).toStdString();
}

// P-256 keys: a test makes seven of them, and RSA keys take far longer to make.
CertificateFiles TestCertificates::Make(const char* name, const char* extensions,
                                        const CertificateFiles* issuer) const {
    const std::string base = Path(name);
    CertificateFiles files{base + ".pem", base + ".key"};
    QStringList arguments = {"req",
                             "-x509",
                             "-config",
                             Q(Path("openssl.cnf")),
                             "-extensions",
                             extensions,
                             "-newkey",
                             "ec",
                             "-pkeyopt",
                             "ec_paramgen_curve:prime256v1",
                             "-noenc",
                             "-days",
                             "2",
                             "-subj",
                             QString("/CN=Quillspot test %1").arg(name),
                             "-keyout",
                             Q(files.key),
                             "-out",
                             Q(files.certificate)};
    if (issuer) arguments += {"-CA", Q(issuer->certificate), "-CAkey", Q(issuer->key)};
    Openssl(arguments);
    return files;
}

// `openssl req` dates a certificate from now on; `openssl ca` takes any dates, with a
// database of what it signed, kept in the temporary folder.
CertificateFiles TestCertificates::MakeExpired(const CertificateFiles& authority) const {
    const std::string base = Path("expired");
    CertificateFiles files{base + ".pem", base + ".key"};
    // openssl ca needs its database file to exist; an empty one records nothing signed yet, and
    // rand_serial spares it a serial file.
    QFile database(Q(Path("index.txt")));
    if (!database.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write index.txt");
    database.close();
    Openssl({"req", "-new", "-config", Q(Path("openssl.cnf")), "-newkey", "ec", "-pkeyopt",
             "ec_paramgen_curve:prime256v1", "-noenc", "-subj", "/CN=Quillspot test expired",
             "-keyout", Q(files.key), "-out", Q(base + ".csr")});
    // Runs in the temporary folder because the config names index.txt and new_certs_dir
    // relatively; both fixed dates lie in the past.
    Openssl({"ca", "-batch", "-config", Q(Path("openssl.cnf")), "-extensions", "site", "-notext",
             "-startdate", "20200101000000Z", "-enddate", "20200102000000Z", "-cert",
             Q(authority.certificate), "-keyfile", Q(authority.key), "-in", Q(base + ".csr"),
             "-out", Q(files.certificate)},
            dir_.path());
    return files;
}

// Adds the certificates of `from` to the end of `to`, as a site sends its intermediates.
void TestCertificates::Append(const std::string& from, const std::string& to) {
    // Opening the target in Append mode keeps its own certificate first, so the file reads leaf,
    // then intermediate.
    QFile source(Q(from));
    QFile target(Q(to));
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::Append) ||
        target.write(source.readAll()) < 0)
        throw std::runtime_error("cannot append " + from + " to " + to);
}
