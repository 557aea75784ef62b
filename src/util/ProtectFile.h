#pragma once

#include <cstdint>
#include <string>

// Every protected file is a container under this one pass phrase, built into the program.
inline constexpr char kProtectPassPhrase[] = "pedvorunla";
inline constexpr std::int32_t kProtectBufferSize = 262144;

// A container's plain bytes, decrypted in memory, and whether they are authentic.
struct PlainText {
    std::string bytes;
    // Both the pass phrase and the authentication code matched.
    bool authentic = false;
};

// The plain text of the container at `path`, never written to disk. A file made with another
// pass phrase, or too short to be a container, gives no bytes; one whose authentication code
// does not match gives its decrypted bytes all the same, not authentic. Throws "Cannot open
// file ..." or "Cannot read file ..." when the file cannot be read.
PlainText DecryptProtectedFile(const std::string& path);
