// libFuzzer target: CHD images opened and read through libchdr. An input is a list of
// byte patches applied to one of the CHDs chdman made from our test discs (named by
// CORVANE_FUZZ_CHD_TEMPLATES): the track metadata and the data hunks take any value, so
// the metadata parsing and the checks of each hunk's block before libchdr decodes it are
// reached. Left as chdman wrote them: the header (its bounds have a test of their own),
// the compressed hunk map and the FLAC-coded audio hunks, whose decoders in libchdr
// trust crafted lengths (a heap overflow in the map's Huffman tables, writes past the
// FLAC output when the hunk size or the stream disagree), beyond what the reader can
// check. Whatever the rest claims, reads stay inside the disc the image describes.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <libchdr/chd.h>

#include "fuzz_util.h"
#include "runtime/cdrom/iso_reader.h"

namespace {

struct Range {
    std::uint64_t start, end;
};

struct Template {
    std::vector<std::uint8_t> bytes;
    std::vector<Range> fixed;  // the header, the compressed map and the audio hunks
    bool is_fixed(std::uint64_t at) const {
        for (const Range& r : fixed)
            if (at >= r.start && at < r.end) return true;
        return false;
    }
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
        const std::uint64_t map = be(t.bytes, 40, 8);
        if (map + 16 > t.bytes.size()) continue;
        t.fixed.push_back({0, be(t.bytes, 8, 4)});  // the header
        t.fixed.push_back({map, map + 16 + be(t.bytes, static_cast<std::size_t>(map), 4)});
        chd_file* chd = nullptr;
        if (chd_open(entry.path().c_str(), CHD_OPEN_READ, nullptr, &chd) != CHDERR_NONE) continue;
        const chd_header* h = chd_get_header(chd);
        for (std::uint32_t i = 0; h->mapentrybytes == 12 && i < h->hunkcount; ++i) {
            const std::uint8_t* e = h->rawmap + 12ull * i;
            if (e[0] > 3 || h->compression[e[0]] != CHD_CODEC_CD_FLAC) continue;
            std::uint64_t length = 0, offset = 0;
            for (int k = 1; k < 4; ++k) length = length << 8 | e[k];
            for (int k = 4; k < 10; ++k) offset = offset << 8 | e[k];
            t.fixed.push_back({offset, offset + length});
        }
        chd_close(chd);
        g_templates.push_back(std::move(t));
    }
}

void seeds(const std::filesystem::path& folder) {
    // No patch at all, and one patch in each part of the first image.
    fuzz::write_seed(folder, "plain", {0});
    fuzz::write_seed(folder, "metadata", {0, 0x00, 0x01, 0x00, 0x39});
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
        if (t.is_fixed(at)) continue;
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
