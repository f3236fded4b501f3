// The driver program (tests/fixtures/biosdrv/) booted in process from its
// disc, as the program binary boots it, while the test presses buttons on
// the emulated pad of port 0: the buttons assigned to each step the program
// publishes reach its receive buffer through the compiled pad service
// (VBlank service, pad exchange) every VBlank.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "runtime/bios/bios_backend.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/core/bios_hle.h"
#include "runtime/core/exec_core.h"
#include "runtime/core/memory.h"
#include "runtime/core/scheduler.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/pad.h"
#include "runtime/fakes/fake_log.h"
#include "tests/harness/guest_harness.h"

namespace {

std::jmp_buf s_fatal_jmp, s_budget_jmp;
u64 s_checks = 0;
u32 s_index_addr = 0;

// Buttons (active low) pressed at each step of the program.
constexpr u16 kPresses[] = {0xFFFF, 0xFFFE, 0xBFFF, 0x7FEF, 0x0000, 0xFFFF};

std::vector<std::string> tty_lines() {
    std::vector<u8> buf(65536);
    u64 total = 0;
    const u64 n = psx_guest_tty_snapshot(buf.data(), buf.size(), &total);
    std::vector<std::string> lines;
    std::string cur;
    for (u64 i = 0; i < n; ++i) {
        if (buf[i] == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else if (buf[i] != '\r') {
            cur.push_back(static_cast<char>(buf[i]));
        }
    }
    return lines;
}

TEST(DriverProgram, ButtonsPressedOnThePadReachTheReceiveBufferEveryStep) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("corvane_drv_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string script =
        fs::path(CORVANE_MAKE_BOOT_DISC).parent_path().parent_path().string() + "/fixtures/biosdrv/make_drv_disc.py";
    const std::string exe = std::string(CORVANE_FIXTURE_DIR) + "/drv_program.exe";
    const std::string cmd = "python3 '" + script + "' '" + dir.string() + "' '" + exe + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    s_index_addr = harness::GuestHarness::fixture_symbol("drv_program.sym", "pad_index");

    psx_bios_activate(psx_bios_bundled());
    static CPUState cpu;
    memory_init(CORVANE_BIOS_IMAGE);
    psx_exec_core_reset(&cpu);
    cdrom_init((dir / "drv.cue").c_str());
    sio_set_pad_connected(0, 1);
    sio_set_pad_analog(0, 0, 128, 128, 128, 128);
    sio_set_pad_connected(1, 0);
    psx_guest_tty_reset();
    psx_bios_hle_reset();
    psx_bios_hle_configure(0, 1);
    s_checks = 0;
    psx_irq_set_check_observer(
        [](CPUState*, u32, void*) {
            if (++s_checks > 80000000) std::longjmp(s_budget_jmp, 1);
            const u32 step = psx_read_word_raw(s_index_addr);
            sio_set_pad_state_slot(0, kPresses[step < std::size(kPresses) ? step : 0]);
        },
        nullptr);
    fake_fatal_set_handler([](const char*, void*) { std::longjmp(s_fatal_jmp, 1); }, nullptr);
    std::string failure;
    if (setjmp(s_fatal_jmp) == 0) {
        if (setjmp(s_budget_jmp) == 0) psx_scheduler_run(&cpu);
        else failure = "the run did not end";
    } else {
        failure = fake_fatal_last_reason();
    }
    psx_irq_set_check_observer(nullptr, nullptr);
    psx_bios_hle_configure(0, 0);
    cdrom_init(nullptr);
    fs::remove_all(dir);

    const std::vector<std::string> lines = tty_lines();
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    ASSERT_TRUE(failure.empty()) << failure << "\n" << all;
    EXPECT_NE(all.find("cd: done\n"), std::string::npos) << all;
    std::vector<std::string> pads;
    for (const auto& l : lines)
        if (l.rfind("pad: 0", 0) == 0) pads.push_back(l);
    ASSERT_EQ(pads.size(), std::size(kPresses)) << all;
    for (u32 i = 0; i < pads.size(); ++i) {
        char want[32];
        std::snprintf(want, sizeof want, "pad: %02x 0041 %02x%02x ff", i, kPresses[i] & 0xFFu, kPresses[i] >> 8);
        EXPECT_EQ(pads[i], want);
    }
    EXPECT_NE(all.find("pad: done\n"), std::string::npos);
}

}  // namespace
