// BIOS backends: the registry, activation, the built-in image's identity
// and the compiled BIOS unit's dispatch loop.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <zlib.h>

#include "runtime/bios/bios_backend.h"
#include "runtime/bios/bios_dispatch.h"
#include "runtime/bios/bios_unit.h"
#include "runtime/core/memory.h"
#include "tests/harness/guest_harness.h"
#include "tests/harness/mips_asm.h"

using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

namespace {

const PsxBiosImage kUserImage = {0x500, 0x4BA0, 0x1E4D4, 0, 0, 0x80000, 0x12345678u, 0, "", "USER", 0, 0};
const PsxBiosImage kNoIdImage = {0, 0, 0, 0, 0, 0x80000, 0x9ABCDEF0u, 0, "", nullptr, 0, 0};

class BiosRegistry : public ::testing::Test {
protected:
    void SetUp() override { psx_bios_registry_reset_for_tests(); }
    void TearDown() override {
        psx_bios_registry_reset_for_tests();
        psx_bios_activate(psx_bios_bundled());
    }
    PsxBiosBackend user_{&kUserImage, nullptr, nullptr, nullptr, 0, nullptr, 0};
};

TEST_F(BiosRegistry, SeededWithTheBuiltInBackend) {
    EXPECT_EQ(psx_bios_registry_seeded_count(), 1u);
    EXPECT_EQ(psx_bios_bundled(), &VidaVIVO_psx_bios_backend);
    EXPECT_EQ(psx_bios_has_selectable(), 0);
    EXPECT_EQ(psx_bios_find("VIDAVIVO"), &VidaVIVO_psx_bios_backend);
    EXPECT_EQ(psx_bios_find("vidavivo"), nullptr);  // case-sensitive
    EXPECT_EQ(psx_bios_find(nullptr), nullptr);
}

TEST_F(BiosRegistry, RegistersOnceRefusesNullAndStopsAtEight) {
    EXPECT_EQ(psx_bios_register(&user_), 1);
    EXPECT_EQ(psx_bios_register(&user_), 1);
    EXPECT_EQ(psx_bios_registry_count, 2u);
    EXPECT_EQ(psx_bios_has_selectable(), 1);
    PsxBiosBackend no_image{};
    EXPECT_EQ(psx_bios_register(&no_image), 0);
    EXPECT_EQ(psx_bios_register(nullptr), 0);

    std::vector<PsxBiosBackend> more(7, PsxBiosBackend{&kNoIdImage, nullptr, nullptr, nullptr, 0, nullptr, 0});
    for (int i = 0; i < 6; ++i) EXPECT_EQ(psx_bios_register(&more[i]), 1);
    EXPECT_EQ(psx_bios_registry_count, 8u);
    EXPECT_EQ(psx_bios_register(&more[6]), 0);
    EXPECT_EQ(psx_bios_registry_count, 8u);
    EXPECT_EQ(psx_bios_register(&more[0]), 1);  // already one of the eight
    // Backends without an image id are skipped by the search.
    EXPECT_EQ(psx_bios_find("USER"), &user_);
    EXPECT_EQ(psx_bios_find_by_size_crc(0x80000, 0x12345678u), &user_);
    EXPECT_EQ(psx_bios_find_by_size_crc(0x80000, 0x12345679u), nullptr);
}

TEST_F(BiosRegistry, ActivationCopiesTheImageAndSharesTheTables) {
    static const PsxBiosKernelBody bodies[] = {{0x540, 0x540, 0x560}};
    PsxBiosImage image = kUserImage;
    PsxBiosBackend b{&image, nullptr, nullptr, bodies, 1, nullptr, 0};
    PsxBiosBackend no_image{};
    EXPECT_EQ(psx_bios_activate(&no_image), 0);
    EXPECT_EQ(psx_bios_active, nullptr);

    g_psx_bios_hle_hook = [](CPUState*, u32) { return 1; };
    ASSERT_EQ(psx_bios_activate(&b), 1);
    EXPECT_EQ(g_psx_bios_hle_hook, nullptr);  // the high-level emulation is switched off
    image.crc32 = 1;
    EXPECT_EQ(psx_bios_image.crc32, 0x12345678u);  // a copy
    EXPECT_EQ(psx_bios_kernel_bodies, bodies);     // shared by pointer
    EXPECT_EQ(psx_bios_kernel_body_count, 1u);

    // Without dispatch functions, entering guest code changes nothing.
    CPUState cpu{};
    cpu.gpr[5] = 7;
    psx_dispatch(&cpu, 0x80010000u);
    psx_dispatch_call(&cpu, 0x80010000u, 0x80010010u);
    EXPECT_EQ(cpu.pc, 0u);
    EXPECT_EQ(cpu.gpr[5], 7u);
}

TEST(BuiltInBiosImage, IdentityIsThatOfTheShippedImage) {
    std::ifstream f(CORVANE_BIOS_IMAGE, std::ios::binary);
    ASSERT_TRUE(f) << CORVANE_BIOS_IMAGE;
    std::vector<unsigned char> rom((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const PsxBiosImage& img = VidaVIVO_psx_bios_image;
    ASSERT_EQ(rom.size(), img.size);
    EXPECT_EQ(static_cast<u32>(crc32(0L, rom.data(), static_cast<uInt>(rom.size()))), img.crc32);
    u32 sum = 0;
    for (size_t i = 0; i < rom.size(); i += 4) sum += rom[i] | rom[i + 1] << 8 | rom[i + 2] << 16 | u32(rom[i + 3]) << 24;
    EXPECT_EQ(sum, img.image_wordsum);
    std::string cmd = std::string("sha256sum '") + CORVANE_BIOS_IMAGE + "'";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char digest[65] = {};
    ASSERT_EQ(std::fread(digest, 1, 64, p), 64u);
    pclose(p);
    EXPECT_STREQ(img.sha256, digest);
    EXPECT_EQ(img.kbless_ram_lo, 0x500u);
    EXPECT_EQ(img.kbless_ram_hi, 0x4BA0u);
    EXPECT_EQ(img.kbless_rom_off, 0x1E4D4u);
    EXPECT_EQ(img.shell_entry_phys, 0x30000u);
    EXPECT_STREQ(img.image_id, "VIDAVIVO");
    EXPECT_EQ(img.bundled, 1);
    // The words games patch at run time are the image's own.
    const PsxBiosPatchRange* pr = VidaVIVO_psx_bios_kernel_patch_ranges;
    ASSERT_EQ(VidaVIVO_psx_bios_kernel_patch_range_count, 3u);
    EXPECT_EQ(pr[0].lo, 0x27B4u);
    EXPECT_EQ(pr[1].hi, 0x282Cu);
    auto word_at_ram = [&](u32 ram) {
        size_t o = img.kbless_rom_off + (ram - img.kbless_ram_lo);
        return rom[o] | rom[o + 1] << 8 | rom[o + 2] << 16 | u32(rom[o + 3]) << 24;
    };
    EXPECT_EQ(word_at_ram(0x27BC), 0x241A0100u);
    EXPECT_EQ(word_at_ram(0x27E0), 0xAF5F007Cu);
    EXPECT_EQ(word_at_ram(0x281C), 0u);
    EXPECT_EQ(word_at_ram(0x600), 0x0000FFCDu);  // a code word no data gives traps
}

TEST(BiosDispatchKey, EveryAliasAndMirrorFindsTheSameKey) {
    g_psx_ram_mask = 0x1FFFFF;
    struct Case { u32 pc, key; } cases[] = {
        {0x80000540u, 0x540u}, {0xA0000540u, 0x540u}, {0x00000540u, 0x540u}, {0x00200540u, 0x540u},
        {0xBFC1E4D4u, 0x500u}, {0xBFC1E4D4u + 0x2B0u, 0x7B0u}, {0x9FC22B70u, 0x4B9Cu},
        {0x80030000u, 0x1FC0A500u}, {0x80043D40u, 0x1FC1E240u}, {0x80043D44u, 0x43D44u},
        {0xBFC00000u, 0x1FC00000u}, {0x80010000u, 0x10000u},
    };
    for (const Case& c : cases) EXPECT_EQ(psx_bios_dispatch_key(c.pc), c.key) << std::hex << c.pc;
}

// The kernel-call vector: its stub is followed without interpreting it,
// the target lands in t0 and its instructions are charged.
TEST(BiosDispatchLoop, KernelCallVectorsAreDecodedAtTheirThreeAddressesOnly) {
    using namespace mips_asm;
    constexpr u32 kTarget = 0x80010400u;
    struct Case { u32 vector; std::vector<u32> words; bool decoded; } cases[] = {
        {0xA0, {lui(T0, 0x8001), addiu(T0, T0, 0x400), jr(T0), nop}, true},
        {0xB0, {addiu(T0, ZERO, 0x0400), jr(T0), nop, nop}, true},
        {0xB4, {lui(T0, 0x8001), addiu(T0, T0, 0x400), jr(T0), nop}, false},
    };
    for (const Case& c : cases) {
        GuestHarness h;
        for (size_t i = 0; i < c.words.size(); ++i) h.write_word(0x80000000u + c.vector + 4 * i, c.words[i]);
        u32 seen_t0 = 0;
        h.stub(c.vector == 0xB0 ? 0x00000400u : kTarget, [&](CPUState& cpu) { seen_t0 = cpu.gpr[PSX_REG_T0]; });
        RunReport r = h.call(c.vector);
        ASSERT_EQ(r.stop, Stop::Returned) << std::hex << c.vector << " " << r.fatal_reason;
        // Undecoded words take the normal path: no row, so the unknown
        // dispatch follows them as a trampoline, which leaves t0 alone.
        const u32 target = c.vector == 0xB0 ? 0x400u : kTarget;
        EXPECT_EQ(seen_t0, c.decoded ? target : 0u) << std::hex << c.vector;
        EXPECT_EQ(r.interpreted, 0u);
        if (c.decoded) {
            EXPECT_GE(r.cycles, c.vector == 0xA0 ? 4u : 3u);
        }
    }
}

// Guest code with no BIOS row goes to the dirty-RAM dispatch (here: the
// interpreter), and a return at the caller's depth finishes the call.
TEST(BiosDispatchLoop, GuestCodeWithoutARowIsInterpretedAndReturns) {
    using namespace mips_asm;
    GuestHarness h;
    const u32 code[] = {addiu(V0, ZERO, 42), jr(RA), nop};
    for (u32 i = 0; i < 3; ++i) h.write_word(0x80010000u + 4 * i, code[i]);
    RunReport r = h.call(0x80010000u);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(h.cpu().gpr[PSX_REG_V0], 42u);
    EXPECT_EQ(r.interpreted, 3u);
}

}  // namespace
