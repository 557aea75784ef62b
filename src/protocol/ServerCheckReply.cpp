/*
 * Reads the scripts' server-check reply into a map from part names to values and answers lookups
 * on it. ReadServerCheckReply accepts the reply only if every line before the closing "OK" is a
 * distinct lowercase name, then "=", then a printable ASCII value of at most 200 bytes. Any other
 * shape rejects the whole reply.
 */
#include "ServerCheckReply.h"

#include <charconv>
#include <string_view>

#include "Ascii.h"
#include "Protocol.h"

namespace {

constexpr std::size_t kMaxValue = 200;

bool IsName(std::string_view name) {
    if (name.empty()) return false;
    for (const char c : name)
        if (!(c >= 'a' && c <= 'z') && c != '_') return false;
    return true;
}

bool IsValue(std::string_view value) {
    if (value.size() > kMaxValue) return false;
    // A carriage return falls below 0x20, so a reply with CRLF line ends is rejected.
    for (const char c : value)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            return false;
    return true;
}

}  // namespace

std::optional<std::string> ServerCheckReply::Part(const std::string& name) const {
    const auto found = parts.find(name);
    if (found == parts.end()) return std::nullopt;
    return found->second;
}

std::optional<long long> ServerCheckReply::Number(const std::string& name) const {
    const std::optional<std::string> value = Part(name);
    if (!value) return std::nullopt;
    long long number = 0;
    const char* end = value->data() + value->size();
    const auto [at, error] = std::from_chars(value->data(), end, number);
    // The whole value must be the number: "12" gives 12, while "12s" gives nullopt.
    if (value->empty() || error != std::errc() || at != end) return std::nullopt;
    return number;
}

std::optional<ServerCheckReply> ReadServerCheckReply(const std::string& reply) {
    std::string_view rest = Trimmed(reply, IsBlankOrControl);
    if (!rest.ends_with(protocol::kOk)) return std::nullopt;
    rest.remove_suffix(std::string_view(protocol::kOk).size());
    ServerCheckReply read;
    // Once the closing "OK" is cut off, each remaining line must end in "\n": "a=OK\nb=3\nOK"
    // yields parts a and b, and "OK" alone yields no parts.
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || !IsName(line.substr(0, equals)) ||
            !IsValue(line.substr(equals + 1)))
            return std::nullopt;
        if (!read.parts.emplace(line.substr(0, equals), line.substr(equals + 1)).second)
            return std::nullopt;
    }
    return read;
}
