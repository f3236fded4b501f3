// The room data set and block loader (file number rows, relocation of a
// room block, an empty block) and the room entry sequence with recording
// stand-ins for its callees (call order, room object carving, the entity
// model walk, the player type changes, the kept view, the extra data of
// stage 2 room 3). The block loader and the flag test run real.
#include <gmock/gmock.h>

#include <algorithm>
#include <vector>

#include "game_rent_fixture.h"

namespace grenttest {
namespace {

constexpr u32 kDataSet = 0x80044560u, kEntry = 0x800446E4u, kLoad = 0x80044DF8u;
constexpr u32 kFileRead = 0x8002ADB8u, kAmbient = 0x80068688u, kLightMode = 0x800685FCu;
constexpr u32 kWorkStart = 0x800CAB20u, kWorkBuffer = 0x800CAB1Cu, kRoomData = 0x800CAB10u;
constexpr u32 kFlag0 = 0x800C3000u, kFlag1 = 0x800C3004u;
constexpr u32 kStage = 0x800C8660u, kRoom = 0x800C8661u;
constexpr u32 kAltRooms = 0x80010678u, kVariant = 0x80091B24u, kBase = 0x800917A4u;
constexpr u32 kObjList = 0x800B88C8u, kObjList2 = 0x800B7F88u;
constexpr u32 kEntryScript = 0x800B8F6Cu, kFrameScript = 0x800BAAB4u, kEventTable = 0x800B8F74u;
constexpr u32 kPlayer = 0x800C5124u, kEntities = 0x800C52A4u, kCurrent = 0x800CAB14u;
constexpr u32 kB = 0x80105400u;

// A room block image: counts, ambient colour, the header offsets, view
// records, object definitions and an event table.
struct BlockImage {
    std::vector<u8> bytes = std::vector<u8>(0x400, 0);
    void w8(u32 off, u32 v) { bytes[off] = static_cast<u8>(v); }
    void w16(u32 off, u32 v) { w8(off, v); w8(off + 1, v >> 8); }
    void w32(u32 off, u32 v) { w16(off, v); w16(off + 2, v >> 16); }
};

BlockImage full_block() {
    BlockImage b;
    b.w8(1, 2);
    b.w8(2, 3);
    b.w8(3, 1);
    b.w16(6, 0x1234);
    b.w16(8, 0x5678);
    b.w16(10, 0x9ABC);
    b.w32(72, 0x300);
    b.w32(80, 0x200);
    b.w32(84, 0x220);
    b.w32(96, 0x280);
    b.w32(100, 0x290);
    b.w32(104, 0x2A0);
    b.w32(108, 0x2C0);
    b.w32(112, 0x2C4);
    b.w32(144, 0x380);
    b.w32(148, 0x10);
    b.w32(148 + 44, 0x20);
    b.w32(148 + 48, 0x24);
    const u32 defs[] = {0x10, 0, 0, 0x30, 0x40, 0x50};
    for (u32 i = 0; i < 6; ++i) b.w32(0x200 + 4 * i, defs[i]);
    b.w32(0x220, 0x60);
    b.w32(0x224, 0x70);
    b.w32(0x2A0, 0x8);
    b.w32(0x2A4, 0xC);
    return b;
}

struct Loader {
    GuestHarness h;
    BlockImage image;
    u32 file = 0;
    Loader() {
        prepare(h);
        h.write_word(kWorkBuffer, kB);
        std::vector<u8> alt(63, 255);
        alt[9 * 2 + 4] = 4;
        alt[9 * 2 + 5] = 255;
        alt[9 * 2 + 8] = 7;
        put_bytes(h, kAltRooms, alt);
        for (u32 set = 0; set < 14; ++set)
            for (u32 room = 0; room < 32; ++room) put16(h, kBase + set * 64 + room * 2, set * 100 + room);
        h.stub(kFileRead, [this](CPUState& c) {
            file = c.gpr[A0];
            put_bytes(h, c.gpr[A1], image.bytes);
        });
        h.stub(kAmbient);
        h.stub(kLightMode);
    }
    RunReport load() {
        const RunReport r = h.call(kLoad);
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
};

TEST(RoomBlockLoad, FileNumberRows) {
    struct Case {
        const char* what;
        u8 stage, room;
        bool alt, variant_bit;
        u8 variant;
        u32 file;
    };
    const Case cases[] = {
        {"listed room, alternate sets off", 2, 4, false, false, 0, 204 + 1},
        {"listed room, alternate sets on: set 9", 2, 4, true, false, 0, 904 + 1},
        {"second listed entry", 2, 7, true, true, 0, 907 + 2},
        {"unlisted room: set 2", 2, 5, true, false, 0, 205 + 1},
        {"variant byte nonzero: the base itself", 2, 6, false, true, 3, 206},
        {"set 5, bit 23 clear: base", 5, 1, false, false, 0, 501},
        {"set 5, bit 23 set: base + 1", 5, 1, false, true, 0, 502},
        {"set 0: base + 1", 0, 2, false, false, 0, 3},
        {"set 0, bit 23 set: base + 2", 0, 2, false, true, 0, 4},
        {"set 13 (stage 6, alternate)", 6, 0, true, false, 0, 1300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loader t;
        if (c.stage == 6) put8(t.h, kAltRooms + 9 * 6, 0);
        put8(t.h, kStage, c.stage);
        put8(t.h, kRoom, c.room);
        t.h.write_word(kFlag1, c.alt ? 0x00020000u : 0u);
        t.h.write_word(kFlag0, c.variant_bit ? 0x00800000u : 0u);
        const u32 set = c.stage + (c.file >= 700 ? 7u : 0u);
        put8(t.h, kVariant + set * 32 + c.room, c.variant);
        t.load();
        EXPECT_EQ(t.file, c.file);
        // The data set routine alone.
        const RunReport r = t.h.call(kDataSet);
        expect_returned(r);
        EXPECT_EQ(t.h.cpu().gpr[V0], set);
    }
}

TEST(RoomBlockLoad, RelocatesAndPublishes) {
    Loader t;
    t.image = full_block();
    for (u32 i = 0; i < 4; ++i) t.h.write_word(kObjList + 4 * i, 0xAAAA0000u + i);
    t.h.write_word(kObjList2, 0xBBBB0000u);
    t.h.write_word(kObjList2 + 4, 0xBBBB0001u);
    const RunReport r = t.load();
    EXPECT_EQ(t.h.read_word(kRoomData), kB);
    EXPECT_EQ(t.h.read_word(kWorkBuffer), kB);
    // Header words: offsets and zeros alike gain B.
    for (u32 off = 72; off <= 144; off += 4) {
        const u32 stored = t.image.bytes[off] | (t.image.bytes[off + 1] << 8) | (t.image.bytes[off + 2] << 16);
        EXPECT_EQ(t.h.read_word(kB + off), kB + stored) << off;
    }
    EXPECT_EQ(t.h.read_word(kB + 148), kB + 0x10);
    EXPECT_EQ(t.h.read_word(kB + 152), kB);
    EXPECT_EQ(t.h.read_word(kB + 192), kB + 0x20);
    EXPECT_EQ(t.h.read_word(kB + 196), kB + 0x24);
    const u32 defs[] = {kB + 0x10, 0, 0, kB + 0x30, kB + 0x40, kB + 0x50};
    for (u32 i = 0; i < 6; ++i) EXPECT_EQ(t.h.read_word(kB + 0x200 + 4 * i), defs[i]) << i;
    EXPECT_EQ(t.h.read_word(kB + 0x220), kB + 0x60);
    EXPECT_EQ(t.h.read_word(kB + 0x224), kB + 0x70);
    for (u32 i = 0; i < 3; ++i) EXPECT_EQ(t.h.read_word(kObjList + 4 * i), 0u);
    EXPECT_EQ(t.h.read_word(kObjList + 12), 0xAAAA0003u);
    EXPECT_EQ(t.h.read_word(kObjList2), 0u);
    EXPECT_EQ(t.h.read_word(kObjList2 + 4), 0xBBBB0001u);
    EXPECT_EQ(t.h.read_word(kEntryScript), kB + 0x280);
    EXPECT_EQ(t.h.read_word(kFrameScript), kB + 0x290);
    EXPECT_EQ(t.h.read_word(kEventTable), kB + 0x2A0);
    EXPECT_EQ(t.h.read_word(kB + 0x2A0), kB + 0x2A8);
    EXPECT_EQ(t.h.read_word(kB + 0x2A4), kB + 0x2AC);
    EXPECT_EQ(t.h.read_word(kB + 0x2A8), 0u);
    const auto amb = calls_to(r, kAmbient);
    ASSERT_EQ(amb.size(), 1u);
    EXPECT_EQ(amb[0].args[0], 0x1234u);
    EXPECT_EQ(amb[0].args[1], 0x5678u);
    EXPECT_EQ(amb[0].args[2], 0x9ABCu);
    ASSERT_EQ(calls_to(r, kLightMode).size(), 1u);
    EXPECT_EQ(calls_to(r, kLightMode)[0].args[0], 0u);
    const auto reads = calls_to(r, kFileRead);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].args[1], kB);
}

TEST(RoomBlockLoad, EmptyBlock) {
    Loader t;
    t.image.bytes[150] = 0x5A;  // inside where a view record would be
    t.h.write_word(kObjList, 0xAAAA0000u);
    t.load();
    for (u32 off = 72; off <= 144; off += 4) EXPECT_EQ(t.h.read_word(kB + off), kB) << off;
    EXPECT_EQ(t.h.read_word(kB + 148), 0x005A0000u);
    EXPECT_EQ(t.h.read_word(kObjList), 0xAAAA0000u);
    EXPECT_EQ(t.h.read_word(kEventTable), kB);
    EXPECT_EQ(t.h.read_word(kB), 0u);  // the table's first word stays 0
}

// ---------------------------------------------------------------- entry

constexpr u32 kFadeReset = 0x80015C30u, kVisited = 0x80033E7Cu, kTrigClear = 0x8005C0FCu;
constexpr u32 kScreenReset = 0x800490A0u, kItemGfx = 0x8002CC40u, kPlayerSetup = 0x8003B050u;
constexpr u32 kItemBank = 0x80051570u, kPlayerBank = 0x800517A4u, kBoxes = 0x8004F850u;
constexpr u32 kRoomBank = 0x800516B8u, kObjReset = 0x800219E8u, kInterpFn = 0x80048F78u;
constexpr u32 kEventPass = 0x80025D30u, kMusic = 0x80051CF0u, kModelLoad = 0x8002391Cu;
constexpr u32 kParts = 0x80030000u, kDrawPrep = 0x8002F778u, kPartData = 0x8002FCA4u;
constexpr u32 kParts2 = 0x800303C0u, kPalCapture = 0x80015C94u, kViewZones = 0x80017EA4u;
constexpr u32 kViewSeek = 0x80017F8Cu, kExtra = 0x8005307Cu;
constexpr u32 kRecords = kB + 0x380u;

u32 entity(u32 n) { return kEntities + 396u * n; }

struct Entry : Loader {
    std::vector<u32> spawn_types;  // 0 = inactive entry
    bool script_keeps_view = false;
    u32 script_flag0 = 0;
    u32 status_in_pass = 0;
    u32 models = 0;
    Entry() {
        image = full_block();
        image.w8(2, 2);
        image.w8(3, 1);
        h.write_word(kWorkStart, kB);
        h.write_word(kWorkBuffer, 0x80180000u);
        for (const u32 fn : {kFadeReset, kVisited, kTrigClear, kScreenReset, kItemGfx, kPlayerSetup, kItemBank,
                             kPlayerBank, kBoxes, kRoomBank, kObjReset, kMusic, kParts, kDrawPrep, kParts2,
                             kPalCapture, kViewZones, kViewSeek})
            h.stub(fn);
        h.stub(kInterpFn, [this](CPUState&) {
            put8(h, 0x800C3022u, static_cast<u32>(std::count_if(spawn_types.begin(), spawn_types.end(),
                                                                [](u32 t) { return t != 0; })));
            for (u32 i = 0; i < spawn_types.size(); ++i) {
                put8(h, entity(i), spawn_types[i] ? 1 : 0);
                put8(h, entity(i) + 1, spawn_types[i]);
            }
            h.write_word(kFlag0, h.read_word(kFlag0) | script_flag0);
            if (script_keeps_view) {
                h.write_word(kFlag0, h.read_word(kFlag0) | 0x00100000u);
                put8(h, 0x800C8662u, 3);
            }
        });
        h.stub(kEventPass, [this](CPUState&) { status_in_pass = half(h, 0x800CAB00u); });
        h.stub(kModelLoad, [this](CPUState& c) {
            const u32 e = c.gpr[A0], wbp = h.read_word(kWorkBuffer);
            h.write_word(e + 20, wbp + 0x40);
            h.write_word(e + 144, wbp);
            h.write_word(e + 148, wbp + 4);
            h.write_word(kWorkBuffer, wbp + 0x100);
            ++models;
        });
        h.stub(kPartData, [](CPUState& c) { c.gpr[V0] = c.gpr[A0] + 0x20; });
        h.stub(kExtra, [](CPUState& c) { c.gpr[V0] = 0x30; });
        put8(h, kStage, 1);
        put8(h, kRoom, 2);
        put8(h, kPlayer + 1, 0);
        put8(h, 0x800C8669u, 0);
        // The sample data the room objects are carved over.
        image.bytes.resize(0x380 + 164 * 3);
        std::fill(image.bytes.begin() + 0x380, image.bytes.end(), 0xFF);
    }
    RunReport enter() {
        const RunReport r = h.call(kEntry);
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
};

std::vector<u32> targets(const RunReport& r) {
    std::vector<u32> t;
    for (const GuestCall& c : r.calls) t.push_back(c.target);
    return t;
}

TEST(RoomEntry, CallOrderCarvingAndEntityModels) {
    Entry t;
    t.spawn_types = {5, 5, 0, 6};
    t.script_flag0 = 1;
    t.h.write_word(kFlag0, 0x0000000Fu | 0x00000001u);
    t.h.write_word(kFlag1, 0xF000000Fu);
    t.h.write_word(0x800C3008u, 0x1111u);
    t.h.write_word(0x800C300Cu, 0x2222u);
    for (u32 n = 0; n < 8; ++n) put8(t.h, 0x800CF68Cu + 52 * n + 2, 1);
    put16(t.h, kPlayer + 224, 0xFFFF);
    put8(t.h, kPlayer + 220, 0xFF);
    put16(t.h, 0x800CAB04u, 0x1234);
    put8(t.h, 0x800CAB06u, 9);
    t.h.write_word(0x800B7488u, 0xCAFEu);
    const RunReport r = t.enter();
    const std::vector<u32> want = {
        kFadeReset, kVisited, kTrigClear, kScreenReset, kFileRead, kAmbient,
        kLightMode, kBoxes, kRoomBank, kObjReset, kInterpFn, kEventPass, kMusic,
        kModelLoad, kParts, kDrawPrep, kPartData, kParts2,   // entity 0
        kParts, kDrawPrep, kPartData, kParts2,               // entity 1 shares the model
        kModelLoad, kParts, kDrawPrep, kPartData, kParts2,   // entity 3
        kPalCapture, kViewZones};
    EXPECT_EQ(targets(r), want);
    EXPECT_EQ(calls_to(r, kVisited)[0].args[0], 1u);
    EXPECT_EQ(calls_to(r, kVisited)[0].args[1], 2u);
    EXPECT_EQ(calls_to(r, kInterpFn)[0].args[0], kB + 0x280);
    EXPECT_EQ(calls_to(r, kModelLoad)[0].args[0], entity(0));
    EXPECT_EQ(calls_to(r, kModelLoad)[0].args[1], 9u);
    EXPECT_EQ(calls_to(r, kModelLoad)[1].args[0], entity(3));
    EXPECT_EQ(calls_to(r, kModelLoad)[1].args[1], 10u);
    for (const GuestCall& c : calls_to(r, kParts)) EXPECT_EQ(c.args[1], 124u);
    EXPECT_EQ(calls_to(r, kPalCapture)[0].args[0], 10u);
    EXPECT_EQ(calls_to(r, kViewZones)[0].args[0], 1u);
    // Per-room state.
    EXPECT_EQ(t.h.read_word(kFlag0), 0x00000001u);
    EXPECT_EQ(t.h.read_word(kFlag1), 0xF0000000u);
    EXPECT_EQ(t.h.read_word(0x800C3008u), 0u);
    EXPECT_EQ(t.h.read_word(0x800C300Cu), 0u);
    for (u32 n = 0; n < 8; ++n) EXPECT_EQ(byte(t.h, 0x800CF68Cu + 52 * n + 2), 0u);
    EXPECT_EQ(half(t.h, kPlayer + 224), 0u);
    EXPECT_EQ(byte(t.h, kPlayer + 220), 0xBFu);
    EXPECT_EQ(half(t.h, 0x800C8676u), 0xFFFFu);
    EXPECT_EQ(t.status_in_pass & 0x80u, 0x80u);
    EXPECT_EQ(half(t.h, 0x800CAB00u) & 0x80u, 0u);
    // Room objects carved at the block's sample data.
    EXPECT_EQ(t.h.read_word(kObjList), kRecords);
    EXPECT_EQ(t.h.read_word(kObjList + 4), kRecords + 164);
    EXPECT_EQ(t.h.read_word(kObjList2), kRecords + 328);
    for (u32 i = 0; i < 3; ++i) EXPECT_EQ(byte(t.h, kRecords + 164 * i), 0u);
    EXPECT_EQ(byte(t.h, kRecords + 1), 0xFFu);
    // Entity models: entity 1 shares entity 0's, its drawing object 12 below.
    const u32 m0 = kRecords + 492;
    EXPECT_EQ(t.h.read_word(entity(0) + 144), m0);
    EXPECT_EQ(t.h.read_word(entity(1) + 144), m0);
    EXPECT_EQ(t.h.read_word(entity(1) + 148), m0 + 4);
    EXPECT_EQ(t.h.read_word(entity(1) + 20), m0 + 0x40 - 12);
    EXPECT_EQ(t.h.read_word(entity(3) + 144), m0 + 0x140);
    EXPECT_EQ(t.h.read_word(kWorkBuffer), m0 + 0x260);
    EXPECT_EQ(t.h.read_word(kCurrent), entity(4));
    EXPECT_EQ(byte(t.h, 0x800CAB09u), 6u);
    EXPECT_EQ(t.models, 2u);
    // The view and slots.
    EXPECT_EQ(half(t.h, 0x800CAB04u), 0x0A06u);
    EXPECT_EQ(half(t.h, 0x800CAB06u), 0x0A06u);
    EXPECT_EQ(t.h.read_word(0x800CAB0Cu), kB + 0x300);
    EXPECT_EQ(byte(t.h, 0x800C8662u), 0u);
    EXPECT_EQ(t.h.read_word(kPlayer + 356), kB + 0x2C0);
    EXPECT_EQ(t.h.read_word(kPlayer + 360), kB + 0x2C4);
    EXPECT_EQ(t.h.read_word(0x800B7488u), 0xCAFEu);
    // The trigger list emptied.
    EXPECT_EQ(t.h.read_word(0x800B8AF0u), 0x800B8D78u);
}

TEST(RoomEntry, NoEntitiesNoObjectsKeptViewAndExtraData) {
    Entry t;
    t.image.w8(2, 0);
    t.image.w8(3, 0);
    t.script_keeps_view = true;
    put8(t.h, kStage, 2);
    put8(t.h, kRoom, 3);
    put8(t.h, 0x800B8D78u + 12 * 23, 4);
    const RunReport r = t.enter();
    EXPECT_TRUE(calls_to(r, kModelLoad).empty());
    EXPECT_TRUE(calls_to(r, kParts).empty());
    EXPECT_TRUE(calls_to(r, kViewZones).empty());
    EXPECT_EQ(calls_to(r, kViewSeek).size(), 1u);
    EXPECT_EQ(byte(t.h, 0x800C8662u), 3u);
    EXPECT_EQ(t.h.read_word(0x800B7488u), kRecords);
    EXPECT_EQ(t.h.read_word(kWorkBuffer), kRecords + 0x30);
    EXPECT_EQ(byte(t.h, 0x800B8D78u + 12 * 23), 0u);
    EXPECT_EQ(calls_to(r, kExtra).size(), 1u);
}

TEST(RoomEntry, PlayerTypeChanges) {
    struct Case {
        const char* what;
        u8 old, request;
        u32 flag1;
        bool flag111;
        bool full;        // the full set-up ran
        u32 type;         // +1 afterwards and the sound bank's argument
        u32 hit, max;     // +136 and +373 afterwards
        u32 flags220;
        u32 items;        // ItemList pointer
        u32 sel, kept;    // 0x800C8689 and 0x800C868A
        u32 flag1_after;
    };
    const Case cases[] = {
        {"same type: nothing", 1, 1, 0, false, false, 1, 50, 99, 0x21, 0x11111111u, 5, 6, 0},
        {"to type 3", 0, 3, 0, false, true, 3, 88, 88, 0, 0x800C8790u, 0, 5, 0},
        {"to type 3, 0x40000", 0, 3, 0x40000, false, true, 3, 140, 140, 0, 0x800C8790u, 0, 5, 0x40000},
        {"to type 3, both bits: 64", 0, 3, 0x60000, false, true, 3, 64, 64, 0, 0x800C8790u, 0, 5,
         0x60000},
        {"back from type 3", 3, 1, 0, false, true, 1, 0x77, 140, 0x44, 0x800C8784u, 6, 0, 0},
        {"back from type 3, 0x40000", 3, 2, 0x40000, false, true, 2, 0x77, 180, 0x44, 0x800C8784u, 6, 0,
         0x40000},
        {"between low types, 0x20000", 0, 2, 0x20000, false, true, 2, 0x77, 100, 0x44, 0x800C8784u, 6, 0,
         0x20000},
        {"reload, 0x20000 clear: bit set", 2, 0x0A, 0, false, true, 2, 50, 99, 0x21, 0x11111111u, 5, 6,
         0x04000000},
        {"reload, 0x20000 set, no flag: bit cleared", 2, 0x0A, 0x04020000, false, true, 2, 50, 99, 0x21,
         0x11111111u, 5, 6, 0x00020000},
        {"reload, 0x20000 set, flag 111: bit set", 2, 0x0A, 0x00020000, true, true, 2, 50, 99, 0x21,
         0x11111111u, 5, 6, 0x04020000},
        {"type 4 or more: type and bank only", 1, 5, 0, false, false, 5, 50, 99, 0x21, 0x11111111u, 5, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entry t;
        put8(t.h, kPlayer + 1, c.old);
        put8(t.h, 0x800C8669u, c.request);
        t.h.write_word(kFlag1, c.flag1);
        if (c.flag111) groomtest::set_flag(t.h, 0x800C8700u, 111);
        put16(t.h, kPlayer + 136, 50);
        put8(t.h, kPlayer + 373, 99);
        put8(t.h, kPlayer + 220, 0x21);
        t.h.write_word(0x800BAC20u, 0x11111111u);
        put8(t.h, 0x800C8689u, 5);
        put8(t.h, 0x800C868Au, 6);
        put16(t.h, 0x800AEDD0u, 0x77);
        put16(t.h, 0x800AEDD4u, 0x44);
        t.h.write_word(kPlayer + 132, 0x01020304u);
        const RunReport r = t.enter();
        EXPECT_EQ(calls_to(r, kPlayerSetup).size(), c.full ? 1u : 0u);
        EXPECT_EQ(calls_to(r, kItemGfx).size(), c.full ? 1u : 0u);
        EXPECT_EQ(t.h.read_word(kPlayer + 132), c.full ? 0u : 0x01020304u);
        const auto bank = calls_to(r, kPlayerBank);
        EXPECT_EQ(bank.size(), c.old == c.request ? 0u : 1u);
        if (!bank.empty()) {
            EXPECT_EQ(bank[0].args[0], c.type);
        }
        EXPECT_EQ(byte(t.h, kPlayer + 1), c.type);
        EXPECT_EQ(half(t.h, kPlayer + 136), c.hit);
        EXPECT_EQ(byte(t.h, kPlayer + 373), c.max);
        EXPECT_EQ(byte(t.h, kPlayer + 220), c.flags220);
        EXPECT_EQ(t.h.read_word(0x800BAC20u), c.items);
        EXPECT_EQ(byte(t.h, 0x800C8689u), c.sel);
        EXPECT_EQ(byte(t.h, 0x800C868Au), c.kept);
        EXPECT_EQ(t.h.read_word(kFlag1), c.flag1_after);
        if (c.request == 3 && c.old == 0) {
            EXPECT_EQ(half(t.h, 0x800AEDD0u), 50u);
            EXPECT_EQ(half(t.h, 0x800AEDD4u), 0x21u);
        }
    }
}

}  // namespace
}  // namespace grenttest
