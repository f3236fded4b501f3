// Private voices and sample banks: a bank of our own played by a private
// voice through the SPU mix, drained from the output ring as the host pump
// does and measured by sox; the bank rules and the voice life cycle.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/core/cycles.h"
#include "runtime/devices/spu.h"
#include "tests/runtime/devices/adpcm_test_util.h"

extern char** environ;

namespace {

constexpr u32 kCtrl = 0x1F801DAAu, kMainL = 0x1F801D80u, kMainR = 0x1F801D82u;
constexpr u16 kAdsr1 = 0x000F, kAdsr2 = 0x1FC0;  // fastest attack, held at full level
constexpr u32 kBank = 5;
using adpcm_test::sine_bank;

struct SpuPrivate : testing::Test {
    void SetUp() override {
        g_psx_cyc_batch = 0;
        g_psx_cyc_local_acc = nullptr;
        psx_cycle_count = 0;
        spu_init();
        spu_catch_up();
        spu_write(kCtrl, 0x8000);
        spu_write(kMainL, 0x3FFF);
        spu_write(kMainR, 0x3FFF);
    }
    // Mixes frames samples, draining the output ring as the host pump does.
    static std::vector<i16> render(u32 frames) {
        std::vector<i16> out;
        while (frames) {
            const u32 n = frames < 8192 ? frames : 8192;
            psx_cycle_count += 768ull * n;
            spu_catch_up();
            const size_t at = out.size();
            out.resize(at + 2 * n);
            out.resize(at + 2 * spu_output_pop(out.data() + at, n));
            frames -= n;
        }
        return out;
    }
    static void regs(u16 out[8], u16 vol, u16 start = 0) {
        const u16 r[8] = {vol, vol, 0x1000, start, kAdsr1, kAdsr2, 0, 0};
        std::memcpy(out, r, sizeof r);
    }
};

std::string unique_path(const char* stem) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    return testing::TempDir() + stem + "_" + std::to_string(getpid()) + "_" + info->name();
}

std::string sox_stat(const std::vector<i16>& pcm, const char* stem) {
    const std::string raw = unique_path(stem) + ".raw", report = unique_path(stem) + ".txt";
    std::ofstream(raw, std::ios::binary)
        .write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
    const char* argv[] = {"sox", "-t", "raw", "-r", "44100", "-e", "signed-integer", "-b", "16", "-c", "2",
                          raw.c_str(), "-n", "remix", "1", "stat", nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "sox", &fa, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    if (rc == 0) waitpid(pid, &status, 0);
    std::stringstream ss;
    ss << std::ifstream(report).rdbuf();
    std::remove(raw.c_str());
    std::remove(report.c_str());
    return ss.str();
}

double stat_value(const std::string& text, const char* key) {
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(std::string(key) + R"(:\s+([0-9.]+))"))) return -1;
    return std::stod(m[1]);
}

TEST_F(SpuPrivate, APrivateVoicePlaysABankThroughTheMixThatSoxMeasures) {
    const std::vector<u8> bank = sine_bank(8);
    ASSERT_EQ(spu_register_sample_bank(kBank, bank.data(), static_cast<u32>(bank.size())), 1);
    u16 r[8];
    regs(r, 0x3FFF);
    ASSERT_EQ(spu_private_voice_play(3, kBank, r, 0), 1);
    EXPECT_EQ(spu_private_voice_active(), 1u << 3);
    (void)render(441);  // attack
    const std::string loud = sox_stat(render(44100), "private_loud");
    ASSERT_EQ(spu_private_voice_volume(3, 0x2000, 0x2000), 1);
    (void)render(64);
    const std::string soft = sox_stat(render(44100), "private_soft");
    const double f = stat_value(loud, "Rough\\s+frequency"), rms = stat_value(loud, "RMS\\s+amplitude");
    ASSERT_GT(f, 0) << "sox gave no report: " << loud;
    EXPECT_NEAR(f, 44100.0 / 56, 44100.0 / 56 * 0.02);
    EXPECT_NEAR(rms, 0.44 * 0.75 / std::sqrt(2.0), 0.03);  // 3/4 scale through voice and main volumes
    EXPECT_NEAR(20.0 * std::log10(stat_value(soft, "RMS\\s+amplitude") / rms), -6.02, 0.2);

    spu_private_voice_stop(1u << 3);
    (void)render(4410);
    EXPECT_EQ(spu_private_voice_active(), 0u);
    const std::vector<i16> after = render(100);
    for (i16 s : after) ASSERT_EQ(s, 0);
}

TEST_F(SpuPrivate, BanksAreCopiedOnceAndBadArgumentsAreRefused) {
    std::vector<u8> bank = sine_bank(1);
    EXPECT_EQ(spu_register_sample_bank(kBank, bank.data(), 32), 1);
    EXPECT_EQ(spu_register_sample_bank(kBank, bank.data(), 32), 1);  // identical again
    bank[5] ^= 1;
    EXPECT_EQ(spu_register_sample_bank(kBank, bank.data(), 32), 0);  // a conflicting copy
    const u8 wrong[24] = {};
    EXPECT_EQ(spu_register_sample_bank(6, wrong, 24), 0);
    EXPECT_EQ(spu_register_sample_bank(0, bank.data(), 32), 0);
    EXPECT_EQ(spu_register_sample_bank(32, bank.data(), 32), 0);
    EXPECT_EQ(spu_register_sample_bank(6, nullptr, 32), 0);
    EXPECT_EQ(spu_bind_next_voice_bank(0, 7), 0);   // not registered
    EXPECT_EQ(spu_bind_next_voice_bank(24, kBank), 0);
    EXPECT_EQ(spu_bind_next_voice_bank(0, kBank), 1);
    u16 r[8];
    regs(r, 0x3FFF);
    EXPECT_EQ(spu_private_voice_play(0, 7, r, 0), 0);
    EXPECT_EQ(spu_private_voice_play(0, kBank, r, 4), 0);
    EXPECT_EQ(spu_private_voice_play(24, kBank, r, 0), 0);
    EXPECT_EQ(spu_private_voice_play(0, kBank, nullptr, 0), 0);
    EXPECT_EQ(spu_snapshot_bytes(), 3316u);
    EXPECT_EQ(spu_private_voice_play(0, kBank, r, 0), 1);
    EXPECT_EQ(spu_snapshot_bytes(), 6460u);
}

TEST_F(SpuPrivate, OffsetsPastTheLastWholeBlockPlayTheSilentBlockAndStop) {
    std::vector<u8> bank = sine_bank(1);  // blocks at 0 and 16; length 32, no loop flags
    bank[1] = bank[17] = 0;
    ASSERT_EQ(spu_register_sample_bank(kBank, bank.data(), 32), 1);
    struct Case {
        u16 start;  // in 8-byte units
        bool sound;
    } cases[] = {{2, true}, {4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        spu_event_reset();
        u16 r[8];
        regs(r, 0x3FFF, c.start);
        r[1] = 0x3FFF;
        ASSERT_EQ(spu_private_voice_play(1, kBank, r, 0), 1);
        const std::vector<i16> out = render(28);
        bool nonzero = false;
        for (i16 s : out) nonzero |= s != 0;
        EXPECT_EQ(nonzero, c.sound);
        (void)render(28 * 4);
        SpuEvent ev[8];
        const u32 n = spu_event_get(ev, 8);
        bool stopped = false;
        for (u32 i = 0; i < n; ++i) stopped |= ev[i].kind == SPU_EV_END_STOP && ev[i].voice == 25;
        EXPECT_TRUE(stopped);
        spu_private_voice_stop(~0u);
        (void)render(4410);
    }
    spu_event_reset();
    spu_private_voice_stop(1u << 9);  // idle: nothing logged
    EXPECT_EQ(spu_event_total(), 0u);
}

}  // namespace

namespace {

TEST_F(SpuPrivate, ABoundGameVoicePlaysItsNextKeyOnFromTheBank) {
    const std::vector<u8> bank = sine_bank(8);
    ASSERT_EQ(spu_register_sample_bank(kBank, bank.data(), static_cast<u32>(bank.size())), 1);
    ASSERT_EQ(spu_bind_next_voice_bank(2, kBank), 1);
    const u32 v = 0x1F801C00u + 2 * 16;
    spu_write(v + 0, 0x3FFF);
    spu_write(v + 2, 0x3FFF);
    spu_write(v + 4, 0x1000);
    spu_write(v + 6, 0);  // offset 0 of the bank; sound RAM there is silent
    spu_write(v + 8, kAdsr1);
    spu_write(v + 10, kAdsr2);
    spu_write(0x1F801D88u, 1u << 2);  // key on voice 2
    const std::vector<i16> out = render(2000);
    i32 peak = 0;
    for (i16 s : out) peak = std::max(peak, static_cast<i32>(s < 0 ? -s : s));
    EXPECT_GT(peak, 8000);
}

}  // namespace
