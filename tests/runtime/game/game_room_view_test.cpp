// The view-zone, view-camera and angle opcodes, the entity byte latch and
// actor levels, the room lighting, the overlay hide mask, the trigger data
// byte transfer and the player level step and tint.
#include <gmock/gmock.h>

#include <vector>

#include "game_room_fixture.h"

namespace groomtest {
namespace {

constexpr u32 kLatch = 0x80048548u, kZone = 0x8004859Cu, kAngles = 0x80048600u, kCamera = 0x80048838u;
constexpr u32 kLevel = 0x800488E0u, kLevelStep = 0x8004895Cu, kLights = 0x80048998u;
constexpr u32 kHideApply = 0x80048AD0u, kHideRequest = 0x80048B80u, kTransfer = 0x80048BE0u, kTint = 0x80048D38u;
constexpr u32 kScript = 0x80120000u, kRoom = 0x80110000u;
constexpr u32 kHideMask = 0x800AEDF0u;

RunReport run(GuestHarness& h, u32 fn, const std::vector<u8>& insn, u32 advance) {
    put_bytes(h, kScript, insn);
    h.write_word(kScriptPtr, kScript);
    RunReport r = h.call(fn);
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    EXPECT_EQ(h.read_word(kScriptPtr), kScript + advance);
    EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    return r;
}

struct Room {
    GuestHarness h;
    Room() {
        prepare(h);
        h.write_word(kRoomData, kRoom);
    }
};

TEST(ViewOpcodes, ZoneCameraAndAngles) {
    Room t;
    constexpr u32 kZones = 0x80150000u;
    t.h.write_word(kRoom + 72, kZones);
    const u32 z = kZones + 20 * 3;
    t.h.write_word(z, 0x01020102u);
    t.h.write_word(z + 4, 0xAAAAAAAAu);
    run(t.h, kZone, {0x90, 3, 5, 7}, 4);
    EXPECT_EQ(half(t.h, z + 2), 5u);
    EXPECT_EQ(half(t.h, z), 7u);
    EXPECT_EQ(t.h.read_word(z + 4), 0xAAAAAAAAu);

    for (const u8 n : {u8{0}, u8{2}, u8{0xFF}}) {
        const u32 v = kRoom + 148 + 44 * static_cast<u32>(static_cast<i8>(n));
        for (u32 k = 0; k < 11; ++k) t.h.write_word(v + 4 * k, 0x5A5A5A5Au);
        run(t.h, kCamera, {0x91, n, 0x18, 0xFC, 2, 0, 3, 0, 4, 0, 5, 0, 0x00, 0x80, 0x00, 0x01}, 16);
        const u32 want[11] = {0x5A5A5A5Au, 0x5A5A5A5Au, static_cast<u32>(-1000), 2, 3, 4, 5, 0xFFFF8000u,
                              0x5A5A5A5Au, 0x5A5A5A5Au, 0x100};
        for (u32 k = 0; k < 11; ++k) EXPECT_EQ(t.h.read_word(v + 4 * k), want[k]) << int(n) << " " << k;
    }

    constexpr u32 kA = 0x80112000u, kB = 0x80113000u;
    t.h.write_word(kObjList + 12, kA);
    t.h.write_word(kObjList2 + 12, kB);
    put8(t.h, kA, 1);
    put8(t.h, kB, 0);
    run(t.h, kAngles, {0x92, 0x83, 0x11, 0x01, 0x33, 0x03}, 6);
    EXPECT_EQ(half(t.h, kA + 114), 0x0111u);
    EXPECT_EQ(half(t.h, kA + 118), 0x0333u);
    run(t.h, kAngles, {0x92, 0x03, 0x11, 0x01, 0x33, 0x03}, 6);
    EXPECT_EQ(half(t.h, kB + 114), 0u);
    put8(t.h, kB, 1);
    run(t.h, kAngles, {0x92, 0x03, 0x22, 0x02, 0x44, 0x04}, 6);
    EXPECT_EQ(half(t.h, kB + 114), 0x0222u);
    EXPECT_EQ(half(t.h, kB + 116), 0u);
    EXPECT_EQ(half(t.h, kB + 118), 0x0444u);
}

TEST(ActorOpcodes, LatchLevelsAndStep) {
    Room t;
    put8(t.h, 0x800C52A6u, 0x5C);
    run(t.h, kLatch, {0x93, 0}, 2);
    EXPECT_EQ(byte(t.h, 0x800C866Au), 0x5Cu);
    put8(t.h, 0x800C52A6u + 396 * 4, 0x17);
    run(t.h, kLatch, {0x93, 4}, 2);
    EXPECT_EQ(byte(t.h, 0x800C866Au), 0x17u);

    for (const auto& [s, at] : std::vector<std::pair<u8, u32>>{{0, 0x800C51B2u}, {1, 0x800C5332u}, {2, 0x800C54BEu}}) {
        run(t.h, kLevel, {0x94, s, 0xF8, 0xF8}, 4);
        EXPECT_EQ(half(t.h, at), 0xF8F8u) << int(s);
    }
    struct Step {
        u32 before;
        u8 d;
        u32 after;
    };
    for (const Step s : {Step{10, 0xFF, 9}, Step{200, 0x80, 72}, Step{0, 0x7F, 127}, Step{0xFFFF, 1, 0},
                         Step{0, 0xFF, 0xFFFF}}) {
        put16(t.h, 0x800C51B2u, s.before);
        run(t.h, kLevelStep, {0x95, s.d}, 2);
        EXPECT_EQ(half(t.h, 0x800C51B2u), s.after) << s.before << " " << int(s.d);
    }
}

TEST(RoomLighting, RecordsAndAmbient) {
    Room t;
    for (u32 k = 0; k < 3; ++k) put8(t.h, kRoom + 12 + 20 * k + 15, 0xA0 + k);
    std::vector<u8> insn = {0x96, 0xEE};
    for (u32 k = 0; k < 3; ++k) {
        const std::vector<u8> light = {0x00, 0x80, 0xFF, 0x7F, u8(k), 0, u8(0x10 + k), 0x20, 0x30, 0xFF, 0x00, 0x10};
        insn.insert(insn.end(), light.begin(), light.end());
    }
    for (const u8 b : {0xFF, 0xFF, 0x10, 0x00, 0x20, 0x00}) insn.push_back(b);
    t.h.stub(0x80068688u);
    const RunReport r = run(t.h, kLights, insn, 44);
    for (u32 k = 0; k < 3; ++k) {
        const u32 rec = kRoom + 12 + 20 * k;
        EXPECT_EQ(t.h.read_word(rec), 0xFFFF8000u);
        EXPECT_EQ(t.h.read_word(rec + 4), 32767u);
        EXPECT_EQ(t.h.read_word(rec + 8), k);
        EXPECT_EQ((std::vector<u32>{byte(t.h, rec + 12), byte(t.h, rec + 13), byte(t.h, rec + 14), byte(t.h, rec + 15)}),
                  (std::vector<u32>{0x10 + k, 0x20, 0x30, 0xA0 + k}));
        EXPECT_EQ(half(t.h, rec + 16), 0xFFu);
        EXPECT_EQ(half(t.h, rec + 18), 0x1000u);
    }
    EXPECT_EQ((std::vector<u32>{half(t.h, kRoom + 6), half(t.h, kRoom + 8), half(t.h, kRoom + 10)}),
              (std::vector<u32>{0xFFFF, 0x10, 0x20}));
    // The ambient setter gets the values zero-extended.
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ((std::vector<u32>{r.calls[0].args[0], r.calls[0].args[1], r.calls[0].args[2]}),
              (std::vector<u32>{0xFFFF, 0x10, 0x20}));
}

TEST(OverlayHideMask, RequestsAndApplication) {
    Room t;
    put16(t.h, kHideMask, 0);
    struct Req {
        u8 n;
        u32 mask;
    };
    for (const Req q : {Req{1, 0x2}, Req{3, 0xA}, Req{16, 0xA}, Req{31, 0xA}, Req{33, 0xA}, Req{254, 0xA},
                        Req{0, 0xB}, Req{255, 0}, Req{1, 0x2}, Req{3, 0xA}}) {
        run(t.h, kHideRequest, {0x97, q.n}, 2);
        EXPECT_EQ(half(t.h, kHideMask), q.mask) << int(q.n);
    }
    // Five records with groups 1, 3, 2, 3, 0: groups 1 and 3 hidden.
    const u8 groups[5] = {1, 3, 2, 3, 0};
    for (u32 i = 0; i < 6; ++i) {
        put8(t.h, 0x800B7FC8u + 36 * i + 32, 1);
        put8(t.h, 0x800B7FC8u + 36 * i + 33, i < 5 ? groups[i] : 3);
    }
    put8(t.h, kRoom, 5);
    expect_returned(t.h.call(kHideApply));
    EXPECT_EQ(t.h.cpu().gpr[V0], 1u);
    for (u32 i = 0; i < 6; ++i)
        EXPECT_EQ(byte(t.h, 0x800B7FC8u + 36 * i + 32), (i == 0 || i == 1 || i == 3) ? 0u : 1u) << i;
    EXPECT_EQ(half(t.h, kHideMask), 0u);
    // Count 0 hides nothing but empties the mask.
    put16(t.h, kHideMask, 0x1);
    put8(t.h, kRoom, 0);
    put8(t.h, 0x800B7FC8u + 33, 0);
    expect_returned(t.h.call(kHideApply));
    EXPECT_EQ(byte(t.h, 0x800B7FC8u + 32), 0u);
    EXPECT_EQ(half(t.h, kHideMask), 0u);
}

TEST(TriggerDataTransfer, Modes) {
    Room t;
    constexpr u32 kData = 0x80120100u, kList = 0x80150000u;
    t.h.write_word(0x800B8D78u + 12 * 4 + 8, kData);
    put8(t.h, kData + 8, 0x21);
    put8(t.h, kData + 9, 0x44);
    t.h.write_word(0x800BAC20u, kList);
    put_bytes(t.h, kList, {0x10, 1, 0x21, 0x85});
    bool held = true;
    t.h.stub(0x8002CD00u, [&](CPUState& c) {
        EXPECT_EQ(t.h.read_word(kScriptPtr), kScript);
        EXPECT_EQ(c.gpr[A0], 0x21u);
        c.gpr[V0] = held ? 1u : 0xFFFFFFFFu;
    });
    constexpr u32 kState = 0x800C8660u + 0x70;
    run(t.h, kTransfer, {0x98, 0, 4, 0x70}, 4);
    EXPECT_EQ(byte(t.h, kState), 0x44u);
    put8(t.h, kState, 0x19);
    run(t.h, kTransfer, {0x98, 1, 4, 0x70}, 4);
    EXPECT_EQ(byte(t.h, kData + 9), 0x19u);
    for (const u8 m : {u8{3}, u8{255}}) {
        run(t.h, kTransfer, {0x98, m, 4, 0x70}, 4);
        EXPECT_EQ(byte(t.h, kData + 9), 0x19u);
        EXPECT_EQ(byte(t.h, kState), 0x19u);
    }
    held = false;
    run(t.h, kTransfer, {0x98, 2, 4, 0x70}, 4);
    EXPECT_EQ(byte(t.h, kData + 9), 0x19u);
    held = true;
    run(t.h, kTransfer, {0x98, 2, 4, 0x70}, 4);
    EXPECT_EQ(byte(t.h, kData + 9), 0x85u);
    EXPECT_EQ(byte(t.h, kState), 0x85u);
}

TEST(PlayerTint, FourteenPartsWithTheFixedColours) {
    Room t;
    constexpr u32 kParts = 0x80160000u;
    t.h.write_word(kPlayer + 152, kParts);
    t.h.stub(0x8005D3ECu);
    const RunReport r = run(t.h, kTint, {0x99, 0x42}, 2);
    ASSERT_EQ(r.calls.size(), 14u);
    for (u32 k = 0; k < 14; ++k) {
        EXPECT_EQ(r.calls[k].args[0], kParts + 124 * k);
        EXPECT_EQ((std::vector<u32>{r.calls[k].args[1], r.calls[k].args[2], r.calls[k].args[3]}),
                  (std::vector<u32>{0x000030, 0x080820, 0x606060}));
    }
}

}  // namespace
}  // namespace groomtest
