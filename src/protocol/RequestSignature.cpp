/*
 * Signs posts to the actions script: OwnerMac turns the hex owner key back into bytes and takes
 * the HMAC-SHA256 of a message, and SignatureHeader builds that message from the context, time,
 * nonce and body, joined by line feeds, and puts the MAC into the header line.
 */
#include "RequestSignature.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "OwnerKey.h"
#include "Protocol.h"

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    // Any character outside 0-9 and a-f is read as an uppercase hex digit; the key is expected to
    // pass IsOwnerKey.
    return c - 'A' + 10;
}

// The key is keyed by its bytes, not by its hex text.
std::vector<unsigned char> KeyBytes(const std::string& hex) {
    std::vector<unsigned char> bytes(hex.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(HexDigit(hex[2 * i]) << 4 | HexDigit(hex[2 * i + 1]));
    return bytes;
}

}  // namespace

std::string OwnerMac(const std::string& ownerKey, const std::string& message) {
    const std::vector<unsigned char> key = KeyBytes(ownerKey);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &length))
        throw std::runtime_error("The request could not be signed");
    return LowerHex(mac, length);
}

std::string SignatureHeader(const std::string& ownerKey, std::int64_t unixSeconds,
                            const std::string& nonce, const std::string& body) {
    // The time and nonce appear both in clear text and under the MAC, so the server can rebuild
    // the signed message from the header and the body it received.
    return std::string(protocol::kSignatureHeader) + ": t=" + std::to_string(unixSeconds) +
           ",n=" + nonce + ",v1=" +
           OwnerMac(ownerKey, std::string(protocol::kSignatureContext) + "\n" +
                                  std::to_string(unixSeconds) + "\n" + nonce + "\n" + body);
}
