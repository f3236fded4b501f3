// The intro shell's entry and main routine at RAM 0x80030000 with the
// music player's routines stubbed: the start-up words, the first frames'
// GPU command stream against values computed here from the scene's own
// formulas and the image's cube, a whole run that finds the boot file on a
// disc made by xorriso and returns, a disc without the boot names that
// keeps the intro waiting with interrupt checks going on, and a PNG of the
// intro's VRAM for a person to look at.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "runtime/cdrom/cdrom.h"
#include "runtime/devices/spu.h"
#include "runtime/gpu/gpu.h"
#include "tests/runtime/bios/shell_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr u32 ENTRY = 0x80030000;
constexpr u32 MUSIC_START = 0x80033384, MUSIC_TICK = 0x800333C4, SPU_RESET = 0x8003338C;
constexpr u32 FRAME_WAIT = 0x800315A8;
constexpr u32 INTERVAL = 0x80043D44;
constexpr u32 ONE = 0x01000000;

// The scene's arithmetic, computed here from its definitions.
u32 fx(u32 a, u32 b) {
    return static_cast<u32>(static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(a)) * static_cast<int32_t>(b)) >> 24);
}
struct Cosine {
    std::array<u32, 512> t{};
    Cosine() {
        t[0] = ONE;
        t[1] = 0x00FFFFB1;
        for (int n = 1; n < 510; ++n) {
            const int64_t p = static_cast<int64_t>(static_cast<int32_t>(t[n])) * 0x00FFFFB1;
            t[n + 1] = static_cast<u32>(static_cast<uint64_t>(p) >> 23) - t[n - 1];
        }
        t[511] = 0;
    }
    u32 operator()(u32 angle) const {
        const u32 a = angle & 0x7FF;
        switch (angle & 0x600) {
            case 0: return t[a];
            case 0x200: return 0u - t[0x3FF - a];
            case 0x400: return 0u - t[a - 0x400];
            default: return t[0x7FF - a];
        }
    }
};
// The opening frame n: the cube's corner i as a vertex word.
u32 opening_vertex(const Cosine& cos, u32 n, u32 i) {
    const u32 p = (n << 24) / 60, q = (n << 8) / 60;
    const u32 a = 0x800 - ((3 * q) & 0x00FFFFFF);
    const u32 c = cos(a), s = cos((a & 0x600) == 0 ? (a & 0x7FF) + 0x600 : (a & 0x7FF) - 0x200);
    const u32 scale = p + fx(ONE - p, 0x01947AE1);
    const u32 h = 0x00B00000;
    const u32 x = (i & 1) ? h : 0u - h, y = (i & 2) ? h : 0u - h;
    // Rows (C, S, 0) and (-S, C, 0), scaled.
    const u32 vx = fx(fx(scale, c), x) + fx(fx(scale, s), y);
    const u32 vy = fx(fx(scale, 0u - s), x) + fx(fx(scale, c), y);
    const auto px = [](u32 v) { return static_cast<u32>(static_cast<int32_t>(v) >> 17); };
    return ((px(vy) + 240u) << 16) | ((px(vx) + 320u) & 0xFFFFu);
}

class ShellMain : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        h_.kernel_stub(0xA0, 0x3F, [this](CPUState& c) { printed_.push_back(c.gpr[4]); });
        h_.kernel_stub(0xA0, 0x18, [this](CPUState& c) {
            std::vector<char> a(c.gpr[6]), b(c.gpr[6]);
            h_.read_ram(c.gpr[4], a.data(), c.gpr[6]);
            h_.read_ram(c.gpr[5], b.data(), c.gpr[6]);
            c.gpr[2] = std::memcmp(a.data(), b.data(), a.size()) == 0 ? 0u : 1u;
        });
    }
    std::vector<u32> printed_;
};

TEST_F(ShellMain, FindsTheBootFileAndReturns) {
    char tmpl[] = "/tmp/corvane-shellmain-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    ASSERT_NE(dir, nullptr);
    const fs::path root = fs::path(dir) / "root";
    fs::create_directories(root);
    std::ofstream(root / "SYSTEM.CNF") << "BOOT = cdrom:\\DEMO.EXE;1\r\n";
    const std::string iso = (fs::path(dir) / "d.iso").string();
    ASSERT_EQ(std::system(("xorriso -as mkisofs -quiet -iso-level 2 --norock -o '" + iso + "' '" + root.string() +
                           "' 2>/dev/null").c_str()),
              0);
    cdrom_init(iso.c_str());
    h_.set_cycle_budget(800'000'000);
    h_.set_dispatch_budget(400'000'000);
    const u32 v0 = run(ENTRY, {7});
    EXPECT_EQ(v0, 0u);
    EXPECT_EQ(printed_, (std::vector<u32>{0x80043504, 0x80043588}));
    // The ending lasts four seconds of frames; interrupts were off at entry,
    // so the leave-critical-section call turned them on.
    EXPECT_GT(last_.cycles, 4ull * 33'868'800ull);
    EXPECT_EQ(h_.cpu().cop0[12] & 1u, 1u);
    EXPECT_EQ(h_.cpu().gpr[29], harness::GuestHarness::kStackTop);
    fs::remove_all(dir);
}

// A disc whose root holds neither boot name: the intro keeps going (frames,
// interrupt checks) and never returns; the cycle budget ends the run. The
// intro's VRAM after it is written as a PNG beside the test program.
TEST_F(ShellMain, WrongNamesKeepTheIntroWaiting) {
    char tmpl[] = "/tmp/corvane-shellmain-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    ASSERT_NE(dir, nullptr);
    const fs::path root = fs::path(dir) / "root";
    fs::create_directories(root);
    std::ofstream(root / "README.TXT") << "no boot file here\r\n";
    const std::string iso = (fs::path(dir) / "d.iso").string();
    ASSERT_EQ(std::system(("xorriso -as mkisofs -quiet -iso-level 2 --norock -o '" + iso + "' '" + root.string() +
                           "' 2>/dev/null").c_str()),
              0);
    cdrom_init(iso.c_str());
    h_.set_cycle_budget(3ull * 33'868'800ull);
    h_.set_dispatch_budget(400'000'000);
    // The SPU's mixed output while the intro runs.
    std::vector<i16> audio;
    spu_output_flush();
    h_.script_irq_checks([&](CPUState&, u32, u32) {
        i16 frames[2 * 512];
        while (const u32 n = spu_output_pop(frames, 512)) audio.insert(audio.end(), frames, frames + 2 * n);
    });
    const harness::RunReport r = h_.call(ENTRY, {7});
    EXPECT_EQ(r.stop, harness::Stop::CycleBudget);
    EXPECT_GT(r.irq_check_count, 1000u);
    EXPECT_EQ(printed_, (std::vector<u32>{0x80043504}));
    EXPECT_EQ(h_.read_word(0x80044DDC), 1u);  // the opening is over
    EXPECT_GT(h_.read_word(0x80044DE0), 150u); // frames counted
    fs::remove_all(dir);

    // The drawing half of VRAM (640 x 480) as RGB.
    const u16* vram = gpu_get_vram();
    ASSERT_NE(vram, nullptr);
    constexpr int W = 640, H = 480;
    std::vector<u8> rgb(static_cast<size_t>(W) * H * 3);
    u32 lit = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const u16 p = vram[y * 1024 + x];
            u8* o = &rgb[(static_cast<size_t>(y) * W + x) * 3];
            o[0] = static_cast<u8>((p & 31) << 3);
            o[1] = static_cast<u8>(((p >> 5) & 31) << 3);
            o[2] = static_cast<u8>(((p >> 10) & 31) << 3);
            lit += p != vram[0];
        }
    EXPECT_GT(lit, 10000u);  // the cube covers part of the picture
    std::error_code ec;
    const fs::path png = fs::read_symlink("/proc/self/exe", ec).parent_path() / "shell_intro_vram.png";
    ASSERT_FALSE(ec);
    EXPECT_NE(stbi_write_png(png.c_str(), W, H, 3, rgb.data(), W * 3), 0);
    std::cout << "intro VRAM written to " << png << "\n";

    // The tune sounds: a WAV of the first seconds, 44,100 Hz stereo.
    ASSERT_GT(audio.size(), 2u * 44100u);
    double energy = 0;
    for (i16 v : audio) energy += static_cast<double>(v) * v;
    EXPECT_GT(energy / static_cast<double>(audio.size()), 1000.0);
    const fs::path wav = png.parent_path() / "shell_intro_music.wav";
    std::ofstream out(wav, std::ios::binary);
    const auto u32le = [&](u32 v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16le = [&](u16 v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const u32 bytes = static_cast<u32>(audio.size() * 2);
    out.write("RIFF", 4);
    u32le(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32le(16);
    u16le(1);
    u16le(2);
    u32le(44100);
    u32le(44100 * 4);
    u16le(4);
    u16le(16);
    out.write("data", 4);
    u32le(bytes);
    out.write(reinterpret_cast<const char*>(audio.data()), bytes);
    EXPECT_TRUE(out.good());
    std::cout << "intro music written to " << wav << "\n";
}

// The start-up's GPU words and the first two frames (the frame wait
// stubbed, so the frames follow one another at once): the clear in the
// background colour and face 0 alone, in the lit colour, at the opening's
// turn and scale.
TEST_F(ShellMain, FirstFramesCommandStream) {
    u32 waits = 0;
    h_.stub(FRAME_WAIT, [&](CPUState&) { ++waits; });
    h_.set_dispatch_budget(1500);
    const harness::RunReport r = h_.call(ENTRY, {7});
    ASSERT_GE(waits, 2u);
    ASSERT_LE(r.mmio_count, harness::kTail);  // the log holds the run from its start
    std::vector<std::pair<bool, u32>> words;  // (GP1, word)
    for (const auto& m : r.mmio)
        if (m.write && (m.phys == 0x1F801810u || m.phys == 0x1F801814u)) words.emplace_back(m.phys == 0x1F801814u, m.value);
    const Cosine cos;
    std::vector<std::pair<bool, u32>> want = {{true, 0},           {true, 0x08000027},  {true, 0x06C60260},
                                              {true, 0x0703FC10},  {true, 0x05000800},  {false, 0xE3000000},
                                              {false, 0xE4077E7F}, {false, 0xE5000000}, {true, 0x03000000}};
    const u32 clear[2] = {0x02000000, 0x02060400}, face[2] = {0x28000000, 0x280E0E0A};
    for (u32 n = 0; n < 2; ++n) {
        for (u32 w : {clear[n], 0u, 0x01E00280u, face[n]}) want.emplace_back(false, w);
        for (u32 i : {4u, 5u, 6u, 7u}) want.emplace_back(false, opening_vertex(cos, n, i));
    }
    ASSERT_GE(words.size(), want.size());
    words.resize(want.size());
    EXPECT_EQ(words, want);
}

// The entry: expansion region 2's size field at least 8, the BSS cleared
// up to 0x80045087, then the main routine with a0 = 1, a1 = the argument vector.
TEST_F(ShellMain, EntryWidensRegion2AndClearsTheBss) {
    h_.stub(0x80030064);
    for (const auto& [before, after] : std::vector<std::pair<u32, u32>>{
             {0x00030000, 0x00080000}, {0x00130000, 0x00130000}, {0x80000000, 0x00080000}}) {
        h_.cpu().write_word(0x1F80101C, before);
        h_.write_word(0x80043D44, 0xFFFFFFFF);
        h_.write_word(0x80045084, 0xFFFFFFFF);
        h_.write_word(0x80045088, 0x12345678);
        run(ENTRY, {7});
        std::vector<u32> writes;
        for (const auto& m : last_.mmio)
            if (m.write && m.phys == 0x1F80101Cu) writes.push_back(m.value);
        EXPECT_EQ(writes, (std::vector<u32>{after})) << std::hex << before;
        EXPECT_EQ(h_.read_word(0x80043D44), 0u);
        EXPECT_EQ(h_.read_word(0x80045084), 0u);
        EXPECT_EQ(h_.read_word(0x80045088), 0x12345678u);
        ASSERT_EQ(last_.calls.size(), 1u);
        EXPECT_EQ(last_.calls[0].args[0], 1u);
        EXPECT_EQ(last_.calls[0].args[1], 0x80033B5Cu);
    }
}

}  // namespace
