#include "SiteTrust.h"

#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <climits>
#include <memory>

namespace {

// The least security level, in OpenSSL's terms, that a certificate's keys and signatures must
// meet: the one Debian's OpenSSL gives every TLS client, libcurl's included (its configuration
// with OpenSSL 3.0, the built-in default from 3.2 on). SHA-1 signatures and RSA keys under
// 2048 bits fall below it.
constexpr int kSecurityLevel = 2;

struct FreeCertificate {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct FreeStack {
    void operator()(STACK_OF(X509) * stack) const { sk_X509_pop_free(stack, X509_free); }
};
struct FreeStore {
    void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
struct FreeContext {
    void operator()(X509_STORE_CTX* context) const { X509_STORE_CTX_free(context); }
};
using Certificate = std::unique_ptr<X509, FreeCertificate>;

// One DER certificate, all of its bytes; null when they are anything else.
Certificate FromDer(const std::string& der) {
    if (der.empty() || der.size() > LONG_MAX) return nullptr;
    const auto* start = reinterpret_cast<const unsigned char*>(der.data());
    const unsigned char* end = start;
    Certificate certificate(d2i_X509(nullptr, &end, static_cast<long>(der.size())));
    if (end != start + der.size()) return nullptr;
    return certificate;
}

// The host as OpenSSL checks it: an IP address against the certificate's addresses, a name
// against its names, a wildcard only as a whole leftmost label (as libcurl matches them).
bool SetHost(X509_VERIFY_PARAM* param, const std::string& host) {
    if (host.empty()) return false;
    if (X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1) return true;
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    return X509_VERIFY_PARAM_set1_host(param, host.data(), host.size()) == 1;
}

SiteTrust Verify(const std::vector<std::string>& chain, const std::string& host) {
    if (chain.empty()) return SiteTrust::Untrusted;
    const Certificate site = FromDer(chain.front());
    const std::unique_ptr<STACK_OF(X509), FreeStack> intermediates(sk_X509_new_null());
    const std::unique_ptr<X509_STORE, FreeStore> store(X509_STORE_new());
    const std::unique_ptr<X509_STORE_CTX, FreeContext> context(X509_STORE_CTX_new());
    if (!site || !intermediates || !store || !context ||
        X509_STORE_set_default_paths(store.get()) != 1)
        return SiteTrust::Untrusted;
    for (size_t i = 1; i < chain.size(); ++i) {
        Certificate intermediate = FromDer(chain[i]);
        if (!intermediate || sk_X509_push(intermediates.get(), intermediate.get()) <= 0)
            return SiteTrust::Untrusted;
        intermediate.release();  // the stack owns it now
    }
    if (X509_STORE_CTX_init(context.get(), store.get(), site.get(), intermediates.get()) != 1 ||
        X509_STORE_CTX_set_default(context.get(), "ssl_server") != 1)
        return SiteTrust::Untrusted;
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(context.get());
    // libcurl lets any certificate of the store end a chain, not only a self-signed root.
    X509_VERIFY_PARAM_set_flags(param, X509_V_FLAG_PARTIAL_CHAIN);
    X509_VERIFY_PARAM_set_auth_level(param, kSecurityLevel);
    if (!SetHost(param, host)) return SiteTrust::Untrusted;
    if (X509_verify_cert(context.get()) == 1) return SiteTrust::Trusted;
    switch (X509_STORE_CTX_get_error(context.get())) {
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH:
            return SiteTrust::NamesAnotherHost;
        default:
            return SiteTrust::Untrusted;
    }
}

}  // namespace

SiteTrust VerifySiteCertificate(const std::vector<std::string>& chain, const std::string& host) {
    const SiteTrust trust = Verify(chain, host);
    // A missing store file or a bad certificate leaves its reasons in this thread's queue,
    // where the program's next use of OpenSSL would find them.
    ERR_clear_error();
    return trust;
}
