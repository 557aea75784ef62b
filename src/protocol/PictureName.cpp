/*
 * Decides whether a name is one the scripts store a picture under, and words that same rule for
 * the owner; both take their limits and extensions from Protocol.h.
 */
#include "PictureName.h"

#include <algorithm>

#include "Ascii.h"
#include "Protocol.h"

namespace protocol {

namespace {

bool IsStemByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

bool IsPictureExtension(std::string_view extension) {
    std::string lower(extension);
    // Lowered so that "Logo.PNG" matches the entry "png".
    for (char& c : lower) c = AsciiLower(c);
    return std::ranges::find(kPictureExtensions, lower) != std::end(kPictureExtensions);
}

}  // namespace

bool IsPictureName(std::string_view name) {
    const std::size_t dot = name.find('.');
    // The first dot ends the stem, so in "x.php.png" the extension is "php.png", which matches no
    // entry and is refused.
    if (name.size() > kMaxPictureNameLength || dot == 0 || dot == std::string_view::npos)
        return false;
    for (const char c : name.substr(0, dot))
        if (!IsStemByte(c)) return false;
    return IsPictureExtension(name.substr(dot + 1));
}

std::string PictureNameRule() {
    std::string extensions;
    // Builds ".jpg, .jpeg, .png, .gif, .webp", with a comma only between entries.
    for (const char* extension : kPictureExtensions)
        extensions += std::string(extensions.empty() ? "" : ", ") + "." + extension;
    return "A picture's name may hold only letters, digits, \"_\" and \"-\", then one extension (" +
           extensions + ") and no other dot, " + std::to_string(kMaxPictureNameLength) +
           " characters at the most.";
}

}  // namespace protocol
