// The intro shell's SPU driver and module loading at their RAM addresses:
// the SPU register writes of the start-up, voice reset, voice volume and
// sample upload, the status wait, the tag reader's channel counts, and the
// loader on a small module of our own (sample table, player start values,
// upload source and size, result), the music start and stop.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/runtime/bios/shell_fixture.h"

namespace {

constexpr u32 SPU_STARTUP = 0x8003299C, VOICE_RESET = 0x80032A14, VOICE_VOLUME = 0x80032A50, STATUS_WAIT = 0x80032A90,
              UPLOAD = 0x80033088, TAG = 0x80033124, LOADER = 0x80033198, MUSIC_START = 0x80033384,
              MUSIC_STOP = 0x8003338C;
constexpr u32 MODULE = 0x80100000, DATA = 0x80120000;

struct Write {
    u32 phys, value, width;
    bool operator==(const Write&) const = default;
};

class ShellMusicLoad : public shelltest::ShellTest {
protected:
    // Writes to the SPU, DMA channel 4, DPCR and memory control, in order.
    std::vector<Write> writes() const {
        std::vector<Write> out;
        for (const auto& m : last_.mmio)
            if (m.write && ((m.phys >= 0x1F801C00 && m.phys < 0x1F801E00) || (m.phys >= 0x1F8010C0 && m.phys < 0x1F8010D0) ||
                            m.phys == 0x1F8010F0 || m.phys == 0x1F801014))
                out.push_back({m.phys, m.value, m.width});
        return out;
    }
    // A module of `channels` channels ("HIT" + digit), the order list, and
    // the given sample lengths; pattern bytes and sample bytes numbered.
    void module(const char* tag, std::vector<u8> orders, std::vector<u32> lengths, u32 channels) {
        std::vector<u8> m(1084, 0);
        for (size_t i = 0; i < lengths.size(); ++i) {
            u8* h = &m[20 + 30 * i];
            h[22] = static_cast<u8>(lengths[i] >> 8);
            h[23] = static_cast<u8>(lengths[i]);
            h[24] = static_cast<u8>(i);
            h[25] = static_cast<u8>(40 + i);
        }
        m[950] = static_cast<u8>(orders.size());
        for (size_t i = 0; i < orders.size(); ++i) m[952 + i] = orders[i];
        std::memcpy(&m[1080], tag, 4);
        u32 patterns = 0;
        for (u8 o : orders) patterns = std::max<u32>(patterns, o + 1u);
        u32 total = 0;
        for (u32 l : lengths) total += l;
        const size_t size = 1084 + 256 * channels * patterns + total;
        m.resize(size + 64);
        for (size_t i = 1084; i < size; ++i) m[i] = static_cast<u8>(i * 7);
        h_.write_ram(MODULE, m.data(), static_cast<u32>(m.size()));
    }
};

TEST_F(ShellMusicLoad, StartUpAndVoiceReset) {
    run(SPU_STARTUP);
    const std::vector<Write> w = writes();
    ASSERT_EQ(w.size(), 20u);
    EXPECT_EQ(w[0].phys, 0x1F8010F0u);
    EXPECT_EQ(w[0].value & 0x000B0000u, 0x000B0000u);
    const std::vector<std::pair<u32, u32>> halves = {
        {0x1D80, 0x3800}, {0x1D82, 0x3800}, {0x1DAA, 0},      {0x1D88, 0}, {0x1D8A, 0}, {0x1D8C, 0xFFFF},
        {0x1D8E, 0xFFFF}, {0x1DAC, 4},      {0x1DB0, 0},      {0x1DB2, 0}, {0x1D90, 0}, {0x1D92, 0},
        {0x1D94, 0},      {0x1D96, 0},      {0x1D98, 0},      {0x1D9A, 0}, {0x1DB4, 0}, {0x1DB6, 0},
        {0x1DAA, 0x8000}};
    for (size_t i = 0; i < halves.size(); ++i)
        EXPECT_EQ(w[i + 1], (Write{0x1F800000u + halves[i].first, halves[i].second, 2})) << i;
    run(VOICE_RESET, {5});
    const u32 b = 0x1F801C50;
    EXPECT_EQ(writes(), (std::vector<Write>{{b, 0, 2}, {b + 2, 0, 2}, {b + 4, 0, 2}, {b + 6, 0, 2}, {b + 8, 0xF, 2},
                                            {b + 0xC, 0, 2}, {b + 0xE, 0, 2}, {b + 0xA, 0, 2}}));
}

TEST_F(ShellMusicLoad, VoiceVolumeAndStatusWait) {
    ASSERT_EQ(h_.read_word(0x80043D40), 0x00008000u);  // the image's scale
    run(VOICE_VOLUME, {3, 0x4000, 0xFFFFC000});
    EXPECT_EQ(writes(), (std::vector<Write>{{0x1F801C30, 0x2000, 2}, {0x1F801C32, 0xE000, 2}}));
    run(VOICE_VOLUME, {3, 0, 0});
    EXPECT_EQ(writes(), (std::vector<Write>{{0x1F801C30, 0, 2}, {0x1F801C32, 0, 2}}));
    EXPECT_EQ(run(STATUS_WAIT), 2045u);
    EXPECT_GT(last_.cycles, 2045u);
}

TEST_F(ShellMusicLoad, UploadBlocks) {
    run(SPU_STARTUP);  // DMA channel 4 enabled, the SPU on
    for (const auto& [bytes, bcr] : std::vector<std::pair<u32, u32>>{{128, 0x00020010}, {129, 0x00030010}, {192, 0x00030010}}) {
        run(UPLOAD, {DATA, bytes});
        const std::vector<Write> w = writes();
        ASSERT_GE(w.size(), 6u) << bytes;
        EXPECT_EQ(w[0], (Write{0x1F801DA6, 0x0202, 2}));
        EXPECT_EQ(w[1].phys, 0x1F801DAAu);
        EXPECT_EQ(w[1].value & 0x30u, 0x20u);
        EXPECT_EQ(w[2].phys, 0x1F801014u);
        EXPECT_EQ(w[2].value & 0x0F000000u, 0u);
        EXPECT_EQ(w[3], (Write{0x1F8010C0, DATA, 4}));
        EXPECT_EQ(w[4], (Write{0x1F8010C4, bcr, 4}));
        EXPECT_EQ(w[5], (Write{0x1F8010C8, 0x01000201, 4}));
    }
}

TEST_F(ShellMusicLoad, TagReader) {
    const std::pair<const char*, u32> cases[] = {{"HIT4", 4}, {"HM08", 8}, {"HM12", 12}, {"M.K.", 0}, {"HIX4", 0}};
    for (const auto& [tag, count] : cases) {
        h_.write_ram(MODULE + 1080, tag, 4);
        EXPECT_EQ(run(TAG, {MODULE}), count) << tag;
    }
}

TEST_F(ShellMusicLoad, LoaderOnAModule) {
    module("HIT4", {0, 1, 1, 2}, {32, 0, 48}, 4);
    h_.write_word(0x80044E88, 0xAAAAAAAA);
    h_.write_word(0x80043D58, 0x55);
    EXPECT_EQ(run(LOADER, {MODULE, 0}), 132u + 3072u);
    EXPECT_EQ(h_.read_word(0x80043D88), 4u);
    EXPECT_EQ(h_.read_word(0x8004500C), 0x28000101u);  // start 0x1010 / 16, finetune 0, volume 40
    EXPECT_EQ(h_.read_word(0x80045010), 0x29010103u);
    EXPECT_EQ(h_.read_word(0x80045014), 0x2A020103u);
    EXPECT_EQ(h_.read_word(0x80045018), 0x00000106u);
    EXPECT_EQ(h_.read_word(0x80043D84), 4u);
    EXPECT_EQ(h_.read_word(0x80045008), MODULE + 952);
    const std::pair<u32, u32> words[] = {{0x80043D80, 0}, {0x80043D7C, 0}, {0x80043D78, 0}, {0x80043D74, 6},
                                         {0x80043D70, 6}, {0x80043D68, MODULE + 1084}, {0x80043D64, 0},
                                         {0x80043D5C, 0}, {0x80043D50, 0}, {0x80043D4C, 0}, {0x80044E88, 0},
                                         {0x80043D58, 0x55}};
    for (auto [a, v] : words) EXPECT_EQ(h_.read_word(a), v) << std::hex << a;
    // The samples from module offset 1084 + 3072, 80 bytes, two 64-byte blocks.
    bool madr = false, bcr = false, spucnt = false;
    for (const Write& w : writes()) {
        madr |= w == Write{0x1F8010C0, MODULE + 4156, 4};
        bcr |= w == Write{0x1F8010C4, 0x00020010, 4};
        spucnt |= w == Write{0x1F801DAA, 0xC000, 2};
    }
    EXPECT_TRUE(madr && bcr && spucnt);
    EXPECT_EQ(h_.read_word(0x80043D44), 314u);  // tempo 125

    // No upload with source 0xFFFFFFFF; an unknown tag stops after the count.
    run(LOADER, {MODULE, 0xFFFFFFFF});
    for (const Write& w : writes()) EXPECT_NE(w.phys, 0x1F8010C8u);
    h_.write_ram(MODULE + 1080, "M.K.", 4);
    h_.write_word(0x80043D74, 9);
    EXPECT_EQ(run(LOADER, {MODULE, 0}), 0u);
    EXPECT_EQ(h_.read_word(0x80043D88), 0u);
    EXPECT_EQ(h_.read_word(0x80043D74), 9u);
}

TEST_F(ShellMusicLoad, StartAndStop) {
    module("HM08", {0}, {16}, 8);
    EXPECT_EQ(run(MUSIC_START, {MODULE}), 132u + 2048u);
    EXPECT_EQ(h_.read_word(0x80043D88), 8u);
    run(MUSIC_STOP);
    const std::vector<Write> w = writes();
    ASSERT_EQ(w.size(), 20u + 24u * 8u);
    EXPECT_EQ(w[19], (Write{0x1F801DAA, 0x8000, 2}));
    EXPECT_EQ(w.back(), (Write{0x1F801C00 + 16 * 23 + 0xA, 0, 2}));
}

}  // namespace
