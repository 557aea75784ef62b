// The fetched record that the ad editor opens, cut into its fields.
#include "FetchedAd.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReadFetchedAd(Bytes(data, size));
    return 0;
}
