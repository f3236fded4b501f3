// The intro shell's tracker-module player on a small module of our own,
// loaded by the shell's loader: the SPU writes of a row's note in their
// order, the per-tick slides and portamento, the retrigger, the row and
// order advance, pattern break and delay, against values computed here.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/runtime/bios/shell_fixture.h"

namespace {

constexpr u32 LOADER = 0x80033198, TICK = 0x800333C4;
constexpr u32 MODULE = 0x80100000;
constexpr u32 ROW = 0x80043D78, POSITION = 0x80043D80, TICK_WORD = 0x80043D70, SPEED = 0x80043D74;
constexpr u32 RECORDS = 0x80044E88;

u32 pitch(int period) { return static_cast<u32>(((7093789 / (2 * period)) << 12) / 44100) & 0xFFFF; }

struct Cell {
    u32 row, channel, sample, period, effect;
};

struct Write {
    u32 phys, value;
    bool operator==(const Write&) const = default;
};

class ShellPlayer : public shelltest::ShellTest {
protected:
    // Two channels, patterns 0 and 1 (orders 0, 1), one 32-byte sample of volume 40; the image's volume scale is 0.5.
    void load(const std::vector<Cell>& cells, std::vector<u8> orders = {0, 1}) {
        std::vector<u8> m(1084 + 2 * 512 + 32 + 64, 0);
        m[20 + 23] = 32;
        m[20 + 25] = 40;
        m[950] = static_cast<u8>(orders.size());
        for (size_t i = 0; i < orders.size(); ++i) m[952 + i] = orders[i];
        std::memcpy(&m[1080], "HIT2", 4);
        for (const Cell& c : cells) {
            const u32 pattern = c.row / 64, row = c.row % 64;
            u8* p = &m[1084 + 512 * pattern + 4 * (2 * row + c.channel)];
            p[0] = static_cast<u8>((c.sample & 0xF0) | (c.period >> 8));
            p[1] = static_cast<u8>(c.period);
            p[2] = static_cast<u8>(((c.sample & 15) << 4) | (c.effect >> 8));
            p[3] = static_cast<u8>(c.effect);
        }
        m[1084 + 1024 + 1] = 0x03;  // the sample's one block ends
        h_.write_ram(MODULE, m.data(), static_cast<u32>(m.size()));
        ASSERT_EQ(run(LOADER, {MODULE, 0}), 132u + 1024u);
    }
    // One tick; the SPU voice and key-on writes it made.
    std::vector<Write> tick() {
        run(TICK);
        std::vector<Write> out;
        for (const auto& m : last_.mmio)
            if (m.write && m.phys >= 0x1F801C00 && m.phys < 0x1F801D90) out.push_back({m.phys, m.value});
        return out;
    }
    static u32 scaled(u32 level) { return ((0x8000u * (level << 8)) >> 16) & 0xFFFF; }
};

TEST_F(ShellPlayer, RowNoteWritesInOrder) {
    load({{0, 0, 1, 428, 0xC20}});
    const u32 v = 0x1F801C00;
    EXPECT_EQ(tick(), (std::vector<Write>{{v, scaled(40)}, {v + 2, scaled(40)}, {v + 6, 0x0202}, {0x1F801D88, 1},
                                          {0x1F801D8A, 0}, {v + 4, pitch(428)}, {v, scaled(0x20)}, {v + 2, scaled(0x20)}}));
    EXPECT_EQ(h_.read_word(RECORDS) & 0xFFFF, 12u);           // note index C-2
    EXPECT_EQ(h_.read_word(RECORDS) >> 16, 428u);             // period
    EXPECT_EQ((h_.read_word(RECORDS + 4) >> 24) & 0xFF, 0x20u);  // volume
    for (int t = 1; t < 6; ++t) EXPECT_TRUE(tick().empty()) << t;  // C has no per-tick work
    EXPECT_EQ(h_.read_word(ROW), 1u);
}

TEST_F(ShellPlayer, SlidesAndPortamento) {
    load({{0, 0, 1, 428, 0x000}, {1, 0, 0, 0, 0x110}, {2, 0, 0, 0, 0x220}, {3, 0, 0, 360, 0x308}});
    tick();
    for (int t = 1; t < 6; ++t) tick();
    // Row 1: slide up by 16 per tick from 428.
    tick();
    int period = 428;
    for (int t = 1; t < 6; ++t) {
        period -= 16;
        EXPECT_EQ(tick(), (std::vector<Write>{{0x1F801C04, pitch(period)}})) << t;
    }
    // Row 2: slide down by 32, at most 907 (not reached here).
    tick();
    for (int t = 1; t < 6; ++t) {
        period += 32;
        EXPECT_EQ(tick(), (std::vector<Write>{{0x1F801C04, pitch(period)}})) << t;
    }
    // Row 3: tone portamento toward 360 at speed 8: no key-on at the row.
    const std::vector<Write> row = tick();
    for (const Write& w : row) EXPECT_NE(w.phys, 0x1F801D88u);
    for (int t = 1; t < 6; ++t) {
        period = period - 8 < 360 ? 360 : period - 8;
        EXPECT_EQ(tick(), (std::vector<Write>{{0x1F801C04, pitch(period)}})) << t;
    }
}

TEST_F(ShellPlayer, RetriggerAndNoteCut) {
    load({{0, 1, 1, 856, 0xE93}, {1, 1, 0, 0, 0xEC2}});
    const std::vector<Write> row = tick();
    ASSERT_FALSE(row.empty());
    for (int t = 1; t < 6; ++t) {
        const std::vector<Write> w = tick();
        if (t == 3) {
            EXPECT_EQ(w, (std::vector<Write>{{0x1F801D88, 2}, {0x1F801D8A, 0}}));
        } else {
            EXPECT_TRUE(w.empty()) << t;
        }
    }
    tick();
    for (int t = 1; t < 6; ++t) {
        const std::vector<Write> w = tick();
        if (t == 2) {
            EXPECT_EQ(w, (std::vector<Write>{{0x1F801C10, 0}, {0x1F801C12, 0}}));
        } else {
            EXPECT_TRUE(w.empty()) << t;
        }
    }
    EXPECT_EQ((h_.read_word(RECORDS + 16 + 4) >> 24) & 0xFF, 0u);
}

TEST_F(ShellPlayer, RowsOrdersBreakAndDelay) {
    // Row 2 breaks to row 0x15 (decimal 15) of the next position; there,
    // speed 3 and a pattern delay of 2.
    load({{2, 0, 0, 0, 0xD15}, {64 + 15, 0, 0, 0, 0xEE2}, {64 + 15, 1, 0, 0, 0xF03}});
    for (int i = 0; i < 3 * 6; ++i) tick();
    EXPECT_EQ(h_.read_word(POSITION), 1u);  // the row end advanced the position
    EXPECT_EQ(h_.read_word(ROW), 0u);       // the break row waits for the row tick
    tick();
    EXPECT_EQ(h_.read_word(SPEED), 3u);
    EXPECT_EQ(h_.read_word(ROW), 16u);
    // Two more ticks of the row, then two delayed repeats of three ticks each.
    for (int i = 0; i < 2 + 2 * 3; ++i) tick();
    EXPECT_EQ(h_.read_word(ROW), 16u);
    EXPECT_EQ(h_.read_word(TICK_WORD), 2u);
    tick();
    EXPECT_EQ(h_.read_word(ROW), 17u);
    // After the last position's last row the song goes on at position 0.
    for (int i = 0; i < 3 * (64 - 17); ++i) tick();
    EXPECT_EQ(h_.read_word(POSITION), 0u);
    EXPECT_EQ(h_.read_word(ROW), 0u);
}

}  // namespace
