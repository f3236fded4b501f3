// libFuzzer target: the compile command's result lines and the cache's
// library file names. The input is split at its first NUL into the two.
#include <cstdint>
#include <cstring>
#include <string>

#include "features/overlays/overlay_autocompile.h"
#include "features/overlays/overlay_internal.h"
#include "fuzz_util.h"

namespace {

void seeds(const std::filesystem::path& folder) {
    fuzz::write_seed(folder, "result", fuzz::bytes_of(std::string("PSX_SHARD_RESULT ok=3 failed=0 skipped=1 ms=120") +
                                                      '\0' + "0001a000_1234abcd.so"));
    fuzz::write_seed(folder, "long_name", fuzz::bytes_of(std::string("PSX_SHARD_RESULT ok=1 failed=1 skipped=0") +
                                                         '\0' + "0001A000_1234ABCD_00000001.so"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::seeds_if_asked(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string all(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = all.find('\0');
    const std::string line = all.substr(0, nul);
    const std::string name = nul == std::string::npos ? std::string() : all.substr(nul + 1);
    u32 ok = 0, failed = 0, skipped = 0;
    if (autocompile_parse_result_line(line.c_str(), &ok, &failed, &skipped))
        FUZZ_CHECK(line.compare(0, 16, "PSX_SHARD_RESULT") == 0);
    u32 region = 0, crc = 0;
    if (psx_overlay_cache_name_parse(name.c_str(), &region, &crc)) {
        const std::size_t n = std::strlen(name.c_str());
        FUZZ_CHECK(n == 20 || n == 29);
        FUZZ_CHECK(std::strcmp(name.c_str() + n - 3, ".so") == 0);
    }
    return 0;
}
