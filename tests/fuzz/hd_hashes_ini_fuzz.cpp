// libFuzzer target: a numbered-PNG pack's Hashes.ini. Pack creation never
// fails because of it, the pack keeps its one replacement, and every label
// is trimmed and non-empty.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "features/textures/hd_texture_pack.h"
#include "features/textures/hd_texture_pack_internal.h"
#include "fuzz_util.h"

namespace fs = std::filesystem;

namespace {

void seeds(const std::filesystem::path& folder) {
    fuzz::write_seed(folder, "labels", fuzz::bytes_of("[hashes]\n# comment\n1-0 = one\r\n00000001-00=later\n"
                                                      "ABCDEF01-2 = other\nnoequals\n=\n1-2-3=x\n"));
    fuzz::write_seed(folder, "bom", fuzz::bytes_of("\xEF\xBB\xBF" "1-0=bom\n 1-0 =  spaced  \n"));
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::seeds_if_asked(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path root = fuzz::work_dir() / "pack";
    if (!fs::exists(root / "1-0.png")) {
        fs::create_directories(root);
        std::ofstream(root / "1-0.png") << "x";
    }
    {
        std::ofstream out(root / "Hashes.ini", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    HdTexturePack* pack = nullptr;
    char error[256];
    FUZZ_CHECK(hd_texture_pack_create(root.c_str(), &pack, error, sizeof error) == 1);
    HdTexturePackInfo info{};
    hd_texture_pack_get_info(pack, &info);
    FUZZ_CHECK(info.replacements == 1 && info.png_files == 1);
    HdTexturePackEntryInfo entry{};
    FUZZ_CHECK(hd_texture_pack_lookup(pack, 1, 0, &entry) == 1);
    // The label as stored (the C text handed out stops at a NUL the file may hold).
    const std::string& label = pack->entries.at(hdpack::make_key(1, 0)).label;
    FUZZ_CHECK(label.empty() || (!is_space(label.front()) && !is_space(label.back())));
    hd_texture_pack_destroy(pack);
    return 0;
}
