// Guest code integrity: dirty pages, the text guard, the overlay watch and
// the RAM-kernel bless.
#include "runtime/core/code_integrity.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/core/memory.h"

namespace {

constexpr u32 k_text_lo = 0x20000;
constexpr u32 k_text_size = 0x4000;  // pages 0x20..0x23
constexpr u32 k_text_hi = k_text_lo + k_text_size;

u8 text_byte(u32 phys) { return static_cast<u8>(phys * 13 + (phys >> 9) + 1); }

const char* const k_env_switches[] = {"PSX_FORCE_INTERP", "PSX_SHELLWIN_INTERP", "PSX_KERNEL_BLESS",
                                      "PSX_KERNEL_PATCH_RANGES"};

class CodeIntegrityTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : k_env_switches) unsetenv(name);
        static std::vector<u8> rom(PSX_ROM_SIZE, 0);
        ASSERT_EQ(memory_init_with_rom(rom.data(), PSX_ROM_SIZE), 1);
        code_integrity_reset_all();
        g_text_image_lo = 0x10000;
        g_overlay_region_floor = 0x98000;
        text_.resize(k_text_size);
        for (u32 i = 0; i < k_text_size; ++i) text_[i] = text_byte(k_text_lo + i);
        std::memcpy(g_psx_ram + k_text_lo, text_.data(), k_text_size);
        dirty_ram_register_text_image(k_text_lo, text_.data(), k_text_size);
    }
    void TearDown() override {
        for (const char* name : k_env_switches) unsetenv(name);
        code_integrity_reset_all();
    }
    // Re-reads the environment switches (they are read once per reset).
    void set_env(const char* name, const char* value) {
        setenv(name, value, 1);
        code_integrity_reset_all();
        dirty_ram_register_text_image(k_text_lo, text_.data(), k_text_size);
    }
    int range_ok(u32 start, u32 len) {
        const u32 r[2] = {start, len};
        return dirty_ram_text_native_ok_ranges_from(r, 1);
    }
    std::vector<u8> text_;
};

// ------------------------------------------------------------ dirty pages

TEST_F(CodeIntegrityTest, DirtyClassification) {
    g_text_image_lo = 0x20000;
    g_overlay_region_floor = 0x98000;
    dirty_ram_mark_executable_range(0x5000, 4);
    // whole: the page test without a call (0 where it cannot tell).
    struct Case { u32 addr; int dirty, whole; };
    const Case cases[] = {
        {0x00005000, 1, 1}, {0x80005FFC, 1, 1}, {0xA0005000, 1, 1}, {0x00006000, 0, 0},  // bitmap, any segment
        {0x0000FFFC, 0, 0}, {0x00010000, 1, 0}, {0x0001FFFC, 1, 0}, {0x00020000, 0, 0},  // below the text start
        {0x00097FFC, 0, 0}, {0x00098000, 1, 1}, {0x001FFFFC, 1, 1},                      // at and above the floor
        {0x00205000, 1, 1},                                                              // RAM mirror folds
        {0x1F800000, 0, 0}, {0x1FC00000, 0, 0},                                          // not RAM
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.addr);
        EXPECT_EQ(dirty_ram_is_dirty(c.addr), c.dirty);
        EXPECT_EQ(dirty_ram_page_wholly_dirty(psx_fold_phys(c.addr)), c.whole);
    }
    // A floor inside a page: dirty from the floor on, the page not wholly.
    g_overlay_region_floor = 0x98800;
    EXPECT_EQ(dirty_ram_is_dirty(0x98800), 1);
    EXPECT_EQ(dirty_ram_page_wholly_dirty(0x98800), 0);
    EXPECT_EQ(dirty_ram_page_wholly_dirty(0x99000), 1);
}

TEST_F(CodeIntegrityTest, ShellWindowSwitchMakesItsPagesDirty) {
    EXPECT_EQ(dirty_ram_is_dirty(0x30000), 0);
    set_env("PSX_SHELLWIN_INTERP", "1");
    EXPECT_EQ(dirty_ram_is_dirty(0x30000), 1);
    EXPECT_EQ(dirty_ram_is_dirty(0x8005AFFC), 1);
    EXPECT_EQ(dirty_ram_is_dirty(0x5B000), 0);
    EXPECT_EQ(dirty_ram_is_dirty(0x2FFFC), 0);
    EXPECT_EQ(dirty_ram_get_bitmap_word(0x30000 >> 17), 0u);
    set_env("PSX_SHELLWIN_INTERP", "0");
    EXPECT_EQ(dirty_ram_is_dirty(0x30000), 0);
}

TEST_F(CodeIntegrityTest, ForceInterpMakesEverythingAboveLowRamDirty) {
    set_env("PSX_FORCE_INTERP", "yes");
    EXPECT_EQ(dirty_ram_is_dirty(0x10000), 1);
    EXPECT_EQ(dirty_ram_is_dirty(0xFFFC), 0);
    EXPECT_EQ(range_ok(0x80020000, 0x40), 0);
    EXPECT_EQ(dirty_ram_text_native_ok(0x20000), 0);
    EXPECT_EQ(dirty_ram_text_native_ok(0xFFFC), 1);
}

TEST_F(CodeIntegrityTest, PageRangesClipAtRamEnd) {
    const u32 ram = g_psx_ram_size;
    const u32 words = dirty_ram_get_bitmap_word_count();
    EXPECT_EQ(words, ((ram >> 12) + 31) >> 5);
    u32 gen = g_dirty_ram_code_gen;
    dirty_ram_mark_executable_range(ram - 0x1000, 0xFFFFFFFF);  // runs past RAM and past 2^32
    EXPECT_EQ(dirty_ram_get_bitmap_word(words - 1), 0x80000000u);
    EXPECT_EQ(dirty_ram_get_bitmap_word(words), 0u);
    EXPECT_EQ(dirty_ram_get_bitmap_word(64), 0u);
    EXPECT_EQ(g_dirty_ram_code_gen, gen + 1);
    dirty_ram_mark_executable_range(ram, 0x1000);  // at the RAM end: nothing marked
    dirty_ram_mark_executable_range(0x3000, 0);    // empty: nothing marked
    EXPECT_EQ(dirty_ram_get_bitmap(), 0u);

    overlay_watch_set_range(ram - 0x2000, 0x10000);
    overlay_watch_note_write(ram - 4, 4);
    overlay_watch_note_write(ram, 4);  // beyond RAM: ignored
    EXPECT_EQ(overlay_watch_pagegen_sum(ram - 0x2000, 0xFFFFFFFF), 1u);
    EXPECT_EQ(overlay_watch_pagegen_sum(ram, 0x1000), 0u);
}

TEST_F(CodeIntegrityTest, KernelWritesMarkOnlyLowRam) {
    u32 gen = g_dirty_ram_code_gen;
    dirty_ram_mark_kernel_write(0x10000);
    EXPECT_EQ(dirty_ram_get_bitmap_word(0), 0u);
    EXPECT_EQ(g_dirty_ram_code_gen, gen);
    dirty_ram_mark_kernel_write(0x2004);
    EXPECT_EQ(dirty_ram_get_bitmap(), 1u << 2);
    EXPECT_EQ(g_dirty_ram_code_gen, gen + 1);
    dirty_ram_mark_kernel_write(0x2008);  // already dirty: no new generation
    EXPECT_EQ(g_dirty_ram_code_gen, gen + 1);
}

TEST_F(CodeIntegrityTest, BitmapWordsReplaceAndBaselineClears) {
    const u32 words[] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    u32 gen = g_dirty_ram_code_gen;
    dirty_ram_set_bitmap_words(words, 3);
    EXPECT_EQ(g_dirty_ram_code_gen, gen + 1);
    EXPECT_EQ(dirty_ram_get_bitmap_word(2), 0xFFFFFFFFu);
    g_text_image_lo = 0x11CA8;
    g_overlay_region_floor = 0x48000;
    gen = g_dirty_ram_code_gen;
    dirty_ram_clear_image_baseline();
    EXPECT_EQ(g_dirty_ram_code_gen, gen + 1);
    EXPECT_EQ(dirty_ram_get_bitmap_word(0), 0x0001FFFFu);  // pages 0x11..0x1F cleared
    EXPECT_EQ(dirty_ram_get_bitmap_word(1), 0u);
    EXPECT_EQ(dirty_ram_get_bitmap_word(2), 0xFFFFFF00u);  // pages 0x40..0x47 cleared
    dirty_ram_set_bitmap_words(nullptr, 5);
    EXPECT_EQ(dirty_ram_get_bitmap_word(2), 0u);
}

// ------------------------------------------------------------ text guard

TEST_F(CodeIntegrityTest, SameValueStoreKeepsThePageClean) {
    u32 word;
    std::memcpy(&word, g_psx_ram + 0x20100, 4);
    psx_write_word(0x80020100, word);
    psx_write_byte(0x80020104, g_psx_ram[0x20104]);
    EXPECT_EQ(dirty_ram_text_modified_bitmap_word(1), 0u);
    EXPECT_EQ(range_ok(0x80020000, 0x200), 1);
    EXPECT_EQ(dirty_ram_text_native_ok(0x20100), 1);
    EXPECT_EQ(dirty_ram_text_native_blocked(), 0u);
}

TEST_F(CodeIntegrityTest, StoresStraddlingEitherEndOfTheImageAreClipped) {
    // An image that starts and ends in the middle of a word.
    const u32 lo = k_text_lo + 2, hi = k_text_hi - 2;
    dirty_ram_register_text_image(lo, text_.data() + 2, hi - lo);
    u32 word;
    std::memcpy(&word, g_psx_ram + k_text_lo, 4);
    psx_write_word(0x80000000u | k_text_lo, word ^ 0x000000FFu);  // changes only the byte below the image
    EXPECT_EQ(dirty_ram_text_modified_bitmap_word(1), 0u);
    psx_write_word(0x80000000u | k_text_lo, word ^ 0x00FF0000u);  // changes the image's first byte
    EXPECT_EQ(dirty_ram_text_modified_bitmap_word(1), 1u << 0);
    std::memcpy(&word, g_psx_ram + hi - 2, 4);
    psx_write_word(0x80000000u | (hi - 2), word ^ 0xFF000000u);  // only the byte past the end
    EXPECT_EQ(dirty_ram_text_modified_bitmap_word(1), 1u << 0);
    psx_write_word(0x80000000u | (hi - 2), word ^ 0x0000FF00u);  // the image's last byte
    EXPECT_EQ(dirty_ram_text_modified_bitmap_word(1), (1u << 0) | (1u << 3));
    EXPECT_EQ(range_ok(0x80000000u | (hi - 0x10), 0x10), 0);
}

TEST_F(CodeIntegrityTest, OneDifferentByteRefusesUntilRestored) {
    const u32 phys = 0x20123;
    const u8 original = g_psx_ram[phys];
    psx_write_byte(0x80000000 | phys, static_cast<u8>(original + 1));
    EXPECT_EQ(dirty_ram_text_modified_bitmap_word(1), 1u);  // page 0x20
    EXPECT_EQ(range_ok(0x80020100, 0x40), 0);
    EXPECT_EQ(range_ok(0x80020000, 0x100), 1);  // same page, other bytes: compared and equal
    EXPECT_EQ(dirty_ram_text_native_blocked(), 1u);
    u64 count = 0;
    TextExactMismatch last = {};
    dirty_ram_text_exact_mismatch_stats(&count, &last);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(last.range_lo, 0x20100u);
    EXPECT_EQ(last.range_len, 0x40u);
    EXPECT_EQ(last.mismatch, phys);
    EXPECT_EQ(last.live, static_cast<u32>(static_cast<u8>(original + 1)));
    EXPECT_EQ(last.ref, static_cast<u32>(original));

    psx_write_byte(0x80000000 | phys, original);
    EXPECT_EQ(range_ok(0x80020100, 0x40), 1);
}

TEST_F(CodeIntegrityTest, DirtyPageIsComparedNotRefused) {
    dirty_ram_mark_executable_range(0x21000, 0x1000);
    EXPECT_EQ(range_ok(0x80020F00, 0x200), 1);  // second page dirty, bytes equal
    g_psx_ram[0x21010] ^= 1;                    // changed without a store (DMA-like)
    EXPECT_EQ(range_ok(0x80020F00, 0x200), 0);
    EXPECT_EQ(range_ok(0x80020F00, 0x100), 1);  // first page only: never compared
}

TEST_F(CodeIntegrityTest, RangeListChecks) {
    struct Case { u32 start, len; int ok; };
    const Case cases[] = {
        {0x80020000, 0x4000, 1},  // the whole image
        {0xA0020000, 0x10, 1},    // any segment of the same bytes
        {0x8001FFFC, 0x10, 0},    // starts below the image
        {0x80024000, 0x4, 0},     // starts at its end
        {0x80023FF0, 0x14, 0},    // runs past its end
        {0x80020000, 0, 0},       // empty range ends the list with refusal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.start << "+" << c.len);
        EXPECT_EQ(range_ok(c.start, c.len), c.ok);
    }
    const u32 two[] = {0x80020000, 0x10, 0x80023000, 0x10};
    EXPECT_EQ(dirty_ram_text_native_ok_ranges_from(two, 2), 1);
    EXPECT_EQ(dirty_ram_text_native_ok_ranges(two, 2), 1);
    EXPECT_EQ(dirty_ram_text_native_ok_ranges_from(two, 0), 0);
    EXPECT_EQ(dirty_ram_text_native_ok_ranges_from(nullptr, 1), 0);
}

TEST_F(CodeIntegrityTest, SingleAddressCheckKeepsDivergedPagesRefused) {
    EXPECT_EQ(dirty_ram_text_native_ok(0x20000), 1);
    const u32 phys = 0x22010;
    const u8 original = g_psx_ram[phys];
    psx_write_byte(phys, static_cast<u8>(original ^ 0x80));
    EXPECT_EQ(dirty_ram_text_native_ok(0x22000), 0);  // within the 256 compared bytes
    EXPECT_EQ(dirty_ram_text_diverged_pages(), 1u);
    EXPECT_EQ(dirty_ram_text_diverged_bitmap_word(1), 1u << 2);
    psx_write_byte(phys, original);
    EXPECT_EQ(dirty_ram_text_native_ok(0x22000), 0);  // diverged stays until resynchronised
    EXPECT_EQ(dirty_ram_text_native_ok(0x21000), 1);
    dirty_ram_text_guard_resync_after_restore();
    EXPECT_EQ(dirty_ram_text_diverged_pages(), 0u);
    EXPECT_EQ(dirty_ram_text_native_ok(0x22000), 1);
}

TEST_F(CodeIntegrityTest, SingleAddressCheckOutsideTheImage) {
    EXPECT_EQ(dirty_ram_text_native_ok(0x30000), 1);
    dirty_ram_mark_executable_range(0x30000, 4);
    EXPECT_EQ(dirty_ram_text_native_ok(0x30000), 0);
    EXPECT_EQ(dirty_ram_text_native_ok(0x98000), 0);  // above the floor
    code_integrity_reset_all();                       // no image at all
    EXPECT_EQ(dirty_ram_text_native_ok(0x20000), 1);
    EXPECT_EQ(dirty_ram_text_image_registered(), 0);
}

TEST_F(CodeIntegrityTest, BlessAdoptsTranslatedText) {
    const u8 patch[4] = {0xDE, 0xAD, 0xBE, 0xEF};
    for (u32 i = 0; i < 4; ++i) psx_write_byte(0x21FFE + i, patch[i]);  // across two pages
    EXPECT_EQ(dirty_ram_text_native_ok(0x21F00), 0);
    EXPECT_EQ(dirty_ram_text_diverged_pages(), 1u);
    EXPECT_EQ(range_ok(0x80021F00, 0x200), 0);
    dirty_ram_text_bless(0x21FFE, patch, 4);
    EXPECT_EQ(dirty_ram_text_diverged_pages(), 0u);
    EXPECT_EQ(dirty_ram_text_native_ok(0x21F00), 1);
    EXPECT_EQ(range_ok(0x80021F00, 0x200), 1);
    // Only the part inside the image is adopted.
    const u8 zeros[8] = {};
    dirty_ram_text_bless(k_text_hi - 4, zeros, 8);
    dirty_ram_text_guard_resync_after_restore();  // RAM still holds the old bytes
    EXPECT_EQ(range_ok(0x80023FFC, 4), 0);
    EXPECT_EQ(range_ok(0x80023FF0, 0xC), 1);
}

TEST_F(CodeIntegrityTest, RegistrationClipsToRamAndIgnoresJunk) {
    const u32 ram = g_psx_ram_size;
    std::vector<u8> big(0x3000, 0);
    dirty_ram_register_text_image(ram - 0x1000, big.data(), 0x3000);
    EXPECT_EQ(dirty_ram_text_image_registered(), 1);
    const u32 last[2] = {0x80000000 | (ram - 4), 4};
    const u32 past[2] = {0x80000000 | (ram - 4), 8};
    EXPECT_EQ(dirty_ram_text_native_ok_ranges_from(last, 1), 1);
    EXPECT_EQ(dirty_ram_text_native_ok_ranges_from(past, 1), 0);
    dirty_ram_register_text_image(ram, big.data(), 4);  // ignored: keeps the previous image
    dirty_ram_register_text_image(0x20000, nullptr, 4);
    dirty_ram_register_text_image(0x20000, big.data(), 0);
    EXPECT_EQ(dirty_ram_text_native_ok_ranges_from(last, 1), 1);
}

TEST_F(CodeIntegrityTest, ResyncMarksPagesThatDifferAfterRestore) {
    g_psx_ram[0x23004] ^= 0x55;  // a loaded state differs here
    dirty_ram_text_guard_resync_after_restore();
    EXPECT_EQ(dirty_ram_text_modified_bitmap_word(1), 1u << 3);
    EXPECT_EQ(range_ok(0x80023000, 0x10), 0);
    EXPECT_EQ(range_ok(0x80022000, 0x10), 1);
}

TEST_F(CodeIntegrityTest, ResetForBootKeepsTheImage) {
    psx_write_byte(0x20000, static_cast<u8>(g_psx_ram[0x20000] + 1));
    dirty_ram_mark_executable_range(0x40000, 4);
    overlay_watch_set_range(0x40000, 4);
    u32 gen = g_dirty_ram_code_gen;
    dirty_ram_reset_for_boot();
    EXPECT_EQ(g_dirty_ram_code_gen, gen + 1);
    EXPECT_EQ(dirty_ram_text_modified_bitmap_word(1), 0u);
    EXPECT_EQ(dirty_ram_get_bitmap_word(2), 0u);
    EXPECT_EQ(dirty_ram_text_image_registered(), 1);
}

// ------------------------------------------------------------ overlay watch

TEST_F(CodeIntegrityTest, OverlayWatchRaisesPageGenerations) {
    overlay_watch_set_range(0x50000, 0x2000);
    overlay_watch_note_write(0x50010, 4);
    overlay_watch_note_write(0x51FFC, 2);
    overlay_watch_note_write(0x52000, 1);  // not watched
    EXPECT_EQ(overlay_watch_pagegen_sum(0x50000, 0x1000), 1u);
    EXPECT_EQ(overlay_watch_pagegen_sum(0x50000, 0x3000), 2u);
    overlay_watch_clear_range(0x50000, 0x1000);
    overlay_watch_note_write(0x50010, 4);
    EXPECT_EQ(overlay_watch_pagegen_sum(0x50000, 0x3000), 2u);
    overlay_watch_invalidate_after_ram_restore();
    EXPECT_EQ(overlay_watch_pagegen_sum(0x50000, 0x3000), 5u);
}

TEST_F(CodeIntegrityTest, StoreClearsExecutedCodeBitsOfItsPage) {
    const u32 page = 0x60;  // 0x60000
    g_dirty_ram_exec_page_bitmap[page >> 5] |= 1u << (page & 31);
    for (u32 w = page * 32 - 1; w < (page + 1) * 32 + 1; ++w) {
        g_dirty_ram_exec_pc_bitmap[w] = g_dirty_ram_dispatch_pc_bitmap[w] = 0xFFFFFFFF;
        for (auto& seg : g_dirty_ram_dispatch_seg_bitmap) seg[w] = 0xFFFFFFFF;
    }
    overlay_watch_note_write(0x60800, 4);
    EXPECT_EQ(g_dirty_ram_exec_page_bitmap[page >> 5] & (1u << (page & 31)), 0u);
    for (u32 w = page * 32; w < (page + 1) * 32; ++w) {
        EXPECT_EQ(g_dirty_ram_exec_pc_bitmap[w], 0u);
        EXPECT_EQ(g_dirty_ram_dispatch_pc_bitmap[w], 0u);
        for (auto& seg : g_dirty_ram_dispatch_seg_bitmap) EXPECT_EQ(seg[w], 0u);
    }
    // Neighbouring pages keep theirs.
    EXPECT_EQ(g_dirty_ram_exec_pc_bitmap[page * 32 - 1], 0xFFFFFFFFu);
    EXPECT_EQ(g_dirty_ram_dispatch_seg_bitmap[2][(page + 1) * 32], 0xFFFFFFFFu);
}

// ------------------------------------------------------------ kernel bless

constexpr u32 k_kernel_rom_off = 0x10000;
const PsxBiosKernelBody k_bodies[] = {
    {0x600, 0x600, 0x700},
    {0x700, 0x700, 0x800},
    {0x804, 0x800, 0x900},  // entry after its start
};
const PsxBiosPatchRange k_patches[] = {{0x640, 0x650}, {0x8F0, 0x900}};

class KernelBlessTest : public CodeIntegrityTest {
protected:
    void SetUp() override {
        CodeIntegrityTest::SetUp();
        saved_image_ = psx_bios_image;
        saved_bodies_ = psx_bios_kernel_bodies;
        saved_body_count_ = psx_bios_kernel_body_count;
        saved_patches_ = psx_bios_kernel_patch_ranges;
        saved_patch_count_ = psx_bios_kernel_patch_range_count;
        psx_bios_image = PsxBiosImage{};
        psx_bios_image.kbless_ram_lo = 0x500;
        psx_bios_image.kbless_ram_hi = 0x1000;
        psx_bios_image.kbless_rom_off = k_kernel_rom_off;
        psx_bios_image.image_id = "test";
        psx_bios_kernel_bodies = k_bodies;
        psx_bios_kernel_body_count = 3;
        psx_bios_kernel_patch_ranges = k_patches;
        psx_bios_kernel_patch_range_count = 2;
        for (u32 a = 0x500; a < 0x1000; ++a) {
            bios_rom[k_kernel_rom_off + a - 0x500] = static_cast<u8>(a * 3);
            g_psx_ram[a] = static_cast<u8>(a * 3);
        }
        psx_kernel_bless_reset_for_boot();
    }
    void TearDown() override {
        psx_bios_image = saved_image_;
        psx_bios_kernel_bodies = saved_bodies_;
        psx_bios_kernel_body_count = saved_body_count_;
        psx_bios_kernel_patch_ranges = saved_patches_;
        psx_bios_kernel_patch_range_count = saved_patch_count_;
        psx_kernel_bless_reset_for_boot();
        CodeIntegrityTest::TearDown();
    }
    KernelBlessStats stats() {
        KernelBlessStats s;
        psx_kernel_bless_stats(&s);
        return s;
    }
    PsxBiosImage saved_image_;
    const PsxBiosKernelBody* saved_bodies_;
    u32 saved_body_count_;
    const PsxBiosPatchRange* saved_patches_;
    u32 saved_patch_count_;
};

TEST_F(KernelBlessTest, VerifiesOnceThenHits) {
    EXPECT_EQ(psx_kernel_bless_dispatchable(0x600), 1);
    EXPECT_EQ(psx_kernel_bless_dispatchable(0x600), 1);
    EXPECT_EQ(psx_kernel_bless_dispatchable(0x804), 1);
    KernelBlessStats s = stats();
    EXPECT_EQ(s.bodies, 3u);
    EXPECT_EQ(s.verified, 2u);
    EXPECT_EQ(s.verifies, 2u);
    EXPECT_EQ(s.native_hits, 3u);
    EXPECT_EQ(s.patch_ranges, 2u);
    // Only entries inside the window find a body.
    EXPECT_EQ(psx_kernel_bless_dispatchable(0x800), 0);
    EXPECT_EQ(psx_kernel_bless_dispatchable(0x604), 0);
    EXPECT_EQ(psx_kernel_bless_dispatchable(0x1000), 0);
}

TEST_F(KernelBlessTest, StoreIntoABodyResetsOnlyThatBody) {
    for (u32 e : {0x600u, 0x700u, 0x804u}) EXPECT_EQ(psx_kernel_bless_dispatchable(e), 1);
    psx_write_byte(0x80000710, g_psx_ram[0x710]);  // same value: still forgets the verdict
    KernelBlessStats s = stats();
    EXPECT_EQ(s.verified, 2u);
    EXPECT_EQ(s.invalidations, 1u);
    psx_write_byte(0x80000720, static_cast<u8>(g_psx_ram[0x720] ^ 1));
    EXPECT_EQ(psx_kernel_bless_dispatchable(0x700), 0);  // re-verified: differs now
    EXPECT_EQ(psx_kernel_bless_dispatchable(0x600), 1);
    s = stats();
    EXPECT_EQ(s.verifies, 4u);
    EXPECT_EQ(s.differing, 1u);
    EXPECT_EQ(s.verified, 2u);
}

TEST_F(KernelBlessTest, PatchedBytesAreSkippedUnlessDisabled) {
    g_psx_ram[0x644] ^= 0xFF;  // a game's patch inside a patch range
    EXPECT_EQ(psx_kernel_bless_dispatchable(0x600), 1);
    EXPECT_EQ(stats().patch_skips, 1u);
    EXPECT_EQ(psx_kernel_patch_range_ends_at(0x650), 1);
    EXPECT_EQ(psx_kernel_patch_range_ends_at(0x640), 0);

    setenv("PSX_KERNEL_PATCH_RANGES", "0", 1);
    psx_kernel_bless_reset_for_boot();
    EXPECT_EQ(psx_kernel_bless_dispatchable(0x600), 0);
    EXPECT_EQ(stats().patch_ranges, 0u);
    EXPECT_EQ(stats().differing, 1u);
    EXPECT_EQ(psx_kernel_patch_range_ends_at(0x650), 0);
}

TEST_F(KernelBlessTest, SwitchedOffOrEmptyWindow) {
    setenv("PSX_KERNEL_BLESS", "0", 1);
    psx_kernel_bless_reset_for_boot();
    EXPECT_EQ(psx_kernel_bless_dispatchable(0x600), 0);
    unsetenv("PSX_KERNEL_BLESS");
    psx_bios_image.kbless_ram_hi = psx_bios_image.kbless_ram_lo;
    psx_kernel_bless_reset_for_boot();
    EXPECT_EQ(psx_kernel_bless_dispatchable(0x600), 0);
}

TEST_F(KernelBlessTest, CodeLoadsIntoTheWindowResetEveryBody) {
    for (u32 e : {0x600u, 0x700u, 0x804u}) EXPECT_EQ(psx_kernel_bless_dispatchable(e), 1);
    dirty_ram_mark_executable_range(0x2000, 0x100);  // outside the window
    EXPECT_EQ(stats().verified, 3u);
    dirty_ram_mark_executable_range(0xF00, 0x200);
    EXPECT_EQ(stats().verified, 0u);
    EXPECT_EQ(stats().invalidations, 3u);
    EXPECT_EQ(psx_kernel_bless_dispatchable(0x600), 1);
    psx_kernel_bless_note_range(0x400, 0x101);
    EXPECT_EQ(stats().invalidations, 4u);
    EXPECT_EQ(psx_kernel_bless_dispatchable(0x600), 1);
    overlay_watch_invalidate_after_ram_restore();
    EXPECT_EQ(stats().verified, 0u);
    EXPECT_EQ(stats().invalidations, 4u);  // a restore does not count
}

TEST_F(KernelBlessTest, WindowBeyondTheRomIsFatal) {
    psx_bios_image.kbless_rom_off = 0x7FF00;
    psx_bios_image.kbless_ram_lo = 0x500;
    psx_bios_image.kbless_ram_hi = 0x700;
    psx_kernel_bless_reset_for_boot();
    EXPECT_EXIT(psx_kernel_bless_dispatchable(0x600), testing::ExitedWithCode(1),
                "FATAL: psx_bios_image kbless window \\[0x7FF00,\\+0x200\\) exceeds the 524288-byte ROM");
}

TEST(KernelPatchCmp, ComparesAroundPatchRanges) {
    u8 ram[0x100], rom[0x200];
    for (u32 i = 0; i < 0x100; ++i) ram[i] = rom[0x100 + i] = static_cast<u8>(i);
    const KernelPatchRange ranges[] = {{0x10, 0x20}, {0x40, 0x48}, {0x90, 0xA0}};
    // RAM address a is compared with rom[0x100 + a] (window lo 0, ROM offset 0x100).
    auto cmp = [&](u32 start, u32 end, u64* skips) {
        return psx_kernel_patch_cmp(ranges, 3, ram, rom, 0, 0x100, start, end, skips);
    };
    u64 skips = 0;
    EXPECT_EQ(cmp(0, 0x100, &skips), 0);
    EXPECT_EQ(skips, 3u);
    ram[0x18] ^= 1;  // inside a range
    ram[0x47] ^= 1;
    skips = 0;
    EXPECT_EQ(cmp(0, 0x100, &skips), 0);
    EXPECT_EQ(cmp(0x18, 0x30, nullptr), 0);  // starts inside a range
    EXPECT_EQ(cmp(0x00, 0x12, &skips), 0);   // ends inside a range
    ram[0x48] ^= 1;                          // first byte after a range
    EXPECT_EQ(cmp(0, 0x100, nullptr), 1);
    EXPECT_EQ(cmp(0x20, 0x48, nullptr), 0);  // ends before it
    EXPECT_EQ(cmp(0x20, 0x49, nullptr), 1);
    EXPECT_EQ(psx_kernel_patch_cmp(nullptr, 0, ram, rom, 0, 0x100, 0, 0x10, nullptr), 0);
    EXPECT_EQ(psx_kernel_patch_cmp(nullptr, 0, ram, rom, 0, 0x100, 0, 0x20, nullptr), 1);
    EXPECT_EQ(psx_kernel_patch_ends_at(ranges, 3, 0x48), 1);
    EXPECT_EQ(psx_kernel_patch_ends_at(ranges, 3, 0x40), 0);
}

}  // namespace
