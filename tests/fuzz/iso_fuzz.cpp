// libFuzzer target: ISO 9660 lookup over a whole image (the input, as 2,048-byte
// sectors). Every lookup must stay within the image: no listing holds more records
// than the sectors the file holds could, no read returns more than asked or than the
// file's recorded size.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "runtime/cdrom/iso_reader.h"

namespace {

void seeds(const std::filesystem::path& folder) {
    using fuzz::IsoFile;
    const std::vector<IsoFile> tree = {
        {"SYSTEM.CNF", fuzz::bytes_of("BOOT = cdrom:\\SLUS_123.45;1\r\nTCB = 4\r\n"), false, {}},
        {"SLUS_123.45", std::vector<std::uint8_t>(4096, 0x11), false, {}},
        {"DATA", {}, true, {{"A.BIN", std::vector<std::uint8_t>(100, 0x22), false, {}}, {"SUB", {}, true, {}}}},
    };
    fuzz::write_seed(folder, "tree.iso", fuzz::make_iso(tree));
    fuzz::write_seed(folder, "empty.iso", fuzz::make_iso({}));
}

// The most records `sectors` of directory data can hold (the shortest is 34 bytes).
std::uint64_t record_room(std::uint32_t sectors) { return static_cast<std::uint64_t>(sectors) * PS1::k_sector_user / 34; }

void walk(PS1::ISOReader& r, const std::vector<PS1::ISOFileEntry>& list, const std::string& prefix) {
    FUZZ_CHECK(list.size() <= record_room(r.GetHeldSectorCount()));
    std::vector<std::uint8_t> buf(8192);
    for (const PS1::ISOFileEntry& e : list) {
        const std::string path = prefix + e.name;
        if (e.is_dir) {
            if (prefix.empty()) walk(r, r.ListFiles(e.name), e.name + "/");
            continue;
        }
        PS1::ISOFileEntry found;
        if (!r.FindFile(path, &found)) continue;  // an earlier record of the same name
        const std::uint64_t got = r.ReadFile(path, buf.data(), buf.size());
        FUZZ_CHECK(got <= buf.size() && got <= found.size);
        FUZZ_CHECK(r.GetFileSize(path) == found.size);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::seeds_if_asked(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::write_file("disc.iso", data, size).string();
    PS1::ISOReader r;
    if (!r.Open(path)) return 0;
    FUZZ_CHECK(r.GetHeldSectorCount() <= r.GetSectorCount());
    const auto [root_lba, root_size] = r.GetRootDirectory();
    FUZZ_CHECK(r.ListFilesByLBA(root_lba, root_size).size() == r.ListFiles("").size());
    walk(r, r.ListFiles(""), "");
    return 0;
}
