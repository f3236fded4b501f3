#include "runtime/core/memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/bios/bios_dispatch.h"
#include "runtime/core/cycles.h"
#include "runtime/core/mmio.h"
#include "runtime/core/mod_memory.h"
#include "runtime/core/pending_services.h"
#include "runtime/core/fntrace.h"
#include "runtime/fakes/core_fake.h"
#include "runtime/fakes/fake_log.h"
#include "features/overlays/overlay_loader.h"

namespace {

// A data-shard capture armed for one function, whose file tells what the
// memory map noted: read and write byte counts, or -1 when nothing was
// written (the capture was poisoned).
struct ShardProbe {
    std::filesystem::path dir;
    CPUState cpu{};
    ShardProbe() {
        static int n = 0;
        dir = std::filesystem::path(testing::TempDir()) / ("memprobe_" + std::to_string(getpid()) + "_" + std::to_string(n++));
        ds_reset();
        ds_init(dir.string().c_str(), "t");
        ds_set_enabled(1);
        cpu.gpr[29] = 0x801FFF00u;
        cpu.gpr[31] = 0x80001234u;
        psx_datashard_enter(&cpu, 0x80002000u);
    }
    std::pair<int, int> finish() {
        psx_datashard_ret(&cpu);
        for (const auto& e : std::filesystem::directory_iterator(dir / "t" / "datashards")) {
            std::ifstream f(e.path(), std::ios::binary);
            u8 h[32] = {};
            f.read(reinterpret_cast<char*>(h), sizeof h);
            u32 rb, wb;
            std::memcpy(&rb, h + 24, 4);
            std::memcpy(&wb, h + 28, 4);
            std::filesystem::remove(e.path());
            return {static_cast<int>(rb), static_cast<int>(wb)};
        }
        return {-1, -1};
    }
    ~ShardProbe() {
        ds_reset();
        std::filesystem::remove_all(dir);
    }
};

// ROM word at offset o reads 0xB0000000 | o: every ROM read shows where it came from.
std::vector<u8> make_rom() {
    std::vector<u8> rom(PSX_ROM_SIZE);
    for (u32 o = 0; o < PSX_ROM_SIZE; o += 4) {
        u32 w = 0xB0000000u | o;
        std::memcpy(&rom[o], &w, 4);
    }
    return rom;
}

u32 rom_checksum(const std::vector<u8>& rom) {
    u32 sum = 0;
    for (u32 o = 0; o < PSX_ROM_SIZE; o += 4) {
        u32 w;
        std::memcpy(&w, &rom[o], 4);
        sum += w;
    }
    return sum;
}

u32 ram_word_at(u32 phys) {
    u32 v;
    std::memcpy(&v, g_psx_ram + phys, 4);
    return v;
}

PsxBiosImage scph1001_image() {
    PsxBiosImage img{};
    img.crc32 = 0x37157331u;
    img.image_id = "SCPH-1001";
    return img;
}

class MemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        psx_ram_reset_size_request();
        rom_ = make_rom();
        ASSERT_EQ(memory_init_with_rom(rom_.data(), PSX_ROM_SIZE), 1);
        psx_cycles_reset_for_boot();
        g_psx_gcs_recip_q16 = 0x10000;
        g_psx_gcs_frac = 0;
        g_ls_mode = 0;
        g_ls_replay_active = 0;
        g_ds_recording = 0;
        g_psx_render_pass_active = 0;
        g_event_step_conservative = 0;
        g_dma_exec_depth = 0;
        g_dma_initiator_pc = 0;
        g_debug_last_store_pc = 0;
        g_overlay_flush_pending_cycles = nullptr;
        g_psx_load_delay = 1;
        g_psx_mmio_wait = 1;
        g_psx_poll_proof = 0;
        g_psx_evcb_protect = 0;
        saved_image_ = psx_bios_image;
        fake_pending_reset();
        fake_devices_reset();
        fake_registers_reset();
        fake_log_clear();
        fake_log_enable(true);
        sr_ = 0;
        memory_set_sr_ptr(&sr_);
        psx_guest_tty_reset();
    }
    void TearDown() override {
        memory_set_sr_ptr(nullptr);
        psx_bios_image = saved_image_;
        fake_pending_reset();
        fake_log_enable(false);
        fake_log_clear();
        g_ls_mode = 0;
        g_ds_recording = 0;
        g_psx_render_pass_active = 0;
        g_dma_exec_depth = 0;
        g_overlay_flush_pending_cycles = nullptr;
        psx_ram_reset_size_request();
    }
    std::vector<u8> rom_;
    u32 sr_ = 0;
    PsxBiosImage saved_image_{};
};

// ---------------------------------------------------------------------------
// Map decoding

TEST_F(MemoryTest, TwoMegabyteRamRepeatsAcrossTheMirrors) {
    psx_write_word(0x80000010u, 0xCAFEBABEu);
    EXPECT_EQ(psx_read_word(0x80200010u), 0xCAFEBABEu);
    EXPECT_EQ(psx_read_word(0xA0600010u), 0xCAFEBABEu);
    EXPECT_EQ(psx_read_word(0x00000010u), 0xCAFEBABEu);
    EXPECT_EQ(psx_read_half(0x80000012u), 0xCAFEu);
    EXPECT_EQ(psx_read_byte(0x80000010u), 0xBEu);
    psx_write_byte(0x80600011u, 0x12);
    psx_write_half(0xA0400012u, 0x3456);
    EXPECT_EQ(psx_read_word(0x80000010u), 0x345612BEu);
    EXPECT_EQ(memory_get_ram_bytes(), 0x200000u);
    EXPECT_EQ(psx_ram_8mb_active(), 0);
}

TEST_F(MemoryTest, EightMegabyteRamDoesNotFold) {
    EXPECT_EQ(psx_mod_set_main_ram_8mb(1), 1);
    ASSERT_EQ(memory_init_with_rom(rom_.data(), PSX_ROM_SIZE), 1);
    EXPECT_EQ(g_psx_ram_mask, 0x7FFFFFu);
    EXPECT_EQ(psx_ram_8mb_active(), 1);
    psx_write_word(0x80200010u, 0x11111111u);
    psx_write_word(0x80600010u, 0x22222222u);
    EXPECT_EQ(psx_read_word(0x80000010u), 0u);
    EXPECT_EQ(psx_read_word(0x80200010u), 0x11111111u);
    EXPECT_EQ(psx_read_word(0x00600010u), 0x22222222u);
}

struct ReadCase {
    u32 addr;
    int width;
    u32 expect;
};

TEST_F(MemoryTest, ReadsDecodeEveryRegion) {
    std::memcpy(scratchpad + 0x3F0, "\x11\x22\x33\x44", 4);
    cache_ctrl = 0x1E988u;
    const ReadCase cases[] = {
        {0x1F800000u + 0x3F0, 4, 0x44332211u},  // scratchpad
        {0x9F8003F2u, 2, 0x4433u},
        {0x1F000000u, 4, 0xFFFFFFFFu},            // expansion region: all bits 1
        {0x9F7FFFFEu, 2, 0xFFFFu},
        {0xBF000003u, 1, 0xFFu},
        {0xBFC00010u, 4, 0xB0000010u},            // ROM
        {0x9FC7FFFCu, 4, 0xB007FFFCu},
        {0x1FC00102u, 2, 0xB000u},
        {0x00800000u, 4, 0u},                     // empty GPU-DMA arena
        {0x1F900000u, 4, 0u},                     // unmapped
        {0x1FC80000u, 4, 0u},                     // past the ROM
        {PSX_CACHE_CTRL_ADDR, 4, 0x1E988u},
    };
    for (const ReadCase& c : cases) {
        u32 got = c.width == 4 ? psx_read_word(c.addr) : c.width == 2 ? psx_read_half(c.addr) : psx_read_byte(c.addr);
        EXPECT_EQ(got, c.expect) << std::hex << c.addr << " width " << c.width;
    }
    EXPECT_EQ(g_kseg2_ignored_reads, 0u);
}

TEST_F(MemoryTest, Kseg2ReadsAndWritesAreCountedAndIgnored) {
    cache_ctrl = 0x800u;
    EXPECT_EQ(psx_read_word(0xC0000000u), 0u);
    EXPECT_EQ(psx_read_half(PSX_CACHE_CTRL_ADDR), 0u);  // only word accesses reach cache control
    EXPECT_EQ(psx_read_byte(0xFFFFFFFFu), 0u);
    EXPECT_EQ(g_kseg2_ignored_reads, 3u);
    psx_write_half(PSX_CACHE_CTRL_ADDR, 0x1234);
    psx_write_byte(0xFFFFFFFFu, 0x55);
    psx_write_word(0xE0000000u, 1);
    EXPECT_EQ(g_kseg2_ignored_writes, 3u);
    EXPECT_EQ(cache_ctrl, 0x800u);
    psx_write_word(PSX_CACHE_CTRL_ADDR, 0x1E988u);
    EXPECT_EQ(cache_ctrl, 0x1E988u);
    EXPECT_EQ(g_kseg2_ignored_writes, 3u);
    EXPECT_EQ(g_guest_store_count, 4u);
}

TEST_F(MemoryTest, WritesToRomExpansionAndUnmappedSpaceAreIgnored) {
    psx_write_word(0xBFC00010u, 0);
    psx_write_word(0x1F000000u, 0);
    psx_write_half(0x00900000u, 0);
    psx_write_byte(0x1F900000u, 0);
    EXPECT_EQ(psx_read_word(0xBFC00010u), 0xB0000010u);
    EXPECT_EQ(psx_read_word(0x1F000000u), 0xFFFFFFFFu);
    EXPECT_EQ(g_guest_store_count, 4u);
}

TEST_F(MemoryTest, ModArenasServeOnlyWholeAccessesBelowTheirUsedSize) {
    mod_memory_used = 8;
    psx_write_word(0x9F000004u, 0xA1B2C3D4u);
    EXPECT_EQ(std::memcmp(mod_memory + 4, "\xD4\xC3\xB2\xA1", 4), 0);
    EXPECT_EQ(psx_read_word(0x9F000004u), 0xA1B2C3D4u);
    EXPECT_EQ(psx_read_half(0x1F000006u), 0xA1B2u);
    EXPECT_EQ(psx_read_word(0x9F000006u), 0xFFFFFFFFu);  // straddles the used size
    EXPECT_EQ(psx_read_byte(0x9F000008u), 0xFFu);
    psx_write_word(0x9F000006u, 0);                      // ignored, like the expansion region
    EXPECT_EQ(mod_memory[6], 0xB2u);

    mod_gpu_dma_memory_used = 16;
    psx_write_half(0x8080000Eu, 0xBEEF);
    EXPECT_EQ(psx_read_half(0x0080000Eu), 0xBEEFu);
    EXPECT_EQ(psx_read_word(0x8080000Eu), 0u);  // past the used size: unmapped
    mod_gpu_dma_memory_used = PSX_MOD_GPU_DMA_SIZE + 4;  // not honoured above 8 MiB
    EXPECT_EQ(psx_read_half(0x8080000Eu), 0u);
}

TEST_F(MemoryTest, IsolatedCacheStoresNeverReachMemory) {
    g_psx_ram[0] = 0x77;
    sr_ = PSX_SR_ISOLATE_CACHE;
    psx_write_word(0x80000000u, 0);
    EXPECT_EQ(g_psx_ram[0], 0x77);
    EXPECT_EQ(g_guest_store_count, 1u);

    // Scratchpad enabled in cache control, data cache not: the bytes land
    // in the scratchpad at the address's low 10 bits, wrapping.
    sr_ = 0;
    psx_write_word(PSX_CACHE_CTRL_ADDR, 0x80u);
    sr_ = PSX_SR_ISOLATE_CACHE;
    psx_write_word(0x800003FEu, 0xAABBCCDDu);
    EXPECT_EQ(scratchpad[0x3FE], 0xDDu);
    EXPECT_EQ(scratchpad[0x3FF], 0xCCu);
    EXPECT_EQ(scratchpad[0x000], 0xBBu);
    EXPECT_EQ(scratchpad[0x001], 0xAAu);
    EXPECT_EQ(ram_word_at(0x3FC), 0u);

    // The host and DMA still write memory while the guest has the cache isolated.
    psx_host_write_word(0x80000000u, 0x12345678u);
    EXPECT_EQ(ram_word_at(0), 0x12345678u);
    g_dma_exec_depth = 1;
    psx_write_half(0x80000000u, 0x9999);
    EXPECT_EQ(ram_word_at(0), 0x12349999u);
}

TEST_F(MemoryTest, AccessesAtTheEndOfEveryRegionStayInsideTheArrays) {
    // Misaligned words whose last bytes fall into the padding.
    psx_write_word(0x801FFFFEu, 0x11223344u);
    EXPECT_EQ(psx_read_word(0x801FFFFEu), 0x11223344u);
    EXPECT_EQ(psx_read_half(0x801FFFFEu), 0x3344u);
    psx_write_word(0x1F8003FEu, 0x55667788u);
    EXPECT_EQ(psx_read_word(0x1F8003FEu), 0x55667788u);
    EXPECT_EQ(psx_read_half(0x1F8003FEu), 0x7788u);
    EXPECT_EQ(psx_read_word(0x1FC7FFFEu), 0xB007u);  // last ROM half, then zero padding
    EXPECT_EQ(psx_read_half(0x1FC7FFFFu), 0x00B0u);
    EXPECT_EQ(psx_read_word(0xFFFFFFFFu), 0u);
    psx_write_word(0xFFFFFFFFu, 1);
    u8* ram = memory_get_ram_ptr();
    EXPECT_EQ(ram, g_psx_ram);
    EXPECT_EQ(memory_get_scratchpad_ptr(), scratchpad);

    mod_memory_used = PSX_MOD_MEMORY_SIZE;
    psx_write_word(0x9F0FFFFCu, 0x01020304u);
    EXPECT_EQ(psx_read_word(0x9F0FFFFCu), 0x01020304u);
    EXPECT_EQ(psx_read_word(0x9F0FFFFEu), 0xFFFFFFFFu);
    mod_gpu_dma_memory_used = PSX_MOD_GPU_DMA_SIZE;
    psx_write_word(0x80FFFFFCu, 0x0A0B0C0Du);
    EXPECT_EQ(psx_read_word(0x80FFFFFCu), 0x0A0B0C0Du);
    EXPECT_EQ(psx_read_word(0x80FFFFFEu), 0u);

    EXPECT_EQ(psx_mod_set_main_ram_8mb(1), 1);
    ASSERT_EQ(memory_init_with_rom(rom_.data(), PSX_ROM_SIZE), 1);
    psx_write_word(0x807FFFFEu, 0xDEADBEEFu);
    EXPECT_EQ(psx_read_word(0x807FFFFEu), 0xDEADBEEFu);
    EXPECT_EQ(psx_read_byte(0x807FFFFFu), 0xBEu);
}

TEST_F(MemoryTest, PeekReadsOnlyPlainMemory) {
    psx_write_word(0x80001000u, 0x600DF00Du);
    std::memcpy(scratchpad + 0x3FC, "\x01\x02\x03\x04", 4);
    struct PeekCase { u32 addr; int ok; u32 value; };
    const PeekCase cases[] = {
        {0x80001000u, 1, 0x600DF00Du},
        {0x80601000u, 1, 0x600DF00Du},  // mirror
        {0x801FFFFCu, 1, 0u},
        {0x80001002u, 0, 0u},           // misaligned
        {0x1F8003FCu, 1, 0x04030201u},
        {0x1F800400u, 0, 0u},
        {0xBFC7FFFCu, 1, 0xB007FFFCu},
        {0x1F801070u, 0, 0u},           // no MMIO
        {0x1F000000u, 0, 0u},           // no expansion region, no arenas
        {PSX_CACHE_CTRL_ADDR, 0, 0u},
    };
    u64 mmio_before = g_mmio_access_count;
    for (const PeekCase& c : cases) {
        u32 v = 0xFFFFFFFFu;
        EXPECT_EQ(psx_peek_word(c.addr, &v), c.ok) << std::hex << c.addr;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << std::hex << c.addr;
        }
        EXPECT_EQ(psx_peek_word(c.addr, nullptr), c.ok);
    }
    EXPECT_EQ(g_mmio_access_count, mmio_before);
}

TEST_F(MemoryTest, SmallServices) {
    std::memset(g_psx_ram, 0xAA, 32);
    memory_clear_low_boot_scratch();
    EXPECT_EQ(ram_word_at(12), 0u);
    EXPECT_EQ(g_psx_ram[16], 0xAAu);
    sr_ = 0x1234u;
    EXPECT_EQ(memory_get_sr(), 0x1234u);
    memory_set_sr_ptr(nullptr);
    EXPECT_EQ(memory_get_sr(), 0u);
    EXPECT_EQ(memory_get_bios_checksum(), rom_checksum(rom_));

    CPUState cpu{};
    psx_install_accessors(&cpu);
    cpu.write_half(0x80000100u, 0x12345678u);  // the slot keeps the low half
    cpu.write_byte(0x80000102u, 0xABCDu);
    EXPECT_EQ(cpu.read_word(0x80000100u), 0x00CD5678u);
    EXPECT_EQ(cpu.read_half(0x80000102u), 0x00CDu);
    EXPECT_EQ(cpu.read_byte(0x80000101u), 0x56u);
}

// ---------------------------------------------------------------------------
// BIOS file

// A BIOS file of the given size under a fixed name: a death test's child
// runs the test body again and rewrites the same file, which the parent
// then removes.
std::string write_temp_file(std::size_t bytes, const char* name) {
    std::string path = ::testing::TempDir() + name;
    std::vector<u8> data = make_rom();
    data.resize(bytes, 0x5A);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f) {
        EXPECT_EQ(std::fwrite(data.data(), 1, data.size(), f), data.size());
        std::fclose(f);
    }
    return path;
}

TEST_F(MemoryTest, BiosFileIsLoadedAndSummed) {
    std::string path = write_temp_file(PSX_ROM_SIZE + 100, "memory_test_long_bios.bin");  // extra bytes are not read
    memory_init(path.c_str());
    std::remove(path.c_str());
    EXPECT_EQ(psx_read_word(0xBFC00040u), 0xB0000040u);
    EXPECT_EQ(memory_get_bios_checksum(), rom_checksum(make_rom()));
    EXPECT_EQ(memory_init_with_rom(rom_.data(), PSX_ROM_SIZE - 4), 0);
}

TEST_F(MemoryTest, ShortBiosFileStopsStartUp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string path = write_temp_file(PSX_ROM_SIZE - 1, "memory_test_short_bios.bin");
    EXPECT_EXIT(memory_init(path.c_str()), ::testing::ExitedWithCode(1),
                "FATAL: BIOS file .* is 524287 bytes \\(expected 524288\\)");
    std::remove(path.c_str());
}

TEST_F(MemoryTest, MissingBiosFileStopsStartUp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(memory_init("/nonexistent/dir/bios.bin"), ::testing::ExitedWithCode(1),
                "FATAL: cannot open BIOS file: /nonexistent/dir/bios.bin");
}

// ---------------------------------------------------------------------------
// Store bookkeeping and guards

TEST_F(MemoryTest, WordAtGameAddress79D44IsTraced) {
    psx_write_word(0x80079D44u, 0x11u);
    g_debug_last_store_pc = 0x80012340u;
    psx_write_word(0x80079D44u, 0x22u);
    psx_write_half(0x80079D44u, 0x33);  // half stores are not traced
    EXPECT_EQ(g_d44_seq, 2u);
    const PsxD44Entry& e = g_d44_ring[1];
    EXPECT_EQ(e.seq, 1u);
    EXPECT_EQ(e.old_value, 0x11u);
    EXPECT_EQ(e.new_value, 0x22u);
    EXPECT_EQ(e.store_pc, 0x80012340u);
    EXPECT_EQ(e.dma_channel, 0xFFFFFFFFu);
}

TEST_F(MemoryTest, LowMemoryStoreGuardsAfterGameStart) {
    psx_write_word(0x80000000u, 0x1234u);
    g_debug_last_store_pc = 0xBFC05164u;
    psx_write_word(0x80000000u, 0);
    EXPECT_EQ(ram_word_at(0), 0u) << "guards hold only once the game has started";

    fntrace_restore_game_started(1);
    psx_write_word(0x80000000u, 0x1234u);
    EXPECT_EQ(ram_word_at(0), 0u) << "kernel store to word 0 dropped with any BIOS";
    psx_write_half(0x80000000u, 0x1234u);
    EXPECT_EQ(ram_word_at(0), 0x1234u) << "only word stores are guarded";

    // Retail shell sites: only with the SCPH-1001 image and its code still resident.
    g_debug_last_store_pc = 0x800585E4u;
    psx_write_word(0x80000000u, 0x5555u);
    EXPECT_EQ(ram_word_at(0), 0x5555u);
    psx_bios_image = scph1001_image();
    std::memcpy(g_psx_ram + 0x585E4, bios_rom + 0x405E4, 4);
    psx_write_word(0x80000000u, 0x6666u);
    EXPECT_EQ(ram_word_at(0), 0x5555u);
    psx_write_word(0x80000004u, 0x6666u);
    EXPECT_EQ(ram_word_at(4), 0x6666u) << "these sites guard word 0 only";
    g_psx_ram[0x585E4] ^= 1;
    psx_write_word(0x80000000u, 0x6666u);
    EXPECT_EQ(ram_word_at(0), 0x6666u);

    // The store at pc 0xF00 guards words 0-0xF while RAM 0xF00 equals ROM 0x10A00.
    g_debug_last_store_pc = 0x00000F00u;
    std::memcpy(g_psx_ram + 0xF00, bios_rom + 0x10A00, 4);
    psx_write_word(0x8000000Cu, 0x7777u);
    EXPECT_EQ(ram_word_at(0xC), 0u);
    psx_write_word(0x80000010u, 0x7777u);
    EXPECT_EQ(ram_word_at(0x10), 0x7777u);
}

TEST_F(MemoryTest, FiredCardEventIsNotRearmedWhenProtected) {
    const u32 evcb = 0x9000u;
    auto set_word = [](u32 phys, u32 v) { std::memcpy(g_psx_ram + phys, &v, 4); };
    set_word(evcb - 4, 0xF0000011u);
    set_word(evcb, 0x4000u);
    set_word(evcb + 4, 0x100u);
    set_word(evcb + 8, 0x2000u);
    std::memcpy(g_psx_ram + 0x1CE4, bios_rom + 0x117E4, 4);
    psx_bios_image = scph1001_image();
    fntrace_restore_game_started(1);
    g_debug_last_store_pc = 0x00001CE4u;

    psx_write_word(0x80000000u + evcb, 0x2000u);
    EXPECT_EQ(ram_word_at(evcb), 0x2000u) << "off unless PSX_FERN_CARD_EVCB_PROTECT=1";
    set_word(evcb, 0x4000u);
    g_psx_evcb_protect = 1;
    psx_write_word(0x80000000u + evcb, 0x2000u);
    EXPECT_EQ(ram_word_at(evcb), 0x4000u);
    psx_write_word(0x80000000u + evcb, 0x1000u);
    EXPECT_EQ(ram_word_at(evcb), 0x1000u) << "only the re-arm value is dropped";
}

// ---------------------------------------------------------------------------
// Hooks

TEST_F(MemoryTest, LockstepReplayTakesValuesFromTheRecord) {
    psx_write_word(0x80000100u, 0x12345678u);
    ASSERT_EQ(ls_shadow_record_begin(), 1);
    EXPECT_EQ(psx_read_word(0x80000100u), 0x12345678u);
    psx_write_word(0x80000100u, 0xFFFFFFFFu);
    ASSERT_EQ(ls_shadow_record_end(nullptr, nullptr), 1);
    psx_write_word(0x80000100u, 0x0BADF00Du);
    ASSERT_EQ(ls_shadow_replay_begin(), 1);
    EXPECT_EQ(psx_read_word(0x80000100u), 0x12345678u);  // the record's value, not memory's
    psx_write_word(0x80000100u, 0xFFFFFFFFu);             // compared, not performed
    EXPECT_EQ(ls_shadow_replay_end(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(psx_read_word(0x80000100u), 0x0BADF00Du);
}

TEST_F(MemoryTest, LockstepRecordingReportsWritesBeforePerformingThem) {
    ASSERT_EQ(ls_shadow_record_begin(), 1);
    psx_write_byte(0x80000100u, 0x42);
    EXPECT_EQ(psx_read_byte(0x80000100u), 0x42u);
    g_ls_suppress_record = 1;
    psx_read_word(0x80000100u);  // a host-side read: not recorded
    g_ls_suppress_record = 0;
    int count = 0;
    ASSERT_EQ(ls_shadow_record_end(&count, nullptr), 1);
    EXPECT_EQ(count, 2);
    // The replay accepts the write first, then the read.
    ASSERT_EQ(ls_shadow_replay_begin(), 1);
    psx_write_byte(0x80000100u, 0x42);
    EXPECT_EQ(psx_read_byte(0x80000100u), 0x42u);
    EXPECT_EQ(ls_shadow_replay_end(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
}

// A render pass stores into RAM (its checkpoint undoes that) and drops
// device stores the checkpoint cannot undo, counting them by device.
TEST_F(MemoryTest, RenderPassCapturesStores) {
    const u64 spu_before = g_render_pass_dropped_writes[0];
    g_psx_render_pass_active = 1;
    psx_write_word(0x80000100u, 0x12345678u);
    psx_write_half(0x1F801D80u, 0x3FFFu);
    g_psx_render_pass_active = 0;
    EXPECT_EQ(ram_word_at(0x100), 0x12345678u);
    EXPECT_EQ(g_render_pass_dropped_writes[0], spu_before + 1);
}

TEST_F(MemoryTest, DataShardCaptureSeesEveryWidth) {
    ShardProbe probe;
    psx_read_word(0x80000100u);
    psx_read_byte(0x80000104u);
    psx_write_half(0x80000108u, 1);
    EXPECT_EQ(probe.finish(), (std::pair<int, int>{5, 2}));
    ShardProbe dma;
    g_dma_exec_depth = 1;
    psx_write_byte(0x8000010Cu, 1);
    g_dma_exec_depth = 0;
    EXPECT_EQ(dma.finish(), (std::pair<int, int>{-1, -1}));  // a DMA write poisons the capture
}

int s_flushes = 0;
void count_flush() { ++s_flushes; }

TEST_F(MemoryTest, OverlayPendingCyclesAreFlushedBeforeStores) {
    s_flushes = 0;
    g_overlay_flush_pending_cycles = count_flush;
    psx_write_word(0x80000100u, 1);
    psx_host_write_byte(0x80000100u, 2);
    psx_read_word(0x80000100u);
    EXPECT_EQ(s_flushes, 2);
    EXPECT_EQ(ram_word_at(0x100), 2u);
    EXPECT_EQ(g_host_store_depth, 0);
}

// ---------------------------------------------------------------------------
// Timed loads

class TimedLoadTest : public MemoryTest {
protected:
    void SetUp() override {
        MemoryTest::SetUp();
        std::memset(&cpu_, 0, sizeof cpu_);
        psx_install_accessors(&cpu_);
        cpu_.ld_last = PSX_LD_NONE;
        cpu_.ld_pending = PSX_LD_NONE;
    }
    // Cycles charged by one call of f.
    template <class F> u64 cycles_of(F f) {
        u64 before = psx_get_cycle_count();
        f();
        return psx_get_cycle_count() - before;
    }
    // Nothing outstanding, as after a few ordinary instructions.
    void fresh() { psx_cpu_reset_load_delay(&cpu_); }
    CPUState cpu_;
};

TEST_F(TimedLoadTest, RamLoadChargesItsAccessTimeAndBecomesPending) {
    psx_write_word(0x80000100u, 0xABCD1234u);
    u32 v = 0;
    EXPECT_EQ(cycles_of([&] { v = psx_cyc_load_word_slow(&cpu_, 0x80000100u, 8, 0); }), 1u + 7u);
    EXPECT_EQ(v, 0xABCD1234u);
    EXPECT_EQ(cpu_.ld_pending, 8);
    EXPECT_EQ(cpu_.ld_latency, 5u);
    // A second load into the same register drops the first: 5 cycles, no countdown left for it.
    EXPECT_EQ(cycles_of([&] { psx_cyc_load_half_slow(&cpu_, 0x80000100u, 8, 0); }), 1u + 5u);
    EXPECT_EQ(cpu_.ld_countdown[8], 0);
    EXPECT_EQ(cpu_.ld_countdown[0], 0);
    EXPECT_EQ(cpu_.ld_last, 0);
    // A load into another register commits the pending one, then ends its shadow.
    EXPECT_EQ(cycles_of([&] { psx_cyc_load_byte(&cpu_, 0x80000101u, 9, 0); }), 1u + 5u);
    EXPECT_EQ(cpu_.ld_last, 8);
    EXPECT_EQ(cpu_.ld_countdown[8], 0);
    EXPECT_EQ(cpu_.ld_current, 0);
    EXPECT_EQ(cpu_.ld_pending, 9);
}

TEST_F(TimedLoadTest, ShadowCountdownAbsorbsTheInstructionCycleAndSourcesClearIt) {
    cpu_.ld_current = 5;
    cpu_.ld_countdown[5] = 3;
    cpu_.ld_countdown[6] = 4;
    cpu_.ld_countdown[0] = 2;
    EXPECT_EQ(cycles_of([&] { psx_cyc_load_word_timing_only(&cpu_, 0x80000000u, 7, (1u << 6) | 1u); }), 7u);
    EXPECT_EQ(cpu_.ld_countdown[5], 0);  // absorbed one, then the new load ended the shadow
    EXPECT_EQ(cpu_.ld_countdown[6], 0);  // a source register
    EXPECT_EQ(cpu_.ld_countdown[0], 2);  // r0 is never cleared as a source
}

struct WaitCase {
    u32 addr;
    u32 width;
    u32 charge;  // access charge after an ordinary instruction (base 2 + wait + 2)
};

TEST_F(TimedLoadTest, AccessTimeByRegion) {
    const WaitCase cases[] = {
        {0x80000000u, 4, 7},       {0x1F801C00u, 4, 40},      {0x1F801C02u, 2, 20},
        {0x1F801800u, 1, 10},      {0x1F801800u, 2, 16},      {0x1F801814u, 4, 5},
        {0x1F801110u, 4, 5},       {0x1F801070u, 2, 5},       {0x1F801020u, 4, 5},
        {0x1F801024u, 4, 4},       {0x1F801060u, 4, 4},       {0x1F802000u, 1, 4},
        {0xBFC00000u, 4, 4},       {0x1F000000u, 4, 4},       {0x1F803000u, 4, 4},
    };
    for (const WaitCase& c : cases) {
        fresh();
        u64 got = cycles_of([&] { psx_cyc_load_timing(&cpu_, c.addr, c.width, 2, 0); });
        EXPECT_EQ(got, 1u + c.charge) << std::hex << c.addr << " width " << c.width;
        EXPECT_EQ(cpu_.ld_latency, c.charge - 2) << std::hex << c.addr;
    }
    g_psx_mmio_wait = 0;
    fresh();
    EXPECT_EQ(cycles_of([&] { psx_cyc_load_timing(&cpu_, 0x1F801C00u, 4, 2, 0); }), 1u + 4u);
}

TEST_F(TimedLoadTest, ScratchpadLoadsCostOnlyTheInstruction) {
    std::memcpy(scratchpad + 8, "\x78\x56\x34\x12", 4);
    u32 v = 0;
    EXPECT_EQ(cycles_of([&] { v = psx_cyc_load_word_slow(&cpu_, 0x1F800008u, 4, 0); }), 1u);
    EXPECT_EQ(v, 0x12345678u);
    EXPECT_EQ(cpu_.ld_latency, 0u);
    EXPECT_EQ(cpu_.ld_pending, 4);
}

TEST_F(TimedLoadTest, LoadDelayOffChargesNothingAndLeavesTheAreaAlone) {
    g_psx_load_delay = 0;
    cpu_.ld_current = 3;
    cpu_.ld_countdown[3] = 2;
    cpu_.ld_pending = 7;
    cpu_.ld_latency = 5;
    CPUState before = cpu_;
    psx_write_word(0x80000010u, 0x99u);
    EXPECT_EQ(cycles_of([&] { EXPECT_EQ(psx_cyc_load_word_slow(&cpu_, 0x80000010u, 4, 0xFF), 0x99u); }), 0u);
    EXPECT_EQ(std::memcmp(&before, &cpu_, sizeof cpu_), 0);
    EXPECT_EQ(psx_load_delay_enabled(), 0);
}

TEST_F(TimedLoadTest, CoprocessorLoadHasNoDestinationAndNoInstructionCycle) {
    psx_write_word(0x80000020u, 0x01020304u);
    u32 v = 0;
    EXPECT_EQ(cycles_of([&] { v = psx_cyc_lwc2_read(&cpu_, 0x80000020u); }), 6u);
    EXPECT_EQ(v, 0x01020304u);
    EXPECT_EQ(cpu_.ld_pending, PSX_LD_NONE);
    EXPECT_EQ(cpu_.ld_latency, 4u);
    cpu_.ld_last = 8;
    EXPECT_EQ(cycles_of([&] { psx_cyc_lwc2_read(&cpu_, 0x80000020u); }), 4u);
    // The last word of RAM goes through the memory map (the word would run past the mask).
    psx_write_word(0x801FFFFEu, 0xA1B2C3D4u);
    EXPECT_EQ(psx_cyc_lwc2_read(&cpu_, 0x801FFFFEu), 0xA1B2C3D4u);
}

TEST_F(TimedLoadTest, PollProofAddsCyclesToRamLoadsOnly) {
    g_psx_poll_proof = 10;
    EXPECT_EQ(cycles_of([&] { psx_cyc_load_word_slow(&cpu_, 0x80000000u, 4, 0); }), 1u + 7u + 10u);
    fresh();
    EXPECT_EQ(cycles_of([&] { psx_cyc_load_word_slow(&cpu_, 0xBFC00000u, 4, 0); }), 1u + 4u);
    // Not during a lockstep replay (which charges nothing at all; with a fast
    // limit set, extra cycles would go straight into the counter).
    psx_cyc_batch_flush_g();
    g_psx_cycle_fast_limit = ~0ull;
    g_ls_replay_active = 1;
    fresh();
    u64 before = psx_cycle_count;
    psx_cyc_load_word_slow(&cpu_, 0x80000000u, 4, 0);
    u64 after = psx_cycle_count;
    g_ls_replay_active = 0;
    g_psx_cycle_fast_limit = 0;
    EXPECT_EQ(after, before);
}

TEST_F(TimedLoadTest, ByteLoadTakesTheMemoryMapWhenAHookListens) {
    psx_write_byte(0x80000005u, 0x5A);
    EXPECT_EQ(psx_cyc_load_byte(&cpu_, 0x80000005u, 2, 0), 0x5Au);
    {
        ShardProbe probe;
        EXPECT_EQ(psx_cyc_load_byte(&cpu_, 0x80000005u, 2, 0), 0x5Au);
        EXPECT_EQ(probe.finish(), (std::pair<int, int>{1, 0}));
    }
    EXPECT_EQ(psx_cyc_load_byte(&cpu_, 0xBFC00001u, 2, 0), 0x00u);
    EXPECT_EQ(psx_cyc_load_byte(&cpu_, 0xBFC00003u, 2, 0), 0xB0u);
}

// ---------------------------------------------------------------------------
// Guest console

TEST_F(MemoryTest, ConsolePrintsLinesAndKeepsARing) {
    testing::internal::CaptureStderr();
    for (char ch : std::string("hi\r\nthere\n")) psx_guest_tty_putchar(static_cast<u8>(ch));
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "tty: hi\ntty: there\n");
    u8 buf[64];
    u64 total = 0;
    u64 n = psx_guest_tty_snapshot(buf, sizeof buf, &total);
    EXPECT_EQ(total, 10u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), n), "hi\r\nthere\n");
    n = psx_guest_tty_snapshot(buf, 3, &total);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), n), "re\n");
}

TEST_F(MemoryTest, ConsoleBreaksOverlongLines) {
    testing::internal::CaptureStderr();
    for (int i = 0; i < 256; ++i) psx_guest_tty_putchar('a');
    psx_guest_tty_putchar('b');
    psx_guest_tty_putchar('\n');
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "tty: " + std::string(256, 'a') + "\ntty: b\n");
}

TEST_F(MemoryTest, ConsoleRingKeepsTheLatestBytesInOrder) {
    testing::internal::CaptureStderr();
    const u64 count = 70000;
    for (u64 i = 0; i < count; ++i) psx_guest_tty_putchar(static_cast<u8>('A' + i % 26));
    testing::internal::GetCapturedStderr();
    std::vector<u8> buf(100000);
    u64 total = 0;
    u64 n = psx_guest_tty_snapshot(buf.data(), buf.size(), &total);
    EXPECT_EQ(total, count);
    ASSERT_EQ(n, 65536u);
    for (u64 i = 0; i < n; ++i) ASSERT_EQ(buf[i], static_cast<u8>('A' + (count - n + i) % 26)) << i;
    psx_guest_tty_reset();
    EXPECT_EQ(psx_guest_tty_snapshot(buf.data(), buf.size(), &total), 0u);
    EXPECT_EQ(total, 0u);
}

// Clearing hands whole pages back to the system: every byte of the range
// reads zero afterwards (pages touched before included), and the bytes
// around it, on the same pages as its ragged ends, are kept. A range too
// small to give a page back is cleared in place.
alignas(4096) static u8 s_zero_area[64 * 4096];

TEST(MemoryZero, ClearsExactlyTheRangeWhateverItsAlignment) {
    for (const size_t n : {sizeof s_zero_area - 4096 - 7, size_t{100}}) {
        std::memset(s_zero_area, 0xAB, sizeof s_zero_area);
        u8* const p = s_zero_area + 4096 + 3;
        psx_mem_zero(p, n);
        for (size_t i = 0; i < sizeof s_zero_area; ++i) {
            const bool inside = s_zero_area + i >= p && s_zero_area + i < p + n;
            ASSERT_EQ(s_zero_area[i], inside ? 0 : 0xAB) << "n " << n << ", byte " << i;
        }
    }
}

}  // namespace
