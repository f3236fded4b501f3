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

extern char** environ;

namespace {

constexpr u32 kCtrl = 0x1F801DAAu, kMainL = 0x1F801D80u, kMainR = 0x1F801D82u;
constexpr u16 kAdsr1 = 0x000F, kAdsr2 = 0x1FC0;  // fastest attack, held at full level
constexpr u32 kBank = 5;

// SPU-ADPCM encoding of one block: the filter and shift with the smallest
// error, decoded with the console's arithmetic so the history stays exact.
constexpr int kFilters[4][2] = {{0, 0}, {60, 0}, {115, -52}, {98, -55}};
void encode_block(const double* x, int h1, int h2, u8 flags, u8* out) {
    double best = 1e300;
    for (int f = 0; f < 4; ++f)
        for (int shift = 0; shift <= 12; ++shift) {
            u8 blk[16] = {static_cast<u8>(f << 4 | shift), flags};
            int s1 = h1, s2 = h2;
            double err = 0;
            for (int i = 0; i < 28; ++i) {
                const int p = (kFilters[f][0] * s1 + kFilters[f][1] * s2 + 32) >> 6;
                const int n = std::clamp(static_cast<int>(std::lround((x[i] - p) * (1 << shift) / 4096.0)), -8, 7);
                const int v = std::clamp(((n * 4096) >> shift) + p, -32768, 32767);
                err += (x[i] - v) * (x[i] - v);
                s2 = s1;
                s1 = v;
                blk[2 + i / 2] |= static_cast<u8>((n & 0xF) << (4 * (i & 1)));
            }
            if (err < best) {
                best = err;
                std::memcpy(out, blk, 16);
            }
        }
}

// A sine of 56 samples a period at 3/4 of full scale, looping over `periods` periods.
std::vector<u8> sine_bank(u32 periods) {
    const u32 blocks = 2 * periods;
    std::vector<u8> b(16 * blocks, 0);
    int h1 = 0, h2 = 0;
    for (u32 i = 0; i < blocks; ++i) {
        double x[28];
        for (int k = 0; k < 28; ++k) x[k] = 24576.0 * std::sin(2 * M_PI * (28.0 * i + k) / 56.0);
        encode_block(x, h1, h2, static_cast<u8>(i == 0 ? 0x04 : (i + 1 == blocks ? 0x03 : 0x00)), &b[16 * i]);
        const u8* blk = &b[16 * i];  // decoded again for the exact history
        const int f = blk[0] >> 4, shift = blk[0] & 0xF;
        int a = h1, c = h2;
        for (int k = 0; k < 28; ++k) {
            const int n = (((blk[2 + k / 2] >> (4 * (k & 1))) & 0xF) ^ 8) - 8;
            const int p = (kFilters[f][0] * a + kFilters[f][1] * c + 32) >> 6;
            const int v = std::clamp(((n * 4096) >> shift) + p, -32768, 32767);
            c = a;
            a = v;
        }
        h1 = a, h2 = c;
    }
    return b;
}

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
    static std::vector<i16> render(u32 frames) {
        psx_cycle_count += 768ull * frames;
        spu_catch_up();
        std::vector<i16> out(2 * frames);
        out.resize(2 * spu_output_pop(out.data(), frames));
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
