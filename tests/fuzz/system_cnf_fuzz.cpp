// libFuzzer target: SYSTEM.CNF. The input is the file's content, put on a disc image
// as its SYSTEM.CNF and read through the disc identity, and scanned for the boot
// serial directly. A serial found is always of the form "ABCD-12345".
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "runtime/cdrom/disc_identity.h"

namespace {

bool serial_form(const std::string& s) {
    if (s.empty()) return true;
    if (s.size() != 10 || s[4] != '-') return false;
    for (int i = 0; i < 4; ++i)
        if (!std::isupper(static_cast<unsigned char>(s[i]))) return false;
    for (int i = 5; i < 10; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

void seeds(const std::filesystem::path& folder) {
    fuzz::write_seed(folder, "boot", fuzz::bytes_of("BOOT = cdrom:\\SLUS_123.45;1\r\nTCB = 4\r\nEVENT = 10\r\nSTACK = 801FFFF0\r\n"));
    fuzz::write_seed(folder, "boot2", fuzz::bytes_of("BOOT2=cdrom0:\\SCES_000.01;1\nVER=1.00\nVMODE=PAL\n"));
    fuzz::write_seed(folder, "path", fuzz::bytes_of("BOOT = cdrom:\\GAME\\BIN\\SLPS_012.34;1\n"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::seeds_if_asked(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> cnf(data, data + size);
    const std::string serial = CorvaneV4::scan_boot_serial(cnf);
    FUZZ_CHECK(serial_form(serial));
    (void)CorvaneV4::region_from_serial(serial);
    const std::vector<std::uint8_t> image =
        fuzz::make_iso({{"SYSTEM.CNF", cnf, false, {}}, {"SLUS_123.45", std::vector<std::uint8_t>(2048, 0), false, {}}});
    const auto path = fuzz::write_file("disc.iso", image);
    const CorvaneV4::DiscIdentity id = CorvaneV4::identify_disc(path, "SLUS-12345", 0, false, false, nullptr);
    FUZZ_CHECK(serial_form(id.serial));
    return 0;
}
