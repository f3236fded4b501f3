// The call tables of the shipped image: every entry names compiled code (a
// routine of the kernel or the ROM, or a stand-in row for an area not built
// yet), and the numbers the boot and the kernel rely on reach their routine.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "runtime/bios/bios_unit.h"

namespace {

constexpr u32 kKernelRom = 0x1E4D4u, kKernelRam = 0x500u;
constexpr u32 kA0Defaults = 0x464Cu, kC0Table = 0x494Cu, kB0Table = 0x49CCu;
constexpr u32 kReport = 0x2AFCu;

std::vector<u8> image() {
    std::ifstream in(CORVANE_BIOS_IMAGE, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
}

// Entry n of the table at RAM address `table`, as the image holds it.
u32 entry(const std::vector<u8>& rom, u32 table, u32 n) {
    u32 w = 0;
    std::memcpy(&w, rom.data() + kKernelRom + (table - kKernelRam) + 4 * n, 4);
    return w;
}

TEST(CallTables, EveryEntryNamesCompiledCode) {
    const std::vector<u8> rom = image();
    ASSERT_EQ(rom.size(), 0x80000u);
    struct Table {
        u32 at, count;
        char name;
    };
    for (const Table t : {Table{kA0Defaults, 192, 'A'}, Table{kC0Table, 32, 'C'}, Table{kB0Table, 96, 'B'}}) {
        for (u32 n = 0; n < t.count; ++n) {
            const u32 w = entry(rom, t.at, n);
            EXPECT_NE(psx_bios_dispatch_lookup(psx_bios_dispatch_key(w)), nullptr)
                << t.name << "0:" << std::hex << n << "h -> " << w;
        }
    }
}

TEST(CallTables, NumbersTheBootAndKernelRelyOn) {
    const std::vector<u8> rom = image();
    ASSERT_EQ(rom.size(), 0x80000u);
    struct Case {
        u32 table, n, routine;
    };
    const Case cases[] = {
        {kC0Table, 0x00, 0x1CE0},      {kC0Table, 0x01, 0x207C},      {kC0Table, 0x02, 0x1EB8},
        {kC0Table, 0x03, 0x1EDC},      {kC0Table, 0x07, 0xBFC05B64},  {kC0Table, 0x08, 0x2598},
        {kC0Table, 0x0C, 0x1CA0},      {kC0Table, 0x12, 0xBFC04080},  {kC0Table, 0x1C, 0xBFC05C14},
        {kB0Table, 0x00, 0x2580},      {kB0Table, 0x07, 0x2610},      {kB0Table, 0x08, 0xBFC05648},
        {kB0Table, 0x09, 0xBFC05724},  {kB0Table, 0x0A, 0xBFC0578C},  {kB0Table, 0x0B, 0xBFC0574C},
        {kB0Table, 0x0C, 0xBFC056B4},  {kB0Table, 0x0D, 0xBFC056EC},  {kB0Table, 0x17, 0x29CC},
        {kB0Table, 0x18, 0xBFC05B74},  {kB0Table, 0x32, 0xBFC046C0},  {kB0Table, 0x34, 0xBFC04840},
        {kB0Table, 0x35, 0xBFC04974},  {kB0Table, 0x36, 0xBFC04AA8},  {kB0Table, 0x3D, 0xBFC04D1C},
        {kA0Defaults, 0x2B, 0xBFC086C4}, {kA0Defaults, 0x3F, 0xBFC04F64}, {kA0Defaults, 0x40, kReport},
        {kA0Defaults, 0xA1, 0xBFC05C8C}, {kA0Defaults, 0xAB, 0xBFC00CFC}, {kA0Defaults, 0xAC, 0xBFC016C0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(entry(rom, c.table, c.n), c.routine) << std::hex << c.table << " " << c.n;
    // The default A0 list already holds what the boot's A0 sharing copies in.
    for (u32 k = 0; k < 10; ++k) EXPECT_EQ(entry(rom, kA0Defaults, k), entry(rom, kB0Table, 0x32 + k)) << k;
    for (u32 k = 0; k < 4; ++k) EXPECT_EQ(entry(rom, kA0Defaults, 0x3B + k), entry(rom, kB0Table, 0x3C + k)) << k;
}

}  // namespace
