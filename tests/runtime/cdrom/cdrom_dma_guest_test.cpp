// The CD-ROM guest program (tests/fixtures/cdrom/cd_read.c) moves its sectors as the
// console's libraries do: after each data-ready response it requests the data and starts
// one DMA channel 3 transfer of 512 words into its buffer. The transfers must land in
// RAM whole, one per sector, at the buffers the program named, and leave the channel idle.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstring>

#include "disc_fixture.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/cdrom/iso_reader.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/scheduler.h"
#include "runtime/devices/dma.h"
#include "runtime/devices/interrupts.h"
#include "runtime/fakes/fake_log.h"
#include "tests/harness/guest_harness.h"

using harness::GuestHarness;

namespace {

std::jmp_buf g_stop;
u64 s_checks = 0;
void on_fatal(const char*, void*) { std::longjmp(g_stop, 2); }

TEST(CdromDmaGuest, EachSectorArrivesByOneChannel3Transfer) {
    ASSERT_FALSE(disc_fixture::dir().empty());
    std::vector<u8> image;
    try {
        image = GuestHarness::read_fixture("cd_read.bin");
    } catch (const std::exception& e) {
        GTEST_SKIP() << e.what();
    }
    auto sym = [](const char* name) { return GuestHarness::fixture_symbol("cd_read.sym", name); };
    GuestHarness h;
    CPUState& cpu = h.cpu();
    h.use_tables(&harness::k_no_compiled_code);
    h.write_ram(0x80010000, image.data(), static_cast<u32>(image.size()));
    dirty_ram_mark_executable_range(0x10000, static_cast<u32>(image.size()));

    const std::string path = disc_fixture::path("single.cue");
    PS1::ISOReader r;
    ASSERT_TRUE(r.Open(path));
    PS1::ISOFileEntry e;
    ASSERT_TRUE(r.FindFile("PATTERN.BIN", &e));
    const u32 first = e.extent_lba + 7;
    const u32 a = first + 150;
    auto bcd = [](u32 v) { return (v / 10) * 16 + v % 10; };
    h.write_word(sym("cd_target"), bcd(a / 4500) | (bcd((a / 75) % 60) << 8) | (bcd(a % 75) << 16));
    // The buffer starts with a pattern the transfers must overwrite.
    const u32 buf = sym("cd_buf");
    for (u32 i = 0; i < 4 * 2048; i += 4) h.write_word(buf + i, 0xDEADBEEFu);

    cdrom_init(path.c_str());
    cdrom_set_speed(1);
    const u64 log_before = cd_dma_log_get_total();
    cpu.pc = 0x80010000;
    s_checks = 0;
    psx_irq_set_check_observer(
        [](CPUState*, u32, void*) {
            if (++s_checks > 20000000) std::longjmp(g_stop, 1);
        },
        nullptr);
    fake_fatal_set_handler(&on_fatal, nullptr);
    const int stop = setjmp(g_stop);
    if (stop == 0) psx_scheduler_run(&cpu);
    psx_irq_set_check_observer(nullptr, nullptr);
    fake_fatal_set_handler(nullptr, nullptr);
    ASSERT_EQ(stop, 0) << (stop == 1 ? "the program did not finish" : fake_fatal_last_reason());

    EXPECT_EQ(h.read_word(sym("prog_done")), 1u);
    EXPECT_EQ(h.read_word(sym("cd_errors")), 0u);
    // One logged transfer per sector: 2,048 bytes at that sector's buffer.
    ASSERT_EQ(cd_dma_log_get_total() - log_before, 4u);
    for (u32 s = 0; s < 4; ++s) {
        i32 tag;
        u32 address, length;
        cd_dma_log_get_entry(log_before + s, &tag, &address, &length);
        EXPECT_EQ(address, (buf + s * 2048) & 0x1FFFFFu) << "sector " << s;
        EXPECT_EQ(length, 2048u) << "sector " << s;
        u8 want[2048];
        ASSERT_TRUE(r.ReadSector(first + s, want));
        std::vector<u8> got(2048);
        for (u32 i = 0; i < 2048; i += 4) {
            const u32 w = h.read_word(buf + s * 2048 + i);
            std::memcpy(&got[i], &w, 4);
        }
        EXPECT_EQ(std::memcmp(got.data(), want, 2048), 0) << "sector " << s;
    }
    const PsxDmaChannel* ch = dma_channel(DMA_CDROM);
    EXPECT_EQ(ch->chcr & 0x01000000u, 0u);
    EXPECT_EQ(ch->madr & 0x1FFFFFu, (buf + 4 * 2048) & 0x1FFFFFu);
    cdrom_init("/nonexistent");
}

}  // namespace
