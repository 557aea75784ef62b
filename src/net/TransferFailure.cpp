/*
 * Looks up a reply header by name, comparing ASCII letters without regard to case.
 */
#include "TransferFailure.h"

#include <algorithm>

#include "Ascii.h"

namespace {

bool SameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

}  // namespace

std::optional<std::string> HttpFailure::Header(std::string_view name) const {
    const std::string* found = nullptr;
    for (const auto& [header, value] : headers) {
        if (!SameName(header, name)) continue;
        // A second match means the header came twice, so neither value is returned.
        if (found) return std::nullopt;
        found = &value;
    }
    if (!found) return std::nullopt;
    return *found;
}
