// The intro shell's music timing and control at their RAM addresses: the
// deadline against root counter 1, the row hold and last-tick copies, the
// four jump requests, the tempo's constants and the timer set-up and stop.
#include <gtest/gtest.h>

#include <vector>

#include "tests/runtime/bios/shell_fixture.h"

namespace {

constexpr u32 SETUP = 0x80032740, TIMING = 0x80032798, STOP = 0x80032874, REPEAT2 = 0x8003288C,
              ORDER2 = 0x800328EC, ORDER3 = 0x80032920, ORDER4 = 0x80032978, TEMPO = 0x80032AC0;
constexpr u32 TICK = 0x800333C4, MUSIC_START = 0x80033384, SPU_RESET = 0x8003338C;
constexpr u32 SAVED_MODE = 0x80044E84, DEADLINE = 0x80044E86, INTERVAL = 0x80043D44, TEMPO_WORD = 0x80043D6C;
constexpr u32 ORDER2_FLAG = 0x80043D3C, JUMP_FLAG = 0x80043D5C, JUMP_TARGET = 0x80043D58;
constexpr u32 ROW = 0x80043D78, PATTERN = 0x80043D7C, POSITION = 0x80043D80;
constexpr u32 COPY_PATTERN = 0x80043D30, COPY_POSITION = 0x80043D34, COPY_ROW = 0x80043D38;

class ShellMusicCtl : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        h_.stub(TICK);
    }
    // Counter 1 on horizontal blanks (slow against the routine) at value c.
    void counter(u32 c) {
        h_.cpu().write_half(0x1F801114, 0x0100);
        h_.cpu().write_half(0x1F801110, c);
    }
    void deadline(u32 t) { h_.cpu().write_half(DEADLINE, t); }
    u32 read_deadline() { return h_.read_word(DEADLINE & ~3u) >> 16; }
};

TEST_F(ShellMusicCtl, DeadlineAgainstTheCounter) {
    h_.write_word(INTERVAL, 314);
    const struct {
        u32 t, c;
        bool tick;
        u32 next;
    } cases[] = {{0x1234, 0x1234, true, 0x1234 + 314}, {0x0010, 0xFFF0, false, 0x0010},
                 {0x0010, 0x0012, true, 0x0010 + 314},  {0xFFF0, 0xFFF0, true, 0x012A},
                 {0x8100, 0x0000, true, 0x8100 + 314}};
    for (const auto& c : cases) {
        deadline(c.t);
        counter(c.c);
        run(TIMING);
        EXPECT_EQ(last_.call_count, c.tick ? 1u : 0u) << std::hex << c.t << " " << c.c;
        EXPECT_EQ(read_deadline(), c.next) << std::hex << c.t << " " << c.c;
        EXPECT_EQ(h_.cpu().gpr[29], harness::GuestHarness::kStackTop);
    }
}

// The interval is read after the tick: a tempo set by the tick already counts.
TEST_F(ShellMusicCtl, TickMayChangeTheInterval) {
    h_.stub(TICK, [](CPUState& cpu) { cpu.write_word(INTERVAL, 100); });
    h_.write_word(INTERVAL, 314);
    deadline(0x2000);
    counter(0x2000);
    run(TIMING);
    EXPECT_EQ(read_deadline(), 0x2000u + 100u);
}

TEST_F(ShellMusicCtl, RowHoldAndCopies) {
    const struct {
        u32 pos, row, want_row;
    } cases[] = {{0, 60, 60}, {3, 60, 59}, {3, 61, 61}, {1, 59, 59}};
    for (const auto& c : cases) {
        h_.write_word(POSITION, c.pos);
        h_.write_word(ROW, c.row);
        h_.write_word(PATTERN, 7);
        deadline(0x100);
        counter(0x100);
        EXPECT_EQ(run(TIMING), c.pos);
        EXPECT_EQ(h_.read_word(ROW), c.want_row) << c.pos << " " << c.row;
        EXPECT_EQ(h_.read_word(COPY_ROW), c.want_row);
        EXPECT_EQ(h_.read_word(COPY_POSITION), c.pos);
        EXPECT_EQ(h_.read_word(COPY_PATTERN), 7u);
    }
    // Nothing changed since the last tick: the copies are not stored again.
    deadline(0x100);
    counter(0x100);
    run(TIMING);
    for (const auto& d : last_.ram_diff) EXPECT_FALSE(d.addr >= COPY_PATTERN && d.addr < COPY_ROW + 4) << std::hex << d.addr;
}

TEST_F(ShellMusicCtl, JumpRequests) {
    struct Case {
        u32 fn, flag, pos, row;
        u32 want_flag, want_jump, want_target;
    };
    const u32 none = 0xEE;
    const std::vector<Case> cases = {
        {REPEAT2, 1, 1, 30, 1, none, none}, {REPEAT2, 1, 1, 31, 1, 1, 2}, {REPEAT2, 0, 3, 0, 0, none, none},
        {REPEAT2, 1, 0, 40, 1, none, none}, {REPEAT2, 1, 5, 0, 1, 1, 2},  {ORDER2, 1, 3, 0, 1, none, none},
        {ORDER2, 0, 0, 0, 1, 1, 2},         {ORDER3, 1, 0, 50, 0, none, none}, {ORDER3, 1, 1, 31, 0, 1, 3},
        {ORDER3, 1, 1, 10, 0, none, none},  {ORDER4, 1, 0, 0, 0, 1, 4},
    };
    for (const Case& c : cases) {
        h_.write_word(ORDER2_FLAG, c.flag);
        h_.write_word(POSITION, c.pos);
        h_.write_word(ROW, c.row);
        h_.write_word(JUMP_FLAG, none);
        h_.write_word(JUMP_TARGET, none);
        run(c.fn);
        EXPECT_EQ(h_.read_word(ORDER2_FLAG), c.want_flag) << std::hex << c.fn << " " << c.pos << " " << c.row;
        EXPECT_EQ(h_.read_word(JUMP_FLAG), c.want_jump) << std::hex << c.fn << " " << c.pos << " " << c.row;
        EXPECT_EQ(h_.read_word(JUMP_TARGET), c.want_target) << std::hex << c.fn << " " << c.pos << " " << c.row;
    }
}

TEST_F(ShellMusicCtl, TempoConstants) {
    const struct {
        bool pal;
        u8 region;
        u32 tempo, interval;
    } cases[] = {{false, 'J', 125, 314}, {false, 'E', 125, 311}, {true, 'E', 125, 312},
                 {true, 'A', 125, 315},  {true, 'E', 255, 153},  {false, 'J', 32, 39336 / 32}};
    for (const auto& c : cases) {
        rom_[0x7FF52] = c.region;
        h_.set_rom(rom_);
        h_.cpu().write_word(0x1F801814, c.pal ? 0x08000008u : 0x08000000u);
        run(TEMPO, {c.tempo});
        EXPECT_EQ(h_.read_word(TEMPO_WORD), c.tempo);
        EXPECT_EQ(h_.read_word(INTERVAL), c.interval) << c.pal << " " << c.region << " " << c.tempo;
    }
    const harness::RunReport zero = h_.call(TEMPO, {0});
    EXPECT_EQ(zero.stop, harness::Stop::Fatal);
}

TEST_F(ShellMusicCtl, TimerSetUpAndStop) {
    h_.stub(MUSIC_START, [](CPUState& cpu) { cpu.write_word(INTERVAL, 311); });
    h_.stub(SPU_RESET);
    h_.cpu().write_half(0x1F801114, 0x0058);
    run(SETUP);
    ASSERT_EQ(last_.calls.size(), 1u);
    EXPECT_EQ(last_.calls[0].args[0], 0x80033B6Cu);
    // The mode as read (with its status bits) is kept; the new mode restarts
    // the counter, so the first deadline lies one interval after 0.
    u32 mode_read = 0xFFFFFFFF;
    for (const auto& m : last_.mmio)
        if (!m.write && m.phys == 0x1F801114u && mode_read == 0xFFFFFFFF) mode_read = m.value;
    EXPECT_EQ(mode_read & 0x3FFu, 0x0058u);
    const u32 saved = h_.read_word(SAVED_MODE) & 0xFFFFu;
    EXPECT_EQ(saved, mode_read);
    const u32 d = read_deadline();
    EXPECT_GE(d, 311u);
    EXPECT_LE(d, 311u + 2u);
    run(STOP);
    ASSERT_EQ(last_.calls.size(), 1u);
    EXPECT_EQ(last_.calls[0].target, SPU_RESET);
    EXPECT_EQ(last_.calls[0].ra, harness::GuestHarness::kSentinel);
    bool restored = false;
    for (const auto& m : last_.mmio) restored |= m.write && m.phys == 0x1F801114u && m.width == 2 && m.value == saved;
    EXPECT_TRUE(restored);
}

}  // namespace
