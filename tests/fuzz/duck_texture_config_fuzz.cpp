// libFuzzer target: a texture pack's config.yaml. Pack creation never
// fails because of it; options stay inside their limits and every alias
// entered names a file inside the replacements folder.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "features/textures/duck_texture_pack.h"
#include "features/textures/duck_texture_pack_internal.h"
#include "fuzz_util.h"

namespace fs = std::filesystem;

namespace {

void seeds(const std::filesystem::path& folder) {
    fuzz::write_seed(folder, "options", fuzz::bytes_of("MaxVRAMWriteSplits: 3\nDumpTexturePages: 'on'\n"
                                                       "MaxHashCacheEntries: 100000 # big\nReducePaletteRange: no\n"));
    fuzz::write_seed(folder, "aliases", fuzz::bytes_of("Aliases:\n  texupload-C16-0000000000000001-8x8-0-0-8x8: a.png\n"
                                                       "  texupload-C16-0000000000000002-8x8-0-0-8x8: |\n      a.png\n"
                                                       "  texupload-C16-0000000000000003-8x8-0-0-8x8: ../a.png\n"
                                                       "DumpC16Textures: true\n"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::seeds_if_asked(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path root = fuzz::work_dir() / "pack";
    const fs::path replacements = root / "replacements";
    if (!fs::exists(replacements / "a.png")) {
        fs::create_directories(replacements);
        std::ofstream(replacements / "a.png") << "x";
        std::ofstream(root / "a.png") << "x";
    }
    {
        std::ofstream out(root / "config.yaml", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    DuckTexturePack* pack = nullptr;
    char error[256];
    FUZZ_CHECK(duck_texture_pack_create(root.c_str(), &pack, error, sizeof error) == 1);
    FUZZ_CHECK(pack->rect_hash_limit <= 4096);
    FUZZ_CHECK(pack->capture_budget <= DUCK_DEFAULT_BUDGET);
    FUZZ_CHECK(pack->worker.decode_budget <= DUCK_DEFAULT_BUDGET);
    FUZZ_CHECK(pack->notes.size() < 2047 + 4096);
    const std::string inside = replacements.string() + "/";
    for (const DuckEntry& entry : pack->entries) {
        FUZZ_CHECK(entry.path.compare(0, inside.size(), inside) == 0);
        FUZZ_CHECK(fs::weakly_canonical(entry.path) == replacements / "a.png");
    }
    duck_texture_pack_destroy(pack);
    return 0;
}
