// A guest program of ours (tests/fixtures/cdrom/cd_read.c), interpreted through the
// scheduler with the real drive on the guest clock, issues Setmode, Setloc and ReadN and
// moves each sector into RAM with DMA channel 3 (cdrom_dma_guest_test.cpp checks the
// transfers themselves).
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <algorithm>
#include <cstring>

#include "disc_fixture.h"
#include "runtime/bios/bios_dispatch.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/cdrom/iso_reader.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/scheduler.h"
#include "runtime/devices/interrupts.h"
#include "runtime/fakes/fake_log.h"
#include "tests/harness/guest_harness.h"

using harness::GuestHarness;

namespace {

std::jmp_buf g_budget;
std::jmp_buf g_fatal;
u64 s_checks = 0;
void on_fatal(const char*, void*) { std::longjmp(g_fatal, 1); }

class CdromGuest : public ::testing::TestWithParam<const char*> {
protected:
    void TearDown() override {
        psx_irq_set_check_observer(nullptr, nullptr);
        fake_fatal_set_handler(nullptr, nullptr);
        cdrom_init("/nonexistent");
        cdrom_set_speed(1);
    }
};

TEST_P(CdromGuest, SetlocReadNDeliversTheSectorsOfTheImage) {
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
    static const PsxDispatchTables empty{nullptr, 0, nullptr, 0, 0, nullptr, 0};
    h.use_tables(&empty);
    h.write_ram(0x80010000, image.data(), static_cast<u32>(image.size()));
    dirty_ram_mark_executable_range(0x10000, static_cast<u32>(image.size()));

    const std::string path = disc_fixture::path(GetParam());
    PS1::ISOReader r;
    ASSERT_TRUE(r.Open(path));
    PS1::ISOFileEntry e;
    ASSERT_TRUE(r.FindFile("PATTERN.BIN", &e));
    const u32 first_block = 3;
    const u32 a = e.extent_lba + first_block + 150;
    auto bcd = [](u32 v) { return static_cast<u32>((v / 10) * 16 + v % 10); };
    h.write_word(sym("cd_target"), bcd(a / 4500) | (bcd((a / 75) % 60) << 8) | (bcd(a % 75) << 16));

    cdrom_init(path.c_str());
    cdrom_set_speed(1);  // real timing: one sector per 225,792 cycles at double speed
    cpu.pc = 0x80010000;
    s_checks = 0;
    psx_irq_set_check_observer(
        [](CPUState*, u32, void*) {
            if (++s_checks > 20000000) std::longjmp(g_budget, 1);
        },
        nullptr);
    fake_fatal_set_handler(&on_fatal, nullptr);
    if (setjmp(g_fatal) != 0) FAIL() << "fatal: " << fake_fatal_last_reason();
    if (setjmp(g_budget) != 0) FAIL() << "the program did not finish";
    psx_scheduler_run(&cpu);

    EXPECT_EQ(h.read_word(sym("prog_done")), 1u);
    EXPECT_EQ(h.read_word(sym("cd_errors")), 0u);
    const u32 buf = sym("cd_buf");
    for (u32 s = 0; s < 4; ++s) {
        std::vector<u8> got(2048);
        for (u32 i = 0; i < 2048; i += 4) {
            const u32 w = h.read_word(buf + s * 2048 + i);
            std::memcpy(&got[i], &w, 4);
        }
        u8 want[2048];
        ASSERT_TRUE(r.ReadSector(e.extent_lba + first_block + s, want));
        EXPECT_EQ(std::memcmp(got.data(), want, 2048), 0) << "sector " << s << " first difference at byte " << (std::mismatch(got.begin(), got.end(), want).first - got.begin());
        char head[16];
        std::snprintf(head, sizeof head, "BLK%05u", first_block + s);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(got.data()), 8), head);
    }
    EXPECT_EQ(h.read_word(sym("cd_status")) & 0xFF, 0x22u);  // motor on, reading
}

INSTANTIATE_TEST_SUITE_P(Formats, CdromGuest,
                         ::testing::Values("game.iso", "game.bin", "single.cue", "multi.cue", "single.chd",
                                           "multi.chd"),
                         [](const auto& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (c == '.') c = '_';
                             return n;
                         });

}  // namespace
