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

// The channel record after a number of ticks of a module, for the effects'
// row and per-tick results.
class ShellEffects : public ShellPlayer {
protected:
    u32 volume_after(const std::vector<Cell>& cells, int ticks) {
        load(cells);
        for (int i = 0; i < ticks; ++i) tick();
        return (h_.read_word(RECORDS + 4) >> 24) & 0xFF;
    }
};

TEST_F(ShellEffects, VolumeEffects) {
    const struct {
        std::vector<Cell> cells;
        int ticks;
        u32 volume;
    } cases[] = {
        {{{0, 0, 1, 428, 0xA10}}, 2, 24},                         // 0x10 slides down by 16, not up by 1
        {{{0, 0, 1, 428, 0xA11}}, 2, 41},                         // x = 1 up, y ignored
        {{{0, 0, 1, 428, 0xC03}, {1, 0, 0, 0, 0xA0F}}, 8, 0},     // at least 0
        {{{0, 0, 1, 428, 0xC3C}, {1, 0, 0, 0, 0xAF0}}, 8, 63},    // at most 63
        {{{0, 0, 1, 428, 0xC40}}, 1, 64},                         // C40 stores 64
        {{{0, 0, 1, 428, 0xC41}}, 1, 63},
        {{{0, 0, 1, 428, 0xC00}}, 1, 0},
        {{{0, 0, 1, 428, 0xC3C}, {1, 0, 0, 0, 0xEA5}}, 7, 63},    // EAy at most 63
        {{{0, 0, 1, 428, 0xC03}, {1, 0, 0, 0, 0xEB5}}, 7, 0},     // EBy at least 0
    };
    for (const auto& c : cases) EXPECT_EQ(volume_after(c.cells, c.ticks), c.volume) << std::hex << c.cells.back().effect;
}

TEST_F(ShellEffects, ArpeggioAndClamps) {
    load({{0, 0, 1, 428, 0x037}});
    tick();
    const u32 t3 = pitch(360), t7 = pitch(286), cur = pitch(428);  // table row 0: note 12 + 3, + 7
    const u32 want[] = {t3, t7, cur, t3, t7};
    for (int t = 1; t < 6; ++t) EXPECT_EQ(tick(), (std::vector<Write>{{0x1F801C04, want[t - 1]}})) << t;
    // Slide up from 120 by 0x20 stops at 108; down from 856 by 0x20 at 907.
    load({{0, 0, 1, 120, 0x000}, {1, 0, 0, 0, 0x120}});
    for (int i = 0; i < 8; ++i) tick();
    EXPECT_EQ(h_.read_word(RECORDS) >> 16, 108u);
    load({{0, 0, 1, 856, 0x000}, {1, 0, 0, 0, 0x220}});
    for (int i = 0; i < 9; ++i) tick();
    EXPECT_EQ(h_.read_word(RECORDS) >> 16, 907u);
}

TEST_F(ShellEffects, RowSetUps) {
    const auto cmd = [&](std::vector<Cell> cells, u32 offset) {
        load(cells);
        tick();
        return (h_.read_word(RECORDS + (offset & ~3u)) >> (8 * (offset & 3))) & 0xFF;
    };
    EXPECT_EQ(cmd({{0, 0, 1, 428, 0x448}}, 11), 0x44u);                           // speed 4, depth takes x
    EXPECT_EQ(cmd({{0, 0, 1, 428, 0x440}}, 11), 0x04u);                           // speed 4, depth kept
    EXPECT_EQ(cmd({{0, 0, 1, 428, 0x748}}, 12), 0x84u);                           // tremolo: depth y
    EXPECT_EQ(cmd({{0, 0, 1, 428, 0xE42}}, 13), 0x02u);                           // vibrato waveform
    EXPECT_EQ(cmd({{0, 0, 1, 428, 0xE73}}, 13), 0x30u);                           // tremolo waveform
    // Speed: F00 nothing, F01 one tick per row, F1F 31, F20 the tempo.
    for (const auto& [effect, speed] : std::vector<std::pair<u32, u32>>{{0xF00, 6}, {0xF01, 1}, {0xF1F, 31}, {0xF20, 6}}) {
        load({{0, 0, 1, 428, effect}});
        tick();
        EXPECT_EQ(h_.read_word(SPEED), speed) << std::hex << effect;
    }
    EXPECT_EQ(h_.read_word(0x80043D6C), 32u);  // the tempo F20 set
    // Two B effects in one row: the first channel's target wins.
    load({{0, 0, 0, 0, 0xB01}, {0, 1, 0, 0, 0xB00}}, {0, 1});
    tick();
    EXPECT_EQ(h_.read_word(0x80043D58), 1u);
}

TEST_F(ShellEffects, VibratoAndPatternLoop) {
    // 448: speed 4, depth 4; the wave from the vibrato table at positions 0, 4, 8, ...
    load({{0, 0, 1, 428, 0x448}});
    tick();
    const int table[] = {0, 97, 180, 235, 255};  // entries 0, 4, 8, 12, 16
    for (int t = 1; t < 6; ++t)
        EXPECT_EQ(tick(), (std::vector<Write>{{0x1F801C04, pitch(428 + ((4 * table[t - 1]) >> 7))}})) << t;
    EXPECT_EQ((h_.read_word(RECORDS + 8) >> 8) & 0xFF, 20u);  // the position moved by 4 per tick
    // E62 on row 3: rows 1 to 3 play three times in all (the loop row stays 0).
    load({{3, 0, 0, 0, 0xE62}});
    std::vector<u32> rows;
    for (int r = 0; r < 11; ++r) {
        rows.push_back(h_.read_word(ROW));
        for (int t = 0; t < 6; ++t) tick();
    }
    EXPECT_EQ(rows, (std::vector<u32>{0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 4}));
}

}  // namespace
