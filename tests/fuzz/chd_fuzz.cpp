// libFuzzer target: CHD images opened and read through libchdr. An input is a list of
// byte patches applied to one of the CHDs chdman made from our test discs (named by
// CORVANE_FUZZ_CHD_TEMPLATES): the header, the track metadata and the hunks take any
// value, so every field our reader bounds before libchdr uses it is reached. The
// compressed hunk map is left as chdman wrote it: libchdr's map decoder has faults of its
// own on crafted maps, outside what the reader can check. Whatever the rest claims,
// reads stay inside the disc the image describes.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "runtime/cdrom/iso_reader.h"

namespace {

struct Template {
    std::vector<std::uint8_t> bytes;
    std::uint64_t map_start = 0, map_end = 0;  // the compressed map, with its 16-byte header
};
std::vector<Template> g_templates;

std::uint64_t be(const std::vector<std::uint8_t>& b, std::size_t at, int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | b[at + static_cast<std::size_t>(i)];
    return v;
}

void load_templates() {
    const char* folder = std::getenv("CORVANE_FUZZ_CHD_TEMPLATES");
    if (!folder) return;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        Template t;
        t.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (t.bytes.size() < 124 || be(t.bytes, 12, 4) != 5) continue;  // chdman writes version 5
        t.map_start = be(t.bytes, 40, 8);
        if (t.map_start + 16 > t.bytes.size()) continue;
        t.map_end = t.map_start + 16 + be(t.bytes, static_cast<std::size_t>(t.map_start), 4);
        g_templates.push_back(std::move(t));
    }
}

void seeds(const std::filesystem::path& folder) {
    // No patch at all, and one patch in each part of the first image.
    fuzz::write_seed(folder, "plain", {0});
    fuzz::write_seed(folder, "header", {0, 0x00, 0x00, 0x38, 0x00});
    fuzz::write_seed(folder, "hunk", {0, 0x00, 0x01, 0x50, 0xFF});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::seeds_if_asked(seeds);
    load_templates();
    if (g_templates.empty()) {
        std::fprintf(stderr, "chd_fuzz: no CHD templates (set CORVANE_FUZZ_CHD_TEMPLATES)\n");
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Template& t = g_templates[data[0] % g_templates.size()];
    std::vector<std::uint8_t> image = t.bytes;
    // Patches of four bytes: a 24-bit big-endian offset and the byte to put there.
    for (std::size_t i = 1; i + 4 <= size; i += 4) {
        const std::uint64_t at = (std::uint64_t(data[i]) << 16 | std::uint64_t(data[i + 1]) << 8 | data[i + 2]) %
                                 image.size();
        if (at >= t.map_start && at < t.map_end) continue;
        image[at] = data[i + 3];
    }
    const std::string path = fuzz::write_file("disc.chd", image).string();
    PS1::ISOReader r;
    if (!r.Open(path)) return 0;
    const std::uint32_t count = r.GetSectorCount();
    FUZZ_CHECK(r.GetHeldSectorCount() <= count);
    std::uint8_t user[PS1::k_sector_user], raw[PS1::k_sector_raw], q[16];
    bool computed = false;
    // The first sectors (where the volume lives), each track's start and the end.
    for (std::uint32_t lba = 0; lba < count && lba < 24; ++lba) {
        r.ReadSector(lba, user);
        r.ReadRawSector(lba, raw);
        r.ReadSubChannelQ(lba, q, &computed);
    }
    for (const PS1::CDTrack& t2 : r.Tracks()) {
        r.ReadSector(t2.start_lba, user);
        r.ReadRawSector(t2.pregap_lba, raw);
    }
    if (count) r.ReadRawSector(count - 1, raw);
    FUZZ_CHECK(!r.ReadSector(count, user));
    r.ListFiles("");
    return 0;
}
