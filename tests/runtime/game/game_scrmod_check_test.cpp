// The checks of the typed rows against the game's fixed strings and their
// outcome steps, for the two-row entry and the one-row panel.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "game_scrmod_fixture.h"

namespace gscrtest {
namespace {

constexpr u32 kTwoCheck = 0x8004A9F0u, kTwoFail = 0x8004AAA8u, kTwoPass = 0x8004AB5Cu;
constexpr u32 kOneCheck = 0x8004B8DCu, kOneFail = 0x8004B994u, kOnePass = 0x8004BA48u;
constexpr u32 kString0 = 0x80091EF8u, kString1 = 0x80091F00u, kAnswer = 0x80091FE4u;

void put_text(GuestHarness& h, u32 addr, const std::string& s) {
    std::vector<u8> b(s.begin(), s.end());
    b.push_back(0);
    put_bytes(h, addr, b);
}

struct Checker {
    GuestHarness h;
    std::vector<u32> ctx_at_sound;  // word +0, timer, picture byte when the sound starts
    Checker() {
        prepare(h);
        stub_strcmp(h);
        h.stub(kSound, [this](CPUState& c) {
            EXPECT_EQ(c.gpr[A0], 2u);
            EXPECT_EQ(c.gpr[A1], 0x19u);
            EXPECT_EQ(c.gpr[A2], 0u);
            ctx_at_sound = {h.read_word(kContext), ctx16(h, 0x10), byte(h, kDraw4Pic)};
        });
        put_text(h, kString0, "\x03\x01\x05");
        put_text(h, kString1, "\x07\x07");
        put_text(h, kAnswer, "\x02\x09\x04");
        h.write_word(kContext, 0x00020101u);
    }
};

TEST(ScrmodTwoRowCheck, BothRowsOrFailure) {
    struct Case {
        std::string row0, row1;
        u32 compares;
        bool pass;
    };
    const std::vector<Case> cases = {
        {"\x03\x01\x05", "\x07\x07", 2, true},
        {"\x03\x01", "\x07\x07", 1, false},          // prefix
        {"\x03\x01\x05\x05", "\x07\x07", 1, false},  // longer
        {"\x03\x01\x05", "\x07", 2, false},
    };
    for (const Case& c : cases) {
        Checker k;
        put_text(k.h, kRowText, c.row0);
        put_text(k.h, kRowText + kRowSize, c.row1);
        const RunReport r = k.h.call(kTwoCheck);
        expect_returned(r);
        EXPECT_EQ(calls_to(r, kStrcmp).size(), c.compares);
        EXPECT_EQ(ctx16(k.h, 0x10), 90u);
        if (c.pass) {
            EXPECT_EQ(k.h.read_word(kContext), 0x04020101u);
            EXPECT_TRUE(calls_to(r, kSound).empty());
            EXPECT_EQ(byte(k.h, kDraw4Pic), 0u);
        } else {
            EXPECT_EQ(k.h.read_word(kContext), 0x03020101u);
            EXPECT_EQ(k.ctx_at_sound, (std::vector<u32>{0x03020101u, 90u, 4u}));
            EXPECT_EQ(r.calls.back().target, kSound);
        }
    }
}

TEST(ScrmodOneRowCheck, EqualOrFailure) {
    for (const bool equal : {true, false}) {
        Checker k;
        put8(k.h, kJitter, 1);
        put_text(k.h, kRowText, equal ? "\x02\x09\x04" : "\x02\x09");
        const RunReport r = k.h.call(kOneCheck);
        expect_returned(r);
        EXPECT_EQ(ctx16(k.h, 0x10), 90u);
        if (equal) {
            EXPECT_EQ(ctx8(k.h, 3), 5u);
            EXPECT_EQ(byte(k.h, kDraw4Pic), 3u);
            EXPECT_EQ(byte(k.h, kJitter), 3u);
            EXPECT_EQ(targets(r), (std::vector<u32>{kStrcmp}));
        } else {
            EXPECT_EQ(ctx8(k.h, 3), 4u);
            EXPECT_EQ(byte(k.h, kJitter), 1u);
            EXPECT_EQ(k.ctx_at_sound, (std::vector<u32>{0x04020101u, 90u, 2u}));
        }
    }
}

// The failure steps: 0x44 at timer 75, then a wait at 0 for both done bits.
TEST(ScrmodCheckOutcome, FailureStepsOverFrames) {
    struct Case {
        u32 fn, end_word;
    };
    for (const Case c : {Case{kTwoFail, 0x00000201u}, Case{kOneFail, 0x03000201u}}) {
        GuestHarness h;
        prepare(h);
        h.write_word(kContext, 0x03020201u);
        put16(h, kContext + 0x10, 90);
        int sent_at = 0;
        for (int f = 1; f <= 95; ++f) {
            expect_returned(h.call(c.fn));
            if (byte(h, kCmd0) == 0x44 && !sent_at) {
                sent_at = f;
                EXPECT_EQ(byte(h, kCmd1), 0x44u);
            }
        }
        EXPECT_EQ(sent_at, 15);
        EXPECT_EQ(ctx16(h, 0x10), 0u);
        EXPECT_EQ(h.read_word(kContext), 0x03020201u);  // waits for the done bits
        put8(h, kCmd0, 0x64);
        expect_returned(h.call(c.fn));
        EXPECT_EQ(h.read_word(kContext), 0x03020201u);
        put8(h, kCmd1, 0x20);
        expect_returned(h.call(c.fn));
        // Two-row: bytes +2/+3 = 0; one-row: byte +1 = 2, byte +2 = 0.
        EXPECT_EQ(h.read_word(kContext), c.end_word);

        // A negative timer never changes.
        put16(h, kContext + 0x10, 0xFFF0);
        h.write_word(kContext, 0x03020201u);
        expect_returned(h.call(c.fn));
        EXPECT_EQ(ctx16(h, 0x10), 0xFFF0u);
        EXPECT_EQ(h.read_word(kContext), 0x03020201u);
    }
}

TEST(ScrmodCheckOutcome, TwoRowSuccessDrawsThenSetsTheBit) {
    GuestHarness h;
    prepare(h);
    h.stub(kSpriteTable);
    h.write_word(kContext, 0x04020101u);
    put16(h, kContext + 0x10, 90);
    put8(h, kDraw4State, 2);
    int drawn = 0;
    for (int f = 1; f <= 90; ++f) {
        const RunReport r = h.call(kTwoPass);
        expect_returned(r);
        if (!r.calls.empty()) {
            ++drawn;
            const GuestCall& c = r.calls[0];
            EXPECT_EQ(c.args[0], static_cast<u32>(-60));
            EXPECT_EQ(c.args[1], static_cast<u32>(-95));
            EXPECT_EQ(c.args[2], 3u);
            EXPECT_EQ(c.args[3], 1u);
            EXPECT_EQ(c.stack_args[0], 0x80092178u);
            EXPECT_EQ(c.stack_args[1], 7u);
            EXPECT_EQ(byte(h, kDraw4State), 2u);
        } else {
            EXPECT_EQ(byte(h, kDraw4State), 0x12u) << f;
        }
        EXPECT_EQ(ctx8(h, 1), f < 90 ? 1u : 2u);
    }
    EXPECT_EQ(drawn, 39);
    EXPECT_EQ(h.read_word(kContext), 0x04000201u);
}

TEST(ScrmodCheckOutcome, OneRowSuccessMovesOn) {
    GuestHarness h;
    prepare(h);
    h.write_word(kContext, 0x05020301u);
    put16(h, kContext + 0x10, 2);
    put8(h, kRows, 1);
    expect_returned(h.call(kOnePass));
    EXPECT_EQ(h.read_word(kContext), 0x05020301u);
    expect_returned(h.call(kOnePass));
    EXPECT_EQ(h.read_word(kContext), 0x05000401u);
    EXPECT_EQ(byte(h, kRows), 0u);
    EXPECT_EQ(byte(h, kJitter), 1u);
}

}  // namespace
}  // namespace gscrtest
