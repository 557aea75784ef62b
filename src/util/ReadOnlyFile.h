#pragma once

#include <cstdint>
#include <string>

// Opens the file at `path` (in the system code page, as every path here) for reading as raw
// bytes, kept from the programs this one starts; the descriptor, or -1 with errno set. One
// file per platform.
int OpenReadOnly(const std::string& path);

// The size in bytes of the file open as `fd`, 64 bits on every platform; -1 with errno set
// when it cannot be read, and with EISDIR when `fd` is a folder.
std::int64_t OpenFileSize(int fd);
