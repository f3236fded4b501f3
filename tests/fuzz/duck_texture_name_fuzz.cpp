// libFuzzer target: replacement file names. Whatever parses must be a valid
// key whose canonical name parses back to the same key; formatting never
// writes past the buffer it is given.
#include <cstdint>
#include <cstring>
#include <string>

#include "features/textures/duck_texture_pack.h"
#include "features/textures/duck_texture_pack_internal.h"
#include "fuzz_util.h"

namespace {

void seeds(const std::filesystem::path& folder) {
    fuzz::write_seed(folder, "p4", fuzz::bytes_of("texupload-P4-00000000000000AB-00000000000000CD-16x16-0-0-64x16-P0-15.png"));
    fuzz::write_seed(folder, "c16", fuzz::bytes_of("texupload-C16-00000000000000AB-32x32-0-0-32x32"));
    fuzz::write_seed(folder, "page", fuzz::bytes_of("texpage-STP8-00000000000000ab-00000000000000cd-128x256-0-0-256x256-P0-255.a.webp"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::seeds_if_asked(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name(reinterpret_cast<const char*>(data), size);
    DuckTextureKey key;
    key.texture_hash = 0x5A5A;
    key.width = 0xA5A5;
    const DuckTextureKey before = key;
    if (!duck_texture_parse_name(name.c_str(), &key)) {
        FUZZ_CHECK(duck_key_equal(key, before));
        return 0;
    }
    FUZZ_CHECK(std::strlen(name.c_str()) <= DUCK_TEXTURE_NAME_MAX);
    FUZZ_CHECK(duck_valid_key(key));
    char canonical[DUCK_TEXTURE_NAME_MAX + 8];
    FUZZ_CHECK(duck_texture_format_name(&key, canonical, sizeof canonical) == 1);
    DuckTextureKey again;
    FUZZ_CHECK(duck_texture_parse_name(canonical, &again) == 1);
    FUZZ_CHECK(duck_key_equal(again, key));
    const std::size_t length = std::strlen(canonical);
    char small[DUCK_TEXTURE_NAME_MAX + 8];
    std::memset(small, 'z', sizeof small);
    FUZZ_CHECK(duck_texture_format_name(&key, small, length) == 0);
    FUZZ_CHECK(small[length] == 'z');
    return 0;
}
