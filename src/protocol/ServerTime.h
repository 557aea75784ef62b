#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The server's clock, in seconds since 1970, from the header protocol::kServerTimeHeader of
// its refusal of a stale signature, "t=S,v1=M": S when M is the HMAC-SHA256 under the bytes of
// `ownerKey` of "qlsp-time-v1" LF S LF N in lowercase hex, N the `nonce` of the refused post.
// nullopt for anything else, a time vouched for another post included. `ownerKey` must pass
// IsOwnerKey.
std::optional<std::int64_t> VouchedServerTime(const std::string& ownerKey, const std::string& nonce,
                                              const std::string& header);
