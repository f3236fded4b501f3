// libFuzzer target: CHD images opened and read through libchdr. The input is the file;
// seeds are CHDs made by chdman from our test discs. Whatever the header and hunk map
// claim, reads stay inside the disc the image describes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_util.h"
#include "runtime/cdrom/iso_reader.h"

namespace {

void seeds(const std::filesystem::path&) {}  // the chdman discs are the seeds

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::seeds_if_asked(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::write_file("disc.chd", data, size).string();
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
    for (const PS1::CDTrack& t : r.Tracks()) {
        r.ReadSector(t.start_lba, user);
        r.ReadRawSector(t.pregap_lba, raw);
    }
    if (count) r.ReadRawSector(count - 1, raw);
    FUZZ_CHECK(!r.ReadSector(count, user));
    r.ListFiles("");
    return 0;
}
