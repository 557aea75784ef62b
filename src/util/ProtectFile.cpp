#include "ProtectFile.h"

#include <stdexcept>

#include "AesLib.h"
#include "FileStream.h"
#include "MemoryStreams.h"

PlainText DecryptProtectedFile(const std::string& path) {
    FileStream in(path);
    TEncryption engine(kProtectPassPhrase, kProtectBufferSize);
    StringTarget plain;
    // False for a wrong pass phrase (nothing written) and for a bad authentication code
    // (everything written).
    const bool authentic = engine.DecryptStream(in, &plain, in.Size());
    if (!in.Error().empty()) throw std::runtime_error(in.Error());
    return {plain.Bytes(), authentic};
}
