#pragma once

#include <string>

// Opens the file at `path` (in the system code page, as every path here) for reading as raw
// bytes, kept from the programs this one starts; the descriptor, or -1 with errno set. One
// file per platform.
int OpenReadOnly(const std::string& path);
