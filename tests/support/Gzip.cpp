/*
 * Compresses `text` with a single deflate context, feeding each repeat in turn and finishing once,
 * so the output has one gzip header and one trailer.
 */
#include "Gzip.h"

#include <zlib.h>

#include <stdexcept>

std::string Gzipped(std::string_view text, size_t times) {
    z_stream stream{};
    // 15 bits of window, and 16 more for the gzip header and trailer instead of zlib's.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::runtime_error("zlib cannot start");
    std::string out;
    char buffer[16384];
    // Runs deflate into the fixed buffer until a pass leaves room to spare or the stream ends,
    // since a full buffer means zlib may still hold output.
    auto drain = [&](int flush) {
        int result = Z_OK;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            result = deflate(&stream, flush);
            out.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0 && result != Z_STREAM_END);
    };
    for (size_t i = 0; i < times; ++i) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        stream.avail_in = static_cast<uInt>(text.size());
        drain(Z_NO_FLUSH);
    }
    drain(Z_FINISH);
    deflateEnd(&stream);
    return out;
}
