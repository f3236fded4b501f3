// libFuzzer target: the upload-tracking blob ("HDT1") and the residency
// blob ("PHDR") around it. Check and load agree; a refused blob leaves the
// tracking as it was; an accepted one saves back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "features/textures/hd_texture_pack.h"
#include "features/textures/hd_texture_pack_internal.h"
#include "features/textures/hd_textures.h"
#include "fuzz_util.h"

namespace {

std::vector<std::uint8_t> saved(const HdTexturePack* pack) {
    std::uint8_t* blob = nullptr;
    std::size_t size = 0;
    if (!hd_texture_pack_tracking_state_save(pack, &blob, &size)) return {};
    std::vector<std::uint8_t> out(blob, blob + size);
    std::free(blob);
    return out;
}

void seeds(const std::filesystem::path& folder) {
    HdTexturePack pack;
    std::vector<std::uint16_t> words(64 * 8, 7);
    hd_texture_pack_track_upload(&pack, 1000, 10, 64, 8, words.data(), words.size(), nullptr);
    hd_texture_pack_track_upload(&pack, 1010, 12, 4, 4, words.data(), words.size(), nullptr);
    fuzz::write_seed(folder, "two_uploads", saved(&pack));
    fuzz::write_seed(folder, "empty", saved(nullptr));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::seeds_if_asked(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static HdTexturePack pack;
    if (hd_texture_pack_tracking_upload_count(&pack) == 0) {
        std::vector<std::uint16_t> words(16, 3);
        hd_texture_pack_track_upload(&pack, 5, 5, 4, 4, words.data(), words.size(), nullptr);
    }
    const std::vector<std::uint8_t> before = saved(&pack);
    const int checked = hd_texture_pack_tracking_state_check(data, size);
    const int loaded = hd_texture_pack_tracking_state_load(&pack, data, size);
    FUZZ_CHECK(checked == loaded);
    if (!loaded) {
        FUZZ_CHECK(saved(&pack) == before);
    } else {
        const std::vector<std::uint8_t> after = saved(&pack);
        // A blob the tracking can save again comes back byte for byte.
        FUZZ_CHECK(after.empty() || (after.size() == size && std::memcmp(after.data(), data, size) == 0));
        for (const hdpack::Upload& u : pack.uploads) FUZZ_CHECK(!u.fragments.empty() && u.bounds.width > 0);
    }
    // The residency blob refuses anything without a session, whatever its bytes.
    FUZZ_CHECK(gpu_hd_textures_residency_load(data, size) == 0);
    return 0;
}
