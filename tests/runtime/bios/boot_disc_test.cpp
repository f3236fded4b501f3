// The whole boot, headless: the built-in BIOS backend and the shipped image
// boot from the reset address through the compiled reset code, kernel copy,
// table set-up and boot sequence, read SYSTEM.CNF from a disc made at test
// time (xorriso; the same disc as a CHD through chdman), load the demo
// program it names and exec it; the program writes its lines to the guest
// console and counts VBlanks through the kernel's interrupt path (exception
// entry, counter chain, event delivery to its handler, return from the
// exception), then the run ends.
//
// Every kernel call goes through the image's call tables to the compiled
// kernel and ROM routines (the file layer, console and C library through the
// boot's stand-in rows). The intro shell is not in the image: the boot skip
// of the runtime's BIOS hook takes the shell entry, as the program's
// configuration does.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "runtime/bios/bios_backend.h"
#include "runtime/bios/bios_dispatch.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/cdrom/digest.h"
#include "runtime/core/bios_hle.h"
#include "runtime/core/exec_core.h"
#include "runtime/core/memory.h"
#include "runtime/core/scheduler.h"
#include "runtime/devices/interrupts.h"
#include "runtime/fakes/fake_log.h"
#include "tests/harness/guest_harness.h"

namespace {

std::jmp_buf g_fatal_jmp, g_budget_jmp;
void on_fatal(const char*, void*) { std::longjmp(g_fatal_jmp, 1); }

u64 s_checks = 0;

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The boot discs, made once per build tree; empty with a message on failure.
const std::string& disc_dir(std::string* error) {
    static std::string made, failure;
    if (made.empty() && failure.empty()) {
        namespace fs = std::filesystem;
        const std::string exe = std::string(CORVANE_FIXTURE_DIR) + "/boot_demo.exe";
        const std::string key = read_text(CORVANE_MAKE_BOOT_DISC) + read_text(exe);
        char tag[16];
        std::snprintf(tag, sizeof tag, "%08x", crc32_compute(key.data(), key.size()));
        const fs::path final_dir = fs::path(CORVANE_DISC_DIR) / tag;
        if (!fs::exists(final_dir / "boot.chd")) {
            const fs::path tmp = fs::path(CORVANE_DISC_DIR) / ("tmp_" + std::to_string(getpid()));
            fs::remove_all(tmp);
            fs::create_directories(tmp);
            const std::string cmd =
                std::string("python3 '") + CORVANE_MAKE_BOOT_DISC + "' '" + tmp.string() + "' '" + exe + "' --chd";
            if (std::system(cmd.c_str()) != 0) failure = "make_boot_disc.py failed: " + cmd;
            else {
                std::error_code ec;
                fs::rename(tmp, final_dir, ec);
                fs::remove_all(tmp, ec);
            }
        }
        if (failure.empty()) made = final_dir.string();
    }
    if (error) *error = failure;
    return made;
}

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
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

struct BootResult {
    bool ended = false;         // the scheduler's run returned
    std::string fatal;          // a fatal halt's reason
    std::vector<std::string> lines;
    std::string all;
};

// Boots the shipped image with the disc image `name` mounted, headless.
BootResult boot_disc(const std::string& name) {
    BootResult out;
    std::string error;
    const std::string dir = disc_dir(&error);
    if (!error.empty()) {
        out.fatal = error;
        return out;
    }
    const std::string disc = dir + "/" + name;
    psx_bios_activate(psx_bios_bundled());
    static CPUState cpu;
    memory_init(CORVANE_BIOS_IMAGE);
    psx_exec_core_reset(&cpu);
    cdrom_init(disc.c_str());
    psx_guest_tty_reset();
    psx_bios_hle_reset();
    psx_bios_hle_configure(0, 1);
    s_checks = 0;
    psx_irq_set_check_observer(
        [](CPUState*, u32 pc, void*) {
            if (++s_checks > 40000000) std::longjmp(g_budget_jmp, 1);
        },
        nullptr);
    fake_fatal_set_handler(&on_fatal, nullptr);
    if (setjmp(g_fatal_jmp) == 0) {
        const int stop = setjmp(g_budget_jmp);
        if (stop == 0) {
            psx_scheduler_run(&cpu);
            out.ended = true;
        } else {
            out.fatal = "the run did not end";
        }
    } else {
        out.fatal = fake_fatal_last_reason();
    }
    psx_irq_set_check_observer(nullptr, nullptr);
    psx_bios_hle_configure(0, 0);
    out.lines = tty_lines();
    for (const auto& l : out.lines) out.all += l + "\n";
    return out;
}

class BootDisc : public ::testing::TestWithParam<const char*> {};

TEST_P(BootDisc, BootsTheDemoFromTheDiscAndRunsItToTheEnd) {
    const BootResult b = boot_disc(GetParam());
    ASSERT_TRUE(b.ended) << b.fatal << "\n" << b.all;
    const std::string& all = b.all;
    const std::vector<std::string>& lines = b.lines;
    // The boot's own messages: the configuration file, its settings and boot line, the executable.
    EXPECT_NE(all.find("CNF cdrom:SYSTEM.CNF;1\n"), std::string::npos) << all;
    EXPECT_NE(all.find("TCB = 4\nEVENT = 10\nSTACK = 801fff00\n"), std::string::npos) << all;
    EXPECT_NE(all.find("BOOT cdrom:\\DEMO.EXE;1\n"), std::string::npos) << all;
    EXPECT_NE(all.find("Exec pc 80010000 sp 801fff00\n"), std::string::npos) << all;
    // The demo's lines, last.
    ASSERT_GE(lines.size(), 2u) << all;
    EXPECT_EQ(lines[lines.size() - 2], "demo: hello from the disc");
    EXPECT_EQ(lines.back(), "demo: counted 30 frames");
    const u32 frames = harness::GuestHarness::fixture_symbol("boot_demo.sym", "frames_counted");
    EXPECT_EQ(psx_read_word_raw(frames), 30u);
    // The frames were counted by the demo's event handler, called from the
    // kernel's counter chain routine after its exception entry saved the
    // demo's context (a VBlank interrupt taken in its wait loop) in the
    // current thread's block; the kernel's return resumed it there.
    const u32 tcb = psx_read_word_raw(psx_read_word_raw(0x108));
    const u32 cause = psx_read_word_raw(tcb + 0x98), epc = psx_read_word_raw(tcb + 0x88);
    EXPECT_EQ(cause & 0x7Cu, 0u) << std::hex << cause;
    EXPECT_NE(cause & 0x400u, 0u) << std::hex << cause;
    EXPECT_GE(epc, 0x80010000u) << std::hex << epc;
    EXPECT_LT(epc, 0x80020000u) << std::hex << epc;
    // The tables were built twice, with the configuration's counts the second time.
    EXPECT_EQ(psx_read_word_raw(0x124), 0x10u * 28u);  // the values are hexadecimal
    EXPECT_EQ(psx_read_word_raw(0x114), 4u * 192u);
    // The file layer's set-up (C0:12h) filled its directory entries.
    EXPECT_EQ(psx_read_word_raw(0x140), 0x6238u);
    EXPECT_EQ(psx_read_word_raw(0x144), 0x2C0u);
    EXPECT_EQ(psx_read_word_raw(0x150), 0x5F18u);
    EXPECT_EQ(psx_read_word_raw(0x154), 0x6238u);
}

TEST(BootDiscDefaults, WithoutSystemCnfTheDefaultExecutableBootsWithTheRomSettings) {
    const BootResult b = boot_disc("plain.iso");
    ASSERT_TRUE(b.ended) << b.fatal << "\n" << b.all;
    EXPECT_EQ(b.all.find("CNF "), std::string::npos) << b.all;
    EXPECT_NE(b.all.find("Load cdrom:PSX.EXE;1\n"), std::string::npos) << b.all;
    ASSERT_FALSE(b.lines.empty());
    EXPECT_EQ(b.lines.back(), "demo: counted 30 frames");
    EXPECT_EQ(psx_read_word_raw(0x124), 0x10u * 28u);
    EXPECT_EQ(psx_read_word_raw(0x114), 4u * 192u);
    EXPECT_EQ(psx_read_word_raw(0x180), 0u);
}

TEST(BootDiscDefaults, AnOverlongBootLineIsCutAndTheLoadFails) {
    const BootResult b = boot_disc("long.iso");
    // The boot failure 0x38A ('B' category) reaches the kernel's report,
    // which stops the run through the fatal halt.
    EXPECT_FALSE(b.ended);
    EXPECT_NE(b.fatal.find("BIOS: boot failed with code 0x38A (the executable could not be loaded: \"cdrom:\\LLL"),
              std::string::npos)
        << b.fatal;
    // The kernel's report line goes to the debug port, which drops it.
    EXPECT_EQ(b.all.find("Unhandled exception"), std::string::npos) << b.all;
    // The path is cut to 127 characters; the boot's jump buffer after it holds its return address.
    const std::string path = "cdrom:\\" + std::string(127 - 7, 'L');
    EXPECT_NE(b.all.find("BOOT " + path + "\n"), std::string::npos) << b.all;
    EXPECT_EQ(psx_read_word_raw(0xAE58) & 0xFFF00000u, 0xBFC00000u);
}

INSTANTIATE_TEST_SUITE_P(Images, BootDisc, ::testing::Values("boot.iso", "boot.chd"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return std::string(i.param).substr(5);
                         });

}  // namespace
