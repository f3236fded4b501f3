// Message start by id and by number: the text chosen, the fast flag, the
// box y, the hidden control bits and the refusal while a message runs.
#include <gmock/gmock.h>

#include "game_text_fixture.h"

namespace gtexttest {
namespace {

constexpr u32 kById = 0x80035428u, kByNumber = 0x80035540u;
constexpr u32 kActive = 0x800C8665u, kControl = 0x800CAB00u, kSaved = 0x800CAB02u;
constexpr u32 kState = 0x800CF856u, kFast = 0x800CF857u, kMask = 0x800CF858u, kBoxY = 0x800CF85Au;
constexpr u32 kPage = 0x800CF85Cu, kFlagWord0 = 0x800C3000u;
constexpr u32 kCommon = 0x8009011Cu, kNumbered = 0x8008F254u, kRoomData = 0x800CAB10u;
constexpr u32 kRoom = 0x80150000u, kBlock = 0x80151000u;

struct Msg {
    GuestHarness h;
    explicit Msg(u32 flags = 0, u32 active = 0x01) {
        prepare(h);
        put8(h, kActive, active);
        put16(h, kControl, 0xFFFF);
        put16(h, kCentreY, 120);
        h.write_word(kFlagWord0, flags);
        h.write_word(kRoomData, kRoom);
        h.write_word(kRoom + 116, kBlock);
        put16(h, kBlock + 2u * 5u, 0x40);
        h.write_word(kCommon + 4u * 5u, 0x80160000u);
        h.write_word(kNumbered + 4u * 0x2345u, 0x80162345u);
    }
};

TEST(MessageStart, ById) {
    struct Case {
        u32 id, mask, flags;
        u32 page, fast, box_y, control;
    };
    for (const Case c : {Case{0x05, 0x00F0, 0x0100, kBlock + 0x40u, 0x00, 66, 0xFF0F},
                         Case{0x45, 0x0000, 0x00FF00FF, 0x80160000u, 0x00, 61, 0xFFFF},
                         Case{0x85, 0x1FFF0, 0xFFFF00FF, kBlock + 0x40u, 0x80, 61, 0x000F},
                         Case{0x1C5, 0x8000, 0x8000, 0x80160000u, 0x80, 66, 0x7FFF}}) {
        Msg t(c.flags);
        const RunReport r = t.h.call(kById, {c.id, c.mask});
        expect_returned(r);
        EXPECT_EQ(t.h.cpu().gpr[V0], 0u);
        EXPECT_EQ(byte(t.h, kActive), 0x80u) << c.id;
        EXPECT_EQ(t.h.read_word(kPage), c.page) << c.id;
        EXPECT_EQ(byte(t.h, kFast), c.fast) << c.id;
        EXPECT_EQ(half(t.h, kBoxY), c.box_y) << c.id;
        EXPECT_EQ(half(t.h, kControl), c.control) << c.id;
        EXPECT_EQ(half(t.h, kSaved), 0xFFFFu) << c.id;
        EXPECT_EQ(half(t.h, kMask), c.mask & 0xFFFFu) << c.id;
        EXPECT_EQ(byte(t.h, kState), 0u) << c.id;
    }
}

TEST(MessageStart, ByNumber) {
    Msg t(0);
    put8(t.h, kState, 5);
    const RunReport r = t.h.call(kByNumber, {0x12345, 0x0300});
    expect_returned(r);
    EXPECT_EQ(t.h.cpu().gpr[V0], 0u);
    EXPECT_EQ(byte(t.h, kActive), 0x80u);
    EXPECT_EQ(t.h.read_word(kPage), 0x80162345u);
    EXPECT_EQ(byte(t.h, kFast), 0x80u);
    EXPECT_EQ(half(t.h, kBoxY), 66u);
    EXPECT_EQ(half(t.h, kControl), 0xFCFFu);
    EXPECT_EQ(half(t.h, kSaved), 0xFFFFu);
    EXPECT_EQ(half(t.h, kMask), 0x0300u);
    EXPECT_EQ(byte(t.h, kState), 0u);
}

// A message in progress: 1 and not a byte written, by either routine.
TEST(MessageStart, RefusedWhileActive) {
    for (const u32 fn : {kById, kByNumber}) {
        Msg t(0, 0x81);
        const RunReport r = t.h.call(fn, {0x45, 0xFF});
        expect_returned(r);
        EXPECT_EQ(t.h.cpu().gpr[V0], 1u);
        EXPECT_TRUE(r.ram_diff.empty());
    }
}

}  // namespace
}  // namespace gtexttest
