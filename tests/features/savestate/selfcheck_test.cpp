// The self-check's settings and its pad mash: the clamps of the printed
// settings line, off for "0" and empty values, and the mash answering the
// same words for the same seed, at most one decision per frame boundary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "features/savestate/savestate.h"
#include "runtime/devices/device_services.h"
#include "tests/harness/guest_harness.h"

int psx_selfcheck_mash_override(uint16_t* word);
void psx_selfcheck_finish_frame(int hold);

namespace {

void clear_env() {
    for (const char* v : {"PSX_RB_SELFCHECK", "PSX_RB_SELFCHECK_INTERVAL", "PSX_RB_SELFCHECK_SPAN",
                          "PSX_RB_SELFCHECK_PRIME", "PSX_RB_SELFCHECK_MASH", "PSX_RB_SELFCHECK_MASH_RATE",
                          "PSX_RB_SELFCHECK_MASH_SEED", "PSX_RB_SELFCHECK_FAULT"})
        ::unsetenv(v);
}

std::string init_line(CPUState* cpu) {
    ::testing::internal::CaptureStdout();
    psx_selfcheck_init(cpu, 1, 0x80010000u);
    return ::testing::internal::GetCapturedStdout();
}

TEST(SelfCheck, OffUnlessAskedFor) {
    harness::GuestHarness h;
    clear_env();
    for (const char* v : {"0", ""}) {
        ::setenv("PSX_RB_SELFCHECK", v, 1);
        EXPECT_EQ(init_line(&h.cpu()), "") << v;
        EXPECT_EQ(psx_selfcheck_enabled(), 0);
    }
    clear_env();
}

TEST(SelfCheck, SettingsAreClamped) {
    harness::GuestHarness h;
    clear_env();
    ::setenv("PSX_RB_SELFCHECK", "1", 1);
    ::setenv("PSX_RB_SELFCHECK_SPAN", "3", 1);
    ::setenv("PSX_RB_SELFCHECK_INTERVAL", "50", 1);
    ::setenv("PSX_RB_SELFCHECK_PRIME", "0", 1);
    ::setenv("PSX_RB_SELFCHECK_MASH_RATE", "0", 1);
    EXPECT_NE(init_line(&h.cpu()).find(
                  "corvane: selfcheck enabled interval=120 span=4 fault=0 prime=0 mash=0 rate=1 seed=12648430\n"),
              std::string::npos);
    EXPECT_EQ(psx_selfcheck_enabled(), 1);
    ::setenv("PSX_RB_SELFCHECK_SPAN", "500", 1);
    ::setenv("PSX_RB_SELFCHECK_PRIME", "9", 1);
    EXPECT_NE(init_line(&h.cpu()).find("span=120 fault=0 prime=4"), std::string::npos);
    clear_env();
}

std::vector<uint16_t> mash_words(CPUState* cpu, int boundaries) {
    ::setenv("PSX_RB_SELFCHECK", "1", 1);
    ::setenv("PSX_RB_SELFCHECK_MASH", "1", 1);
    ::setenv("PSX_RB_SELFCHECK_MASH_SEED", "77", 1);
    init_line(cpu);
    std::vector<uint16_t> words;
    for (int b = 0; b < boundaries; ++b) {
        uint16_t w1 = 0, w2 = 0;
        EXPECT_EQ(psx_selfcheck_mash_override(&w1), 1);
        EXPECT_EQ(psx_selfcheck_mash_override(&w2), 1);
        EXPECT_EQ(w1, w2);  // one decision per boundary
        words.push_back(w1);
        psx_selfcheck_finish_frame(1);  // hold: no window starts
    }
    return words;
}

TEST(SelfCheck, MashIsTheSameForTheSameSeed) {
    harness::GuestHarness h;
    clear_env();
    const std::vector<uint16_t> a = mash_words(&h.cpu(), 60);
    const std::vector<uint16_t> b = mash_words(&h.cpu(), 60);
    EXPECT_EQ(a, b);
    int pressed = 0;
    for (uint16_t w : a) pressed += w != 0xFFFF;
    EXPECT_GT(pressed, 0);
    EXPECT_LT(pressed, 60);
    clear_env();
}

}  // namespace
