// The scripts' answer to the server check, read and told in the owner's words: every part of
// the list gets a line, whatever the server sent.
#include <cstdlib>

#include "CheckParts.h"
#include "FuzzInput.h"
#include "ScriptFindings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<ServerCheckReply> read = ReadServerCheckReply(Bytes(data, size));
    if (!read) return 0;
    for (const auto& [name, value] : read->parts)
        if (name.empty() || value.size() > 200) std::abort();
    CheckParts parts;
    ReadFindings(parts, *read, 1'800'000'000);
    const std::vector<CheckLine> lines = parts.Lines();
    if (lines.size() != static_cast<std::size_t>(Part::kCount)) std::abort();
    for (const CheckLine& line : lines)
        if (line.subject.empty()) std::abort();
    return 0;
}
