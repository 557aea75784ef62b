#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// `text`, repeated `times` times, as one gzip stream (RFC 1952), the way a server that
// compresses its replies sends them. The repeats are fed piece by piece, so a stream that
// inflates to gigabytes is made without ever holding them.
std::string Gzipped(std::string_view text, size_t times = 1);
