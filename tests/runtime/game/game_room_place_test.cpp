// The placement opcodes (player, entity K, room object K) and the movie,
// CD audio, overlay group and tinted fade requests.
#include <gmock/gmock.h>

#include <vector>

#include "game_room_fixture.h"

namespace groomtest {
namespace {

constexpr u32 kPlacePlayer = 0x800471D8u, kPlaceEntity = 0x80047280u, kPlaceObject = 0x80047390u;
constexpr u32 kMovie = 0x80046C88u, kCdAudio = 0x80046CDCu, kOverlay = 0x800470A4u, kTint = 0x80047114u;
constexpr u32 kScript = 0x80120000u;
constexpr u32 kFlagWord0 = 0x800C3000u;

RunReport run(GuestHarness& h, u32 fn, const std::vector<u8>& insn) {
    put_bytes(h, kScript, insn);
    h.write_word(kScriptPtr, kScript);
    RunReport r = h.call(fn);
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    EXPECT_EQ(h.read_word(kScriptPtr), kScript + insn.size());
    EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    return r;
}

TEST(PlacementOpcodes, RecordsAndFlagHalfword) {
    struct Case {
        u32 fn;
        u8 b1;
        u32 record;
        u32 flags_before, flags_after;
    };
    constexpr u32 kObj = 0x80112000u;
    for (const Case c : {Case{kPlacePlayer, 0x85, kPlayer, 0xFFFF, 0xFFF3},
                         Case{kPlaceEntity, 0x02, kEntities + 2 * kActorSize, 0x0004, 0},
                         Case{kPlaceObject, 0x02, kObj, 0xFFFF, 0xFFFF}}) {
        GuestHarness h;
        prepare(h);
        h.write_word(kObjList + 8, kObj);
        put16(h, c.record + 224, c.flags_before);
        run(h, c.fn, {0x40, c.b1, 0x11, 0x01, 0x22, 0x02, 0x33, 0x03, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x80});
        EXPECT_EQ(half(h, c.record + 114), 0x0111u);
        EXPECT_EQ(half(h, c.record + 116), 0x0222u);
        EXPECT_EQ(half(h, c.record + 118), 0x0333u);
        EXPECT_EQ(half(h, c.record + 108), 0xFFFFu);
        EXPECT_EQ(h.read_word(c.record + 52), 0xFFFFFFFFu);
        EXPECT_EQ(half(h, c.record + 110), 0x7FFFu);
        EXPECT_EQ(h.read_word(c.record + 56), 32767u);
        EXPECT_EQ(h.read_word(c.record + 60), 0xFFFF8000u);
        EXPECT_EQ(half(h, c.record + 224), c.flags_after);
    }
}

TEST(RequestOpcodes, MovieAndCdAudio) {
    GuestHarness h;
    prepare(h);
    h.write_word(0x800CAB1Cu, 0x80105400u);
    h.write_word(kFlagWord0, 0x1u);
    run(h, kMovie, {0x41, 0});
    EXPECT_EQ(byte(h, 0x800CF63Bu), 0u);
    EXPECT_EQ(h.read_word(0x800CF63Cu), 0x80105400u);
    EXPECT_EQ(h.read_word(kFlagWord0), 0x40001u);
    h.write_word(0x800CAB1Cu, 0x80106000u);
    run(h, kMovie, {0x41, 7});
    EXPECT_EQ(byte(h, 0x800CF63Bu), 7u);
    EXPECT_EQ(h.read_word(0x800CF63Cu), 0x80106000u);
    EXPECT_EQ(h.read_word(0x800CAB1Cu), 0x80106000u);

    // Mode 2 clears the CD-audio bit; the opcode sets it again. The script
    // pointer stands at P + 2 during the call.
    h.stub(0x80014C60u, [&](CPUState& c) {
        EXPECT_EQ(h.read_word(kScriptPtr), kScript + 2);
        if ((c.gpr[A0] & 0xFFFF) == 2) h.write_word(kFlagWord0, h.read_word(kFlagWord0) & ~0x20000u);
    });
    for (const u8 mode : {u8{3}, u8{2}, u8{1}}) {
        h.write_word(kFlagWord0, 0x20000u * (mode == 2));
        const RunReport r = run(h, kCdAudio, {0x42, mode, 0x34, 0x12});
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].args[0], mode);
        EXPECT_EQ(r.calls[0].args[1], 0x1234u);
        EXPECT_EQ(h.read_word(kFlagWord0), 0x20000u) << int(mode);
    }
}

TEST(RequestOpcodes, OverlayGroupSwitch) {
    constexpr u32 kShow = 0x8003783Cu, kHide = 0x800377C4u;
    struct Case {
        u8 h;
        u32 target;
    };
    for (const Case c : {Case{0, kShow}, Case{1, kHide}, Case{0xFF, kHide}}) {
        GuestHarness h;
        prepare(h);
        h.stub(kShow);
        h.stub(kHide);
        const RunReport r = run(h, kOverlay, {0x43, 0x99, 6, c.h});
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].target, c.target);
        EXPECT_EQ(r.calls[0].args[0], 6u);
    }
}

TEST(RequestOpcodes, TintedFade) {
    struct Case {
        u16 step, channels;
        u32 level_after;
        u32 masks[3];  // red, green, blue
    };
    for (const Case c : {Case{0xFFF0, 0x0005, 0x7FFF, {0xFF, 0, 0xFF}}, Case{16, 0x0000, 0, {0, 0, 0}},
                         Case{0, 0x00FA, 0x1234, {0, 0xFF, 0}}}) {
        GuestHarness h;
        prepare(h);
        put16(h, 0x800C8676u, 0x1234);
        for (u32 k = 0; k < 3; ++k) put8(h, 0x800C845Du + k, 0x77);
        run(h, kTint, {0x44, 2, u8(c.step), u8(c.step >> 8), u8(c.channels), u8(c.channels >> 8)});
        EXPECT_EQ(byte(h, 0x800C8668u), 2u);
        EXPECT_EQ(half(h, 0x800C8678u), c.step);
        EXPECT_EQ(half(h, 0x800C8676u), c.level_after) << c.step;
        for (u32 k = 0; k < 3; ++k) EXPECT_EQ(byte(h, 0x800C845Du + k), c.masks[k]) << c.step << " " << k;
    }
}

}  // namespace
}  // namespace groomtest
