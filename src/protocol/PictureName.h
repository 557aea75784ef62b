#pragma once

#include <string>
#include <string_view>

namespace protocol {

// Whether the scripts store a picture under `name`: letters, digits, "_" and "-", then one
// extension of kPictureExtensions and no other dot, kMaxPictureNameLength bytes at the most.
// A second extension ("x.php.png") could make a web server run the file as a script.
bool IsPictureName(std::string_view name);

// That rule as the owner reads it.
std::string PictureNameRule();

}  // namespace protocol
