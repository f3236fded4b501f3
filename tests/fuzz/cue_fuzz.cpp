// libFuzzer target: cue sheets. The input is the sheet; its folder holds track files
// named t.bin (raw data sectors with an ISO 9660 volume), a.bin (audio) and d.iso
// (2,048-byte sectors). A sheet may name only files inside its folder, a track's pregap
// never follows its start, nothing past the disc reads, and listings stay bounded.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "runtime/cdrom/cue_sheet.h"
#include "runtime/cdrom/iso_reader.h"

namespace {

std::vector<std::uint8_t> volume() {
    return fuzz::make_iso({{"SYSTEM.CNF", fuzz::bytes_of("BOOT = cdrom:\\SLUS_123.45;1\n"), false, {}},
                           {"DIR", {}, true, {{"X.BIN", std::vector<std::uint8_t>(3000, 1), false, {}}}}});
}

// The track files, made once in the work folder.
void make_tracks() {
    static bool made = false;
    if (made) return;
    made = true;
    const std::vector<std::uint8_t> user = volume();
    std::vector<std::uint8_t> raw;
    for (std::size_t s = 0; s * PS1::k_sector_user < user.size(); ++s) {
        std::uint8_t sector[PS1::k_sector_raw] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
        sector[15] = 2;
        std::memcpy(sector + 24, &user[s * PS1::k_sector_user], PS1::k_sector_user);
        raw.insert(raw.end(), sector, sector + PS1::k_sector_raw);
    }
    fuzz::write_file("t.bin", raw);
    fuzz::write_file("a.bin", std::vector<std::uint8_t>(PS1::k_sector_raw * 30, 0x40));
    fuzz::write_file("d.iso", user);
}

void seeds(const std::filesystem::path& folder) {
    fuzz::write_seed(folder, "one.cue", fuzz::bytes_of("FILE \"t.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n"));
    fuzz::write_seed(folder, "iso.cue", fuzz::bytes_of("FILE d.iso BINARY\r\n  TRACK 01 MODE1/2048\r\n    INDEX 01 00:00:00\r\n"));
    fuzz::write_seed(folder, "three.cue",
                     fuzz::bytes_of("REM three tracks\nFILE \"t.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n"
                                    "    POSTGAP 00:02:00\nFILE \"a.bin\" BINARY\n  TRACK 02 AUDIO\n    INDEX 00 00:00:00\n"
                                    "    INDEX 01 00:00:10\n  TRACK 03 AUDIO\n    PREGAP 00:02:00\n    INDEX 01 00:00:20\n"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::seeds_if_asked(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    make_tracks();
    const std::filesystem::path cue = fuzz::write_file("disc.cue", data, size);
    const CorvaneV4::CueSheet sheet = CorvaneV4::parse_cue_sheet(cue);
    const std::filesystem::path folder = fuzz::work_dir().lexically_normal();
    for (const CorvaneV4::CueFileRef& f : sheet.files) {
        if (f.path.empty()) continue;
        const std::filesystem::path inside = f.path.lexically_normal().lexically_relative(folder);
        FUZZ_CHECK(!inside.empty() && *inside.begin() != "..");
    }
    for (const CorvaneV4::CueTrackRef& t : sheet.tracks) FUZZ_CHECK(t.file_index < sheet.files.size());

    PS1::ISOReader r;
    if (!r.Open(cue.string())) return 0;
    const std::uint32_t count = r.GetSectorCount();
    FUZZ_CHECK(r.GetHeldSectorCount() <= count);
    for (const PS1::CDTrack& t : r.Tracks()) FUZZ_CHECK(t.pregap_lba <= t.start_lba);
    std::uint8_t user[PS1::k_sector_user], raw[PS1::k_sector_raw], q[16];
    bool computed = false;
    for (std::uint32_t lba : {0u, 16u, count ? count - 1 : 0u, count, count + 1}) {
        const bool in = lba < count;
        if (!in) FUZZ_CHECK(!r.ReadSector(lba, user));
        r.ReadRawSector(lba, raw);
        r.ReadSubChannelQ(lba, q, &computed);
    }
    FUZZ_CHECK(r.ListFiles("").size() <= static_cast<std::uint64_t>(r.GetHeldSectorCount()) * PS1::k_sector_user / 34);
    return 0;
}
