// The set-up opcodes with their callees as recording stand-ins: the
// first-list object set-up over a run of set-ups (image and model reuse,
// palette fades, parents, COUNT wrap), the second-list object with its
// trigger and effect object, and the entity spawn.
#include <gmock/gmock.h>

#include <vector>

#include "game_room_fixture.h"

namespace groomtest {
namespace {

constexpr u32 kSetup2 = 0x800464D4u, kSpawn = 0x800469CCu, kSetup1 = 0x80046D4Cu;
constexpr u32 kUpload = 0x8005A7C4u, kRetarget = 0x8005A5F8u, kModelSetup = 0x8005A744u;
constexpr u32 kCoordInit = 0x80067AC0u, kAlloc = 0x8002202Cu, kFade = 0x80015D7Cu;
constexpr u32 kCarry = 0x80025B6Cu;
constexpr u32 kTexSlot = 0x800CAB04u, kPalRow = 0x800CAB05u;
constexpr u32 kCount1 = 0x800B899Cu, kLast1 = 0x800B8924u, kCount2 = 0x800B8BF1u, kLast2 = 0x800B8920u;
constexpr u32 kTriggers = 0x800B8D78u, kTriggerEnd = 0x800B8AF0u;
constexpr u32 kObjFlags = 0x800C86DCu, kEntFlags = 0x800C86BCu;

constexpr u32 kRoom = 0x80110000u, kTable1 = 0x80110100u, kTable2 = 0x80110300u;
constexpr u32 kRecs1 = 0x80112000u, kRecs2 = 0x80118000u;
constexpr u32 kScript = 0x80120000u;
constexpr u32 kModelA = 0x80130000u, kModelB = 0x80131000u, kImageA = 0x80140000u, kImageB = 0x80141000u;

u32 rec1(u32 i) { return kRecs1 + 164u * i; }
u32 rec2(u32 i) { return kRecs2 + 164u * i; }

struct Room {
    GuestHarness h;
    RunReport last;
    u32 pos_block[4] = {};

    Room() {
        prepare(h);
        h.write_word(kRoom + 80, kTable1);
        h.write_word(kRoom + 84, kTable2);
        h.write_word(kRoomData, kRoom);
        // 32 objects per list: the first list's pointers end before the
        // set-up bookkeeping that follows them in memory.
        for (u32 i = 0; i < 32; ++i) {
            h.write_word(kObjList + 4 * i, rec1(i));
            h.write_word(kObjList2 + 4 * i, rec2(i));
        }
        h.write_word(kTriggerEnd, kTriggers);
        // The upload advances both slot bytes; the flag test behaves as
        // the real one and is recorded.
        h.stub(kUpload, [this](CPUState&) {
            put8(h, kTexSlot, byte(h, kTexSlot) + 2);
            put8(h, kPalRow, byte(h, kPalRow) + 1);
        });
        h.stub(kFlagTest, [this](CPUState& c) {
            const u32 n = c.gpr[A1];
            c.gpr[V0] = h.read_word(c.gpr[A0] + 4u * (n >> 5)) & (0x80000000u >> (n & 31u));
        });
        h.stub(kAlloc, [this](CPUState& c) {
            for (u32 k = 0; k < 4; ++k) pos_block[k] = h.read_word(0x1F8003D0u + 4 * k);
            c.gpr[V0] = 0x1234ABCDu;
        });
        for (const u32 fn : {kRetarget, kModelSetup, kCoordInit, kFade}) h.stub(fn);
        put8(h, kTexSlot, 4);
        put8(h, kPalRow, 10);
    }
    void entry(u32 table, u32 i, u32 model, u32 image) {
        h.write_word(table + 8 * i, model);
        h.write_word(table + 8 * i + 4, image);
    }
    void run(u32 fn, const std::vector<u8>& insn) {
        put_bytes(h, kScript, insn);
        h.write_word(kScriptPtr, kScript);
        last = h.call(fn);
        expect_returned(last);
        EXPECT_EQ(h.cpu().gpr[V0], 1u);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        EXPECT_EQ(h.read_word(kScriptPtr), kScript + insn.size());
    }
    std::vector<u32> targets() const {
        std::vector<u32> t;
        for (const GuestCall& c : last.calls)
            if (c.target != kFlagTest) t.push_back(c.target);
        return t;
    }
    GuestCall call(u32 target) const {
        const auto c = calls_to(last, target);
        EXPECT_EQ(c.size(), 1u) << std::hex << target;
        return c.empty() ? GuestCall{} : c[0];
    }
};

// The 28-byte first-list instruction.
std::vector<u8> insn1(u8 b1, u8 flags, u8 q, u16 x, u16 y, u16 z, u16 facing) {
    std::vector<u8> v = {0x2A, b1, flags, q, u8(x), u8(x >> 8), u8(y), u8(y >> 8), u8(z), u8(z >> 8), u8(facing),
                         u8(facing >> 8)};
    for (u32 k = 0; k < 8; ++k) {
        v.push_back(static_cast<u8>(0x10 + k));
        v.push_back(static_cast<u8>(0xA0 + k));
    }
    return v;
}

TEST(RoomObjectSetup, RunOfSetUpsReusesImageAndModel) {
    Room t;
    t.entry(kTable1, 5, kModelA, kImageA);
    t.entry(kTable1, 6, kModelA, kImageA);
    t.entry(kTable1, 7, kModelB, kImageA);
    t.entry(kTable1, 8, 0, kImageB);
    t.entry(kTable1, 9, kModelA, 0);
    t.h.write_word(kLast1, kTable1 + 8 * 6);  // LAST equal, COUNT 0: ignored
    t.h.write_word(rec1(8) + 20, 0x5555u);
    t.h.write_word(rec1(8) + 100, 0x6666u);

    // 1. First set-up: upload, re-target, palette fade 0x85, model, parent none.
    t.run(kSetup1, insn1(0xC5, 0x11, 255, 0xFFFF, 0x0020, 0x7FFF, 0x0400));
    EXPECT_EQ(t.targets(), (std::vector<u32>{kUpload, kRetarget, kFade, kModelSetup, kCoordInit}));
    EXPECT_EQ(t.call(kUpload).args[0], kImageA);
    EXPECT_EQ(t.call(kRetarget).args[0], 2u);
    EXPECT_EQ(t.call(kRetarget).args[1], kModelA);
    EXPECT_EQ(t.call(kRetarget).args[2], 4u);
    EXPECT_EQ(t.call(kRetarget).args[3], 10u);
    EXPECT_EQ(t.call(kFade).args[0], 10u);
    EXPECT_EQ(t.call(kFade).args[1], 0x85u);
    EXPECT_EQ(t.call(kModelSetup).args[0], kModelA);
    EXPECT_EQ(t.call(kModelSetup).args[1], rec1(5) + 12);
    EXPECT_EQ(t.call(kModelSetup).args[2], rec1(5) + 28);
    EXPECT_EQ(t.call(kCoordInit).args[0], 0u);
    EXPECT_EQ(t.call(kCoordInit).args[1], rec1(5) + 28);
    const u32 r = rec1(5);
    EXPECT_EQ(byte(t.h, r), 0x11u);
    EXPECT_EQ(byte(t.h, r + 1), 0x45u);
    EXPECT_EQ(t.h.read_word(r + 4), r + 136);
    EXPECT_EQ(t.h.read_word(r + 12), 0x40000040u);
    EXPECT_EQ(t.h.read_word(r + 100), 0u);
    EXPECT_EQ(t.h.read_word(r + 52), 0xFFFFFFFFu);
    EXPECT_EQ(half(t.h, r + 108), 0xFFFFu);
    EXPECT_EQ(t.h.read_word(r + 56), 0x20u);
    EXPECT_EQ(t.h.read_word(r + 60), 0x7FFFu);
    EXPECT_EQ(half(t.h, r + 112), 0x7FFFu);
    EXPECT_EQ(half(t.h, r + 116), 0x0400u);
    EXPECT_EQ(half(t.h, r + 126), 0x0400u);
    EXPECT_EQ(half(t.h, r + 136), 0x8000u);
    const u32 col[][2] = {{148, 0xA010}, {152, 0xA111}, {156, 0xA212}, {160, 0xA313}, {146, 0xA414},
                          {140, 0xA515}, {144, 0xA515}, {138, 0xA616}, {142, 0xA717}};
    for (const auto& c : col) EXPECT_EQ(half(t.h, r + c[0]), c[1]) << c[0];
    EXPECT_EQ(half(t.h, r + 150), 0u);
    EXPECT_EQ(byte(t.h, kCount1), 1u);
    EXPECT_EQ(t.h.read_word(kLast1), kTable1 + 40);
    EXPECT_EQ(byte(t.h, 0x800AEDE4u), 4u);
    EXPECT_EQ(byte(t.h, 0x800AEDE8u), 10u);

    // 2. Same model and image: model and parent only, no fade.
    t.run(kSetup1, insn1(0x86, 0x01, 254, 1, 2, 3, 0));
    EXPECT_EQ(t.targets(), (std::vector<u32>{kModelSetup, kCoordInit}));
    EXPECT_EQ(t.call(kCoordInit).args[0], 0x800C5140u);
    EXPECT_EQ(t.h.read_word(rec1(6) + 12), 0x40000000u);

    // 3. Same image, new model: re-targeted to the slots saved at step 1;
    // parent EntityArray entry 5.
    t.run(kSetup1, insn1(0x07, 0x01, 0x85, 1, 2, 3, 0));
    EXPECT_EQ(t.targets(), (std::vector<u32>{kRetarget, kModelSetup, kCoordInit}));
    EXPECT_EQ(t.call(kRetarget).args[2], 4u);
    EXPECT_EQ(t.call(kRetarget).args[3], 10u);
    EXPECT_EQ(t.call(kCoordInit).args[0], 0x800C52C0u + 396u * 5);
    EXPECT_EQ(t.h.read_word(rec1(7) + 100), 0x800C52C0u + 396u * 5);

    // 4. No model: no call, R+20 = 0, coordinate record untouched.
    t.run(kSetup1, insn1(0x88, 0x01, 5, 1, 2, 3, 0));
    EXPECT_TRUE(t.targets().empty());
    EXPECT_EQ(t.h.read_word(rec1(8) + 20), 0u);
    EXPECT_EQ(t.h.read_word(rec1(8) + 100), 0x6666u);
    EXPECT_EQ(t.h.read_word(rec1(8) + 12), 0x40000000u);
    EXPECT_EQ(byte(t.h, kCount1), 4u);
    EXPECT_EQ(t.h.read_word(kLast1), kTable1 + 64);

    // 5. No image, model: re-targeted to the last upload's slots; parent
    // RoomObjectList entry 5.
    t.run(kSetup1, insn1(0x09, 0x01, 5, 1, 2, 3, 0));
    EXPECT_EQ(t.targets(), (std::vector<u32>{kRetarget, kModelSetup, kCoordInit}));
    EXPECT_EQ(t.call(kRetarget).args[2], 4u);
    EXPECT_EQ(t.call(kCoordInit).args[0], rec1(5) + 28);

    // 6. COUNT 255 with LAST equal: the set-up wraps COUNT to 0 and the
    // next one uploads again.
    put8(t.h, kCount1, 255);
    t.h.write_word(kLast1, kTable1 + 40);
    t.run(kSetup1, insn1(0x06, 0x01, 255, 1, 2, 3, 0));
    EXPECT_EQ(t.targets(), (std::vector<u32>{kModelSetup, kCoordInit}));
    EXPECT_EQ(byte(t.h, kCount1), 0u);
    t.run(kSetup1, insn1(0x06, 0x01, 255, 1, 2, 3, 0));
    EXPECT_EQ(t.targets(), (std::vector<u32>{kUpload, kRetarget, kModelSetup, kCoordInit}));
    EXPECT_EQ(t.call(kRetarget).args[2], 6u);  // the slots had advanced
}

// The 26-byte second-list instruction.
std::vector<u8> insn2(u8 b1, u8 k, u8 i, u8 q, u16 x, u16 y, u16 z, u8 bit, u16 a) {
    return {0x2B, b1, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, k, 0x99, i, q,
            u8(x), u8(x >> 8), u8(y), u8(y >> 8), u8(z), u8(z >> 8), 0x00, 0x08, bit, 0x5C, u8(a), u8(a >> 8)};
}

TEST(RoomObjectTriggerSetup, TriggerEffectObjectAndRecord) {
    Room t;
    t.entry(kTable2, 3, kModelA, kImageA);
    set_flag(t.h, kObjFlags, 40);

    t.run(kSetup2, insn2(0x85, 77, 3, 255, 0xFFFF, 0x0010, 0x0030, 40, 0x8345));
    const u32 tr = kTriggers + 12 * 5, r = rec2(3);
    EXPECT_EQ(byte(t.h, tr), 4u);
    EXPECT_EQ(byte(t.h, tr + 1), 0x5Cu);
    EXPECT_EQ(half(t.h, tr + 2), 1u);
    EXPECT_EQ(half(t.h, tr + 4), 3u);
    EXPECT_EQ(half(t.h, tr + 6), 40u);
    EXPECT_EQ(t.h.read_word(tr + 8), kScript + 2);
    EXPECT_EQ(t.h.read_word(kTriggerEnd), tr);
    EXPECT_EQ(half(t.h, kScript + 24), 1u);  // the script itself rewritten
    EXPECT_EQ(calls_to(t.last, kFlagTest).size(), 3u);
    EXPECT_EQ(t.targets(), (std::vector<u32>{kUpload, kRetarget, kModelSetup, kCoordInit, kAlloc}));
    EXPECT_EQ(t.call(kRetarget).args[2], 4u);
    EXPECT_EQ(t.call(kCoordInit).args[0], 0u);
    const GuestCall alloc = t.call(kAlloc);
    EXPECT_EQ(alloc.args[0], 11u);
    EXPECT_EQ(alloc.args[1], 27u);
    EXPECT_EQ(alloc.args[2], 0u);
    EXPECT_EQ(alloc.args[3], r + 32);
    EXPECT_EQ(alloc.stack_args[0], 0x1F8003D0u);
    EXPECT_EQ(alloc.stack_args[1], 0u);
    EXPECT_EQ(t.pos_block[0], 0u);
    EXPECT_EQ(t.pos_block[1], static_cast<u32>(-128));
    EXPECT_EQ(t.pos_block[2], 0u);
    EXPECT_EQ(half(t.h, r + 134), 0xABCDu);
    EXPECT_EQ(byte(t.h, r), 1u);
    EXPECT_EQ(byte(t.h, r + 1), 0u);
    EXPECT_EQ(t.h.read_word(r + 12), 0x40000040u);
    EXPECT_EQ(t.h.read_word(r + 52), 0xFFFFFFFFu);
    EXPECT_EQ(t.h.read_word(r + 56), 0x10u);
    EXPECT_EQ(half(t.h, r + 116), 0x0800u);
    EXPECT_EQ(byte(t.h, kCount2), 1u);
    EXPECT_EQ(t.h.read_word(kLast2), kTable2 + 24);

    // The same bytes again: no effect object, TR+2 still 1; same entry:
    // no upload or re-target. The trigger list end stays where it is.
    t.h.write_word(kTriggerEnd, kTriggers + 12 * 20);
    t.h.write_word(kScriptPtr, kScript);
    t.last = t.h.call(kSetup2);
    expect_returned(t.last);
    EXPECT_EQ(t.targets(), (std::vector<u32>{kModelSetup, kCoordInit}));
    EXPECT_EQ(half(t.h, tr + 2), 1u);
    EXPECT_EQ(half(t.h, r + 134), 0u);
    EXPECT_EQ(byte(t.h, r + 1), 1u);
    EXPECT_EQ(t.h.read_word(kTriggerEnd), kTriggers + 12 * 20);
}

TEST(RoomObjectTriggerSetup, KindsParentsAndClearBit) {
    struct Case {
        u8 k, q;
        bool bit;
        u32 kind, anchor, parent;
    };
    const u32 r = rec2(2);
    for (const Case c : {Case{77, 254, true, 4, 0x800C5144u, 0x800C5140u}, Case{78, 5, true, 15, rec1(5) + 32, rec1(5) + 28},
                         Case{83, 255, true, 15, r + 32, 0}, Case{84, 255, true, 13, r + 32, 0},
                         Case{255, 255, true, 13, r + 32, 0}, Case{84, 254, false, 0, 0, 0x800C5140u}}) {
        Room t;
        t.entry(kTable2, 2, kModelB, kImageB);
        if (c.bit) set_flag(t.h, kObjFlags, 7);
        t.run(kSetup2, insn2(0x02, c.k, 2, c.q, 0x0100, 0xFFF0, 0x0300, 7, 0x8A70));
        EXPECT_EQ(byte(t.h, kTriggers + 24), c.kind) << int(c.k);
        EXPECT_EQ(byte(t.h, r), c.bit ? 1u : 0u);
        EXPECT_EQ(t.h.read_word(r + 100), c.parent);
        EXPECT_EQ(t.h.read_word(r + 12), 0x40000000u);
        if (c.bit) {
            const GuestCall alloc = t.call(kAlloc);
            EXPECT_EQ(alloc.args[1], 20u);  // 0xA00 and up
            EXPECT_EQ(alloc.args[3], c.anchor);
            const u32 pos[3] = {c.q == 255 ? 0u : 0x100u, c.q == 255 ? 0u - 0xE0u : 0xFFFFFF10u, c.q == 255 ? 0u : 0x300u};
            for (u32 k = 0; k < 3; ++k) EXPECT_EQ(t.pos_block[k], pos[k]) << k;
        } else {
            EXPECT_TRUE(calls_to(t.last, kAlloc).empty());
            EXPECT_EQ(half(t.h, r + 134), 0u);
        }
    }
    // No model: only the flag tests and the allocator; anchor R + 32 even
    // for the player parent, R+20 = 0, R+100 left.
    Room t;
    t.entry(kTable2, 2, 0, kImageB);
    set_flag(t.h, kObjFlags, 7);
    t.h.write_word(r + 100, 0x7777u);
    t.run(kSetup2, insn2(0x02, 1, 2, 254, 0, 0, 0, 7, 0x8000));
    EXPECT_EQ(t.targets(), std::vector<u32>{kAlloc});
    EXPECT_EQ(calls_to(t.last, kFlagTest).size(), 3u);
    EXPECT_EQ(t.call(kAlloc).args[3], r + 32);
    EXPECT_EQ(t.call(kAlloc).args[1], 3u);
    EXPECT_EQ(t.h.read_word(r + 20), 0u);
    EXPECT_EQ(t.h.read_word(r + 100), 0x7777u);
}

// The 22-byte spawn instruction.
std::vector<u8> spawn(u8 type, u8 f, u8 norestore, u8 units, u16 x, u16 y, u16 z, u8 b18, u8 b21) {
    return {0x2C, type, 0x62, f, norestore, units, 0x11, 0x01, 0x22, 0x02, 0x33, 0x03,
            u8(x), u8(x >> 8), u8(y), u8(y >> 8), u8(z), u8(z >> 8), b18, 0x44, 0x55, b21};
}

TEST(EntitySpawn, FlagRestoreFillAndCompletion) {
    constexpr u32 kPool = 0x800B89A0u, kCount = 0x800C3022u;
    struct Case {
        const char* what;
        u8 f, norestore, b18, b21;
        bool flag_set;
        int restore;  // -1: no restore tried; 0: none; 1: active; 2: inactive
        u8 units;
        u32 b353;
        bool placed, filled, completed;
    };
    const Case cases[] = {
        {"F 255, restore tried, none", 255, 0, 0x25, 0x0F, false, 0, 3, 0xF5, true, true, true},
        {"bit F set: nothing placed", 9, 1, 0x03, 0x0F, true, -1, 3, 0, false, false, false},
        {"byte 4 set: no restore, bit 7", 9, 1, 0x03, 0x0F, false, -1, 0, 0xF3, true, true, true},
        {"restored active", 255, 0, 0x04, 0x01, false, 1, 2, 0x14, true, false, true},
        {"restored inactive", 255, 0, 0x04, 0x01, false, 2, 2, 0x14, true, false, false},
    };
    for (const Case& c : cases) {
        Room t;
        if (c.flag_set) set_flag(t.h, kEntFlags, c.f);
        const u32 n = c.b18 & 15u, e = kEntities + kActorSize * n;
        t.h.write_word(0x800910C4u, 0xCAFE0000u);
        t.h.write_word(kPool, 0x80150000u);
        put8(t.h, kCount, 3);
        t.h.write_word(0x800CAB14u, 0x12345678u);
        t.h.write_word(e + 132, 0xFFFFFFFFu);
        t.h.stub(kCarry, [&](CPUState& cpu) {
            EXPECT_EQ(t.h.read_word(0x800CAB14u), e);
            if (c.restore == 1 || c.restore == 2) {
                put8(t.h, e, c.restore == 1 ? 1 : 0);
                t.h.write_word(e + 52, 0x4444u);
            }
            cpu.gpr[V0] = c.restore > 0 ? 1u : 0u;
        });
        t.run(kSpawn, spawn(0x07, c.f, c.norestore, c.units, 0xFFFF, 0xFFFF, 0x8000, c.b18, c.b21));
        EXPECT_EQ(calls_to(t.last, kFlagTest).size(), c.f == 255 ? 0u : 1u) << c.what;
        const auto carry = calls_to(t.last, kCarry);
        EXPECT_EQ(carry.size(), c.restore >= 0 ? 1u : 0u) << c.what;
        if (!carry.empty()) {
            EXPECT_EQ(carry[0].args[0], c.b18);
        }
        if (!c.placed) {
            EXPECT_EQ(t.h.read_word(0x800CAB14u), 0x12345678u);
            EXPECT_EQ(byte(t.h, e + 353), 0u);
            EXPECT_EQ(byte(t.h, kCount), 3u);
            continue;
        }
        EXPECT_EQ(t.h.read_word(0x800CAB14u), e) << c.what;
        EXPECT_EQ(t.h.read_word(e + 56), 0xFFFFFFFFu);
        EXPECT_EQ(byte(t.h, e + 353), c.b353) << c.what;
        EXPECT_EQ(t.h.read_word(e + 52), c.filled ? 0xFFFFu : (c.restore > 0 ? 0x4444u : 0u)) << c.what;
        EXPECT_EQ(byte(t.h, e + 191), c.filled ? 1u : 0u) << c.what;
        if (c.filled) {
            EXPECT_EQ(byte(t.h, e), 1u);
            EXPECT_EQ(byte(t.h, e + 2), 0x62u);
            EXPECT_EQ(t.h.read_word(e + 60), 0x8000u);
            EXPECT_EQ(half(t.h, e + 108), 0xFFFFu);
            EXPECT_EQ(half(t.h, e + 110), 0xFFFFu);
            EXPECT_EQ(half(t.h, e + 116), 0x0222u);
            EXPECT_EQ(byte(t.h, e + 189), 0x44u);
            EXPECT_EQ(byte(t.h, e + 190), 0x55u);
        }
        if (c.completed) {
            EXPECT_EQ(t.h.read_word(e + 132), 0u) << c.what;
            EXPECT_EQ(byte(t.h, e + 1), 0x07u);
            EXPECT_EQ(byte(t.h, e + 355), c.f);
            EXPECT_EQ(half(t.h, e + 114), 0x0111u);
            EXPECT_EQ(half(t.h, e + 118), 0x0333u);
            EXPECT_EQ(t.h.read_word(e + 4), 0xCAFE0000u);
            EXPECT_EQ(t.h.read_word(e + 8), 0x80150000u);
            EXPECT_EQ(byte(t.h, kCount), 4u);
            EXPECT_EQ(t.h.read_word(kPool), 0x80150000u + 6u * c.units);
        } else {
            EXPECT_EQ(t.h.read_word(e + 132), 0xFFFFFFFFu) << c.what;
            EXPECT_EQ(byte(t.h, kCount), 3u);
            EXPECT_EQ(t.h.read_word(kPool), 0x80150000u);
        }
    }
}

}  // namespace
}  // namespace groomtest
