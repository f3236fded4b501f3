// Shared set-up of the intro shell's tests: the shipped BIOS image as the
// ROM, and the shell copied from it to RAM 0x80030000 by guest stores, as
// the boot's shell start does, over a game text that differs from it, so
// the dispatcher runs the shell's compiled bodies for pcs in the copy.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "runtime/bios/bios_backend.h"
#include "tests/harness/guest_harness.h"

namespace shelltest {

constexpr u32 SHELL_ROM = 0xA500, SHELL_RAM = 0x80030000, SHELL_BYTES = 81220;

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        psx_bios_activate(psx_bios_bundled());
        std::ifstream in(CORVANE_BIOS_IMAGE, std::ios::binary);
        rom_.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_EQ(rom_.size(), 0x80000u);
        h_.set_rom(rom_);
        // The game's text as the reference image over the window, then the
        // shell over it: the pages differ from the text, so they run the
        // BIOS's shell bodies.
        h_.load_text(SHELL_RAM, std::vector<u8>((SHELL_BYTES + 3) & ~3u, 0xA5));
        for (u32 i = 0; i < SHELL_BYTES; i += 4) {
            u32 w = 0;
            for (u32 k = 0; k < 4 && i + k < SHELL_BYTES; ++k) w |= static_cast<u32>(rom_[SHELL_ROM + i + k]) << (8 * k);
            h_.cpu().write_word(SHELL_RAM + i, w);
        }
    }
    // Runs fn with the arguments; expects a return and gives v0.
    u32 run(u32 fn, std::vector<u32> args = {}) {
        last_ = h_.call(fn, std::move(args));
        EXPECT_EQ(last_.stop, harness::Stop::Returned) << last_.fatal_reason;
        return h_.cpu().gpr[2];
    }
    std::vector<u8> rom_;
    harness::GuestHarness h_;
    harness::RunReport last_;
};

}  // namespace shelltest
