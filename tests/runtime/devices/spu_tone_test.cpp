// End to end: a guest program of ours uploads an ADPCM sample to sound RAM
// through the SPU's manual transfer port (the data FIFO at 0x1F801DA8), sets
// up voice 0 with an envelope and keys it on. The host side then drains the output ring as the
// audio pump does, writes the notes to raw files, and sox measures them.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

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
#include "tests/harness/guest_harness.h"
#include "tests/harness/mips_asm.h"

extern char** environ;

namespace {

using namespace mips_asm;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

constexpr u32 kCode = 0x80020000u;
constexpr u32 kSample = 0x80030000u;
constexpr u32 kSoundRamAddr = 0x1000;  // where the sample goes in sound RAM

// SPU-ADPCM encoding of one block: the filter and shift with the smallest
// error, decoded with the console's arithmetic so the history stays exact.
constexpr int kFilters[4][2] = {{0, 0}, {60, 0}, {115, -52}, {98, -55}};

std::vector<u8> encode_block(const double* x, int* h1, int* h2, u8 flags, std::vector<int>* decoded) {
    double best_err = 1e300;
    std::vector<u8> best;
    std::vector<int> best_out;
    int best_h1 = 0, best_h2 = 0;
    for (int f = 0; f < 4; ++f)
        for (int shift = 0; shift <= 12; ++shift) {
            int s1 = *h1, s2 = *h2;
            std::vector<u8> blk(16, 0);
            blk[0] = static_cast<u8>(f << 4 | shift);
            blk[1] = flags;
            std::vector<int> out;
            double err = 0;
            for (int i = 0; i < 28; ++i) {
                const int p = (kFilters[f][0] * s1 + kFilters[f][1] * s2 + 32) >> 6;
                const double step = 4096.0 / (1 << shift);
                int n = static_cast<int>(std::lround((x[i] - p) / step));
                n = std::clamp(n, -8, 7);
                const int v = std::clamp(((n * 4096) >> shift) + p, -32768, 32767);
                err += (v - x[i]) * (v - x[i]);
                blk[2 + i / 2] |= static_cast<u8>((n & 0xF) << (4 * (i & 1)));
                s2 = s1;
                s1 = v;
                out.push_back(v);
            }
            if (err < best_err) {
                best_err = err;
                best = blk;
                best_out = out;
                best_h1 = s1;
                best_h2 = s2;
            }
        }
    *h1 = best_h1;
    *h2 = best_h2;
    decoded->insert(decoded->end(), best_out.begin(), best_out.end());
    return best;
}

// Eight blocks holding four periods of a 56-sample sine, looped whole: the
// first block starts the loop, the last ends it and repeats. The encoder
// starts from the history the loop itself leaves, so every pass decodes alike.
std::vector<u8> sine_sample() {
    constexpr int kBlocks = 8;
    std::vector<double> x(28 * kBlocks);
    for (size_t k = 0; k < x.size(); ++k) x[k] = 24576.0 * std::sin(2.0 * M_PI * static_cast<double>(k) / 56.0);
    int h1 = 0, h2 = 0;
    std::vector<u8> out;
    for (int pass = 0; pass < 6; ++pass) {
        std::vector<int> decoded;
        int s1 = h1, s2 = h2;
        out.clear();
        for (int b = 0; b < kBlocks; ++b) {
            const u8 flags = b == 0 ? 0x04 : (b == kBlocks - 1 ? 0x03 : 0x00);
            std::vector<u8> blk = encode_block(&x[28 * b], &s1, &s2, flags, &decoded);
            out.insert(out.end(), blk.begin(), blk.end());
        }
        h1 = decoded[decoded.size() - 1];
        h2 = decoded[decoded.size() - 2];
    }
    return out;
}

// The guest routine: a2 = pitch, a3 = main volume.
std::vector<u32> guest_program(u32 halfwords) {
    const u16 adsr1 = 0xA868;  // exponential attack rate 0x28, decay shift 6, sustain level 8
    const u16 adsr2 = 0x1FCA;  // sustain held, release rate 10
    std::vector<u32> p = {
        lui(T0, 0x1F80),
        ori(T0, T0, 0x1C00),               // SPU registers
        sh(ZERO, 0x1AA, T0),               // SPUCNT = 0
        ori(T1, ZERO, kSoundRamAddr / 8),
        sh(T1, 0x1A6, T0),                 // transfer address
        lui(A0, kSample >> 16),
        ori(A1, ZERO, halfwords),
        // loop: one halfword per FIFO write
        lhu(T2, 0, A0),
        addiu(A0, A0, 2),
        addiu(A1, A1, 0xFFFF),
        sh(T2, 0x1A8, T0),
        bne(A1, ZERO, -5),
        nop,
        ori(T1, ZERO, 0x3FFF),
        sh(T1, 0x000, T0),                 // voice 0 volume left
        sh(T1, 0x002, T0),                 // and right
        sh(A2, 0x004, T0),                 // pitch
        ori(T1, ZERO, kSoundRamAddr / 8),
        sh(T1, 0x006, T0),                 // start address
        sh(T1, 0x00E, T0),                 // repeat address
        ori(T1, ZERO, adsr1),
        sh(T1, 0x008, T0),
        ori(T1, ZERO, adsr2),
        sh(T1, 0x00A, T0),
        sh(A3, 0x180, T0),                 // main volume
        sh(A3, 0x182, T0),
        ori(T1, ZERO, 0xC000),
        sh(T1, 0x1AA, T0),                 // SPU on, unmuted
        ori(T1, ZERO, 1),
        sh(T1, 0x188, T0),                 // key on voice 0
        jr(RA),
        nop,
    };
    return p;
}

// Runs the guest routine, then drains `seconds` of audio; keeps the last `keep` seconds.
std::vector<i16> play_note(u16 pitch, u16 main_volume, double seconds, double keep) {
    GuestHarness h;
    h.use_tables(&harness::k_no_compiled_code);
    spu_init();
    std::vector<u8> sample = sine_sample();
    h.write_ram(kSample, sample.data(), static_cast<u32>(sample.size()));
    std::vector<u32> code = guest_program(static_cast<u32>(sample.size() / 2));
    std::vector<u8> text(code.size() * 4);
    std::memcpy(text.data(), code.data(), text.size());
    h.load_text(kCode, text);
    RunReport rep = h.call(kCode, {0, 0, pitch, main_volume});
    EXPECT_EQ(rep.stop, Stop::Returned) << rep.fatal_reason;
    // The sample reached sound RAM through the FIFO.
    EXPECT_EQ(std::memcmp(spu_get_ram() + kSoundRamAddr, sample.data(), sample.size()), 0);
    spu_output_flush();
    std::vector<i16> pcm;
    const u32 total = static_cast<u32>(seconds * 44100);
    for (u32 done = 0; done < total;) {
        const u32 step = std::min<u32>(4096, total - done);
        psx_cycle_count += 768ull * step;  // guest time passes; the pump drains the ring
        spu_catch_up();
        std::vector<i16> chunk(2 * spu_output_available());
        chunk.resize(2 * spu_output_pop(chunk.data(), spu_output_available()));
        pcm.insert(pcm.end(), chunk.begin(), chunk.end());
        done += step;
    }
    const size_t keep_values = 2 * static_cast<size_t>(keep * 44100);
    return std::vector<i16>(pcm.end() - static_cast<std::ptrdiff_t>(keep_values), pcm.end());
}

std::string write_raw(const std::string& name, const std::vector<i16>& pcm) {
    std::string path = ::testing::TempDir() + name;
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * sizeof(i16)));
    return path;
}

// Runs sox with an argument vector; returns what it printed.
std::string run_sox(const std::vector<std::string>& args) {
    const std::string out = ::testing::TempDir() + "sox_report.txt";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("sox"));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "sox", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return "";
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream f(out);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

struct SoxStat {
    double rms = -1, frequency = -1;
};

SoxStat sox_stat(const std::string& raw) {
    std::string text = run_sox({"-t", "raw", "-r", "44100", "-e", "signed-integer", "-b", "16", "-c", "2", raw, "-n",
                                "remix", "1", "stat"});
    SoxStat s;
    std::smatch m;
    if (std::regex_search(text, m, std::regex(R"(RMS\s+amplitude:\s+([0-9.]+))"))) s.rms = std::stod(m[1]);
    if (std::regex_search(text, m, std::regex(R"(Rough\s+frequency:\s+([0-9]+))"))) s.frequency = std::stod(m[1]);
    return s;
}

TEST(SpuTone, GuestProgramPlaysNotesThatSoxMeasures) {
    const std::vector<i16> a = play_note(0x1000, 0x3FFF, 1.0, 0.6);  // 44,100 / 56 = 787.5 Hz
    const std::vector<i16> b = play_note(0x0800, 0x3FFF, 1.0, 0.6);  // an octave down
    const std::vector<i16> c = play_note(0x1000, 0x2000, 1.0, 0.6);  // half the main volume
    std::vector<i16> all = a;
    all.insert(all.end(), b.begin(), b.end());
    all.insert(all.end(), c.begin(), c.end());
    write_raw("spu_notes.raw", all);  // the three notes in a row, for listening

    const SoxStat sa = sox_stat(write_raw("spu_note_a.raw", a));
    const SoxStat sb = sox_stat(write_raw("spu_note_b.raw", b));
    const SoxStat sc = sox_stat(write_raw("spu_note_c.raw", c));
    ASSERT_GT(sa.frequency, 0) << "sox gave no report";
    EXPECT_NEAR(sa.frequency, 787.5, 787.5 * 0.01);
    EXPECT_NEAR(sb.frequency / sa.frequency, 0.5, 0.01);
    // Sustain level 0x4800 of full scale, a sine of 0.75 of full scale: RMS about 0.5625 * 0.75 / sqrt(2).
    EXPECT_NEAR(sa.rms, 0.5625 * 0.75 / std::sqrt(2.0), 0.02);
    EXPECT_NEAR(sb.rms, sa.rms, 0.01);
    const double db = 20.0 * std::log10(sc.rms / sa.rms);
    EXPECT_NEAR(db, -6.02, 0.1);
}

}  // namespace
