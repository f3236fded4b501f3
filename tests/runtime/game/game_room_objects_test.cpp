// The object spawn and object-table opcodes, the collision-box, palette
// column and room-object flag opcodes, and the player state, item take,
// trigger call and palette-fade opcodes.
#include <gmock/gmock.h>

#include <vector>

#include "game_room_fixture.h"

namespace groomtest {
namespace {

constexpr u32 kSpawn = 0x80047BA8u, kSpawnKeep = 0x80047CACu;
constexpr u32 kFreeLast = 0x80047DE0u, kFreeType = 0x80047E30u, kFreeAll = 0x80047E80u, kObjFlags = 0x80047EFCu;
constexpr u32 kPlayerState = 0x80047FBCu, kTakeItem = 0x80048024u, kTriggerFlags = 0x8004808Cu;
constexpr u32 kBox = 0x800480C4u, kPalette = 0x8004818Cu, kFade = 0x8004820Cu, kRoomFlags = 0x80048314u;
constexpr u32 kAlloc = 0x8002202Cu, kKeyFree = 0x80023470u;
constexpr u32 kScript = 0x80120000u;
constexpr u32 kObjects = 0x800C3024u, kFreeCount = 0x800CF62Eu;

RunReport run(GuestHarness& h, u32 fn, const std::vector<u8>& insn, u32 advance, u32 result = 1) {
    put_bytes(h, kScript, insn);
    h.write_word(kScriptPtr, kScript);
    RunReport r = h.call(fn);
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], result);
    EXPECT_EQ(h.read_word(kScriptPtr), kScript + advance);
    EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    return r;
}

TEST(ObjectSpawnOpcodes, AnchorsArgumentsAndLastSpawn) {
    struct Case {
        u32 fn;
        u8 r;
        u32 anchor;
    };
    for (const Case c : {Case{kSpawn, 0, 0x800B8B18u}, Case{kSpawn, 1, 0x800C5144u}, Case{kSpawnKeep, 2, 0x800C52C4u},
                         Case{kSpawnKeep, 0x80, 0x80112000u + 32}, Case{kSpawn, 0xFF, 0x80113000u + 32}}) {
        GuestHarness h;
        prepare(h);
        h.write_word(kObjList, 0x80112000u);
        h.write_word(kObjList + 4 * 127, 0x80113000u);
        put8(h, 0x800C866Bu, 0x99);
        h.write_word(0x800CF874u, 0x12345678u);
        u32 block[3] = {};
        h.stub(kAlloc, [&](CPUState& cpu) {
            const u32 at = h.read_word(cpu.gpr[SP] + 16);
            for (u32 k = 0; k < 3; ++k) block[k] = h.read_word(at + 4 * k);
            cpu.gpr[V0] = 0xFFFFFFFFu;  // no slot
        });
        const RunReport r = run(h, c.fn, {0x60, 0x0B, 0x05, c.r, 0x18, 0xFC, 0xFF, 0xFF, 0x10, 0x00, 0xFF, 0xFF}, 12);
        ASSERT_EQ(r.calls.size(), 1u);
        const GuestCall& a = r.calls[0];
        EXPECT_EQ(a.args[0], 0x0Bu);
        EXPECT_EQ(a.args[1], 0x05u);
        EXPECT_EQ(a.args[2], 0xFFFFFFFFu);
        EXPECT_EQ(a.args[3], c.anchor) << int(c.r);
        EXPECT_EQ(a.stack_args[0], a.sp + 24);
        EXPECT_EQ(a.stack_args[1], 0u);
        EXPECT_EQ(block[0], static_cast<u32>(-1000));
        EXPECT_EQ(block[1], 0xFFFFFFFFu);
        EXPECT_EQ(block[2], 0x10u);
        const bool keep = c.fn == kSpawnKeep;
        EXPECT_EQ(byte(h, 0x800C866Bu), keep ? 0x0Bu : 0x99u);
        EXPECT_EQ(h.read_word(0x800CF874u), keep ? c.anchor : 0x12345678u);
    }
}

TEST(ObjectTableOpcodes, FreeingAndFlagWords) {
    GuestHarness h;
    prepare(h);
    h.stub(kKeyFree);
    put8(h, 0x800C866Bu, 0x0B);
    h.write_word(0x800CF874u, 0x800C5144u);
    RunReport r = run(h, kFreeLast, {0x61, 0xEE}, 2);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ((std::vector<u32>{r.calls[0].args[0], r.calls[0].args[1], r.calls[0].args[2], r.calls[0].args[3],
                                r.calls[0].stack_args[0]}),
              (std::vector<u32>{9, 0x0B, 0, 0, 0x800C5144u}));
    r = run(h, kFreeType, {0x62, 7, 3, 0xEE}, 4);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ((std::vector<u32>{r.calls[0].args[0], r.calls[0].args[1], r.calls[0].args[2], r.calls[0].args[3],
                                r.calls[0].stack_args[0]}),
              (std::vector<u32>{3, 7, 3, 0, 0}));

    // Free all: bytes +0 and +1 cleared, count exactly 64, the rest kept.
    for (u32 i = 0; i < 64; ++i) {
        put16(h, kObjects + 132 * i, 0x0101);
        put8(h, kObjects + 132 * i + 38, 0x20 + i);
    }
    put8(h, kFreeCount, 200);
    run(h, kFreeAll, {0x63, 0}, 2);
    EXPECT_EQ(byte(h, kFreeCount), 64u);
    for (u32 i = 0; i < 64; ++i) {
        EXPECT_EQ(half(h, kObjects + 132 * i), 0u) << i;
        EXPECT_EQ(byte(h, kObjects + 132 * i + 38), 0x20 + i);
    }

    // Flag words of live slots (status or byte +1 non-zero).
    put8(h, kObjects, 1);
    put8(h, kObjects + 132 * 5 + 1, 1);
    put8(h, kObjects + 132 * 63, 1);
    for (const u32 i : {0u, 5u, 63u, 7u}) put16(h, kObjects + 132 * i + 14, 0x00F0);
    struct Mode {
        u8 m;
        u16 v;
        u32 after;
    };
    for (const Mode m : {Mode{0, 0x0F0F, 0x0FFF}, Mode{1, 0x00FF, 0x0F00}, Mode{2, 0x0101, 0x0E01},
                         Mode{3, 0xFFFF, 0x0E01}, Mode{0xFF, 0xFFFF, 0x0E01}}) {
        run(h, kObjFlags, {0x64, m.m, u8(m.v), u8(m.v >> 8)}, 4);
        for (const u32 i : {0u, 5u, 63u}) EXPECT_EQ(half(h, kObjects + 132 * i + 14), m.after) << int(m.m) << " " << i;
        EXPECT_EQ(half(h, kObjects + 132 * 7 + 14), 0x00F0u);
    }
}

TEST(RoomDataOpcodes, CollisionBoxPaletteColumnAndFlags) {
    GuestHarness h;
    prepare(h);
    constexpr u32 kRoom = 0x80110000u, kColl = 0x80150000u;
    h.write_word(kRoomData, kRoom);
    h.write_word(kRoom + 76, kColl);
    h.write_word(kColl + 4 + 4 * 2, kColl + 24 + 12 * 4);  // list 2 from box 4
    const u32 box = kColl + 24 + 12 * 6;                      // list 2, K = 2
    put16(h, box + 10, 0x3A55);
    run(h, kBox, {0x70, 2, 2, 0x1F, 0x04, 0x01, 0x06, 0x01, 0x08, 0x01, 0x0A, 0x01}, 12);
    EXPECT_EQ(half(h, box + 10), 0x3F55u);
    EXPECT_EQ((std::vector<u32>{half(h, box), half(h, box + 2), half(h, box + 4), half(h, box + 6)}),
              (std::vector<u32>{0x108, 0x10A, 0x104, 0x106}));
    run(h, kBox, {0x70, 2, 2, 0x10, 0, 0, 0, 0, 0, 0, 0, 0}, 12);
    EXPECT_EQ(half(h, box + 10), 0x3055u);
    run(h, kBox, {0x70, 2, 2, 0, 1, 0, 1, 0, 1, 0, 1, 0}, 12);
    EXPECT_EQ(half(h, box + 10), 0x3055u);
    EXPECT_EQ(half(h, box), 1u);

    // Palette column: W from the first packet, into all 2N packets.
    constexpr u32 kRec = 0x80112000u, kModel = 0x80130000u, kPackets = 0x80140000u;
    h.write_word(kObjList + 4 * 3, kRec);
    h.write_word(kRec + 20, kModel);
    h.write_word(kModel + 20, 3);
    h.write_word(kRec + 24, kPackets);
    for (u32 k = 0; k < 7; ++k) put16(h, kPackets + 8 + 40 * k + 14, 0x1200 + k);
    put16(h, kPackets + 22, 0xABFF);
    run(h, kPalette, {0x71, 3, 0x45, 0xEE}, 4);
    for (u32 k = 0; k < 6; ++k) EXPECT_EQ(half(h, kPackets + 22 + 40 * k), 0xABC5u) << k;
    EXPECT_EQ(half(h, kPackets + 22 + 40 * 6), 0x1206u);

    // Flags byte in either list; S = 2 writes nothing.
    h.write_word(kObjList2 + 4 * 3, kRec + 164);
    run(h, kRoomFlags, {0x72, 0, 3, 0x41}, 4);
    run(h, kRoomFlags, {0x72, 1, 3, 0x42}, 4);
    run(h, kRoomFlags, {0x72, 2, 3, 0x43}, 4);
    EXPECT_EQ(byte(h, kRec), 0x41u);
    EXPECT_EQ(byte(h, kRec + 164), 0x42u);
}

TEST(PlayerItemTriggerFade, Opcodes) {
    GuestHarness h;
    prepare(h);
    // Player state 8, sub-state (254 + 2) mod 256.
    put16(h, kPlayer + 134, 0xFFFF);
    run(h, kPlayerState, {0x80, 254, 0x21, 0x05}, 4);
    EXPECT_EQ(byte(h, kPlayer + 132), 8u);
    EXPECT_EQ(half(h, kPlayer + 134), 0u);
    EXPECT_EQ(byte(h, kPlayer + 189), 0x21u);
    EXPECT_EQ(byte(h, kPlayer + 190), 5u);

    // Item take: found entry's id zeroed, then the compaction; 0 when none.
    constexpr u32 kList = 0x80150000u;
    h.write_word(0x800BAC20u, kList);
    put_bytes(h, kList, {3, 9, 4, 2, 4, 7});
    h.stub(0x8002CD00u, [](CPUState& c) { c.gpr[V0] = c.gpr[A0] == 4 ? 1u : 0xFFFFFFFFu; });
    h.stub(0x8002CA54u);
    RunReport r = run(h, kTakeItem, {0x81, 4}, 2);
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[1].target, 0x8002CA54u);
    EXPECT_EQ(byte(h, kList + 2), 0u);
    EXPECT_EQ(byte(h, kList + 3), 2u);
    r = run(h, kTakeItem, {0x81, 5}, 2, 0);
    EXPECT_EQ(r.calls.size(), 1u);

    // Trigger call with flag change, twice: 0x800 back, 0x400 set.
    h.write_word(0x80090FE0u, 0x80103000u);
    h.stub(0x80103000u);
    h.write_word(0x800C3000u, 0x800u);
    run(h, kTriggerFlags, {0x82, 0, 0, 0}, 4, 0);
    EXPECT_EQ(h.read_word(0x800C3000u), 0x400u);
    run(h, kTriggerFlags, {0x82, 0, 0, 0}, 4, 0);
    EXPECT_EQ(h.read_word(0x800C3000u), 0xC00u);

    // Palette fade modes.
    for (const u32 fn : {0x80015FD4u, 0x800160E0u, 0x80016148u}) h.stub(fn);
    struct Mode {
        u8 m;
        u32 target;
    };
    for (const Mode m : {Mode{0, 0x80015FD4u}, Mode{1, 0x800160E0u}, Mode{2, 0x80016148u}, Mode{3, 0}, Mode{0xFF, 0}}) {
        r = run(h, kFade, {0x83, m.m, 0x80, 0x10, 0x20, 0xFB, 0x01, 0x02}, 8);
        if (m.target == 0) {
            EXPECT_TRUE(r.calls.empty()) << int(m.m);
            continue;
        }
        ASSERT_EQ(r.calls.size(), 1u);
        const GuestCall& c = r.calls[0];
        EXPECT_EQ(c.target, m.target);
        if (m.m == 2) {
            EXPECT_EQ((std::vector<u32>{c.args[0], c.args[1], c.args[2]}), (std::vector<u32>{0, 0x10, 0x20}));
        } else {
            EXPECT_EQ((std::vector<u32>{c.args[0], c.args[1], c.args[2], c.args[3], c.stack_args[0], c.stack_args[1]}),
                      (std::vector<u32>{0xFB, 0x01, 0x02, 0x10, 0x20, 0}));
        }
    }
}

}  // namespace
}  // namespace groomtest
