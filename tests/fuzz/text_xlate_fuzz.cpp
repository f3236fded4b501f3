// libFuzzer target: a translation table. The input is one file of the
// translations folder, loaded under "en" and under "de"; the loader must
// skip whatever it cannot use, and the reports must stay inside their
// buffer and name only the records loaded.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "features/textures/text_xlate.h"
#include "features/textures/text_xlate_state.h"
#include "fuzz_util.h"

namespace {

void seeds(const std::filesystem::path& folder) {
    fuzz::write_seed(folder, "entries", fuzz::bytes_of("[[entry]]\nsrc_hex = \"48454C4C4F\"\nen = \"Hi\\n\"\n"
                                                       "term = \"ffff\"\nram_addr = 0x80100000\n"
                                                       "[[msg_sep]]\naddr = 0x80100004\n"));
    fuzz::write_seed(folder, "glyph", fuzz::bytes_of("[[glyph_label]]\naddr = 0x80100100\nsrc_hex = \"414243\"\n"
                                                     "de = \"Hallo\"\nwidth = 8\n"));
    fuzz::write_seed(folder, "vram", fuzz::bytes_of("[[vram_patch]]\nx = 1000\ny = 511\nw = 24\nh = 1\n"
                                                    "src_hex = \"00\"\nen_hex = \"0080\"\n"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::seeds_if_asked(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path root = fuzz::work_dir();
    std::filesystem::create_directories(root / "translations");
    const std::filesystem::path file = root / "translations" / "fuzz.toml";
    std::filesystem::remove(file);
    std::filesystem::rename(fuzz::write_file("fuzz.toml", data, size), file);
    for (const char* lang : {"en", "de"}) {
        text_xlate_reset();
        text_xlate_init(root.string().c_str(), lang);
        for (const XlateVramPatch& p : g_xlate.vram_patches) {
            FUZZ_CHECK(p.x >= 0 && p.y >= 0 && p.x + p.w <= 1024 && p.y + p.h <= 512);
            FUZZ_CHECK(p.expect.size() == static_cast<std::size_t>(p.w) * static_cast<std::size_t>(p.h));
            FUZZ_CHECK(p.repl.size() == p.expect.size());
        }
        for (const XlateGlyphLabel& g : g_xlate.glyph_labels) FUZZ_CHECK(g.width >= g.src.size() && !g.src.empty());
        static char buf[512];
        for (const char* sub : {"stats", "glyph", "todo"}) {
            buf[sizeof buf - 1] = 'x';
            const int n = text_xlate_debug_json(sub, buf, sizeof buf - 1);
            FUZZ_CHECK(n >= 0 && buf[sizeof buf - 1] == 'x');
        }
    }
    return 0;
}
