/*
 * Takes the server's clock from a stale-signature refusal only when the owner key vouches for it.
 * VouchedServerTime splits the header into the time digits and the MAC and checks the form of
 * each. It then recomputes the MAC with OwnerMac over the time context, those digits and this
 * post's nonce. It returns the time only when the two MACs match.
 */
#include "ServerTime.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <charconv>
#include <string_view>

#include "Protocol.h"
#include "RequestSignature.h"

namespace {

constexpr std::string_view kTimeMark = "t=";
constexpr std::string_view kMacMark = ",v1=";
constexpr std::size_t kMacDigits = 64;
// As many digits as the scripts take in a signature's time.
constexpr std::size_t kMaxTimeDigits = 18;

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::optional<std::int64_t> VouchedServerTime(const std::string& ownerKey, const std::string& nonce,
                                              const std::string& header) {
    const std::string_view value(header);
    const std::size_t macMark = value.find(kMacMark);
    if (!value.starts_with(kTimeMark) || macMark == std::string_view::npos) return std::nullopt;
    const std::string_view digits = value.substr(kTimeMark.size(), macMark - kTimeMark.size());
    const std::string_view mac = value.substr(macMark + kMacMark.size());
    std::int64_t seconds = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
    // from_chars accepts a leading minus, so a minus is rejected here. A stray field before
    // ",v1=", as in "t=5,n=ab,v1=…", stops end short of the digits' end and fails.
    if (digits.empty() || digits.size() > kMaxTimeDigits || digits.front() == '-' ||
        error != std::errc() || end != digits.data() + digits.size() || mac.size() != kMacDigits ||
        !std::ranges::all_of(mac, IsLowerHex))
        return std::nullopt;
    const std::string expected = OwnerMac(ownerKey, std::string(protocol::kServerTimeContext) +
                                                        "\n" + std::string(digits) + "\n" + nonce);
    // Compared in constant time, so that the reply's timing tells no one how much of a forged
    // MAC was right.
    if (expected.size() != kMacDigits || CRYPTO_memcmp(expected.data(), mac.data(), kMacDigits))
        return std::nullopt;
    return seconds;
}
