// The flag switch and trigger call, and the entity and player record
// opcodes through the game's sub-operation tables.
#include <gmock/gmock.h>

#include <algorithm>
#include <vector>

#include "game_room_fixture.h"

namespace groomtest {
namespace {

constexpr u32 kFlagSwitch = 0x800475F0u, kTriggerCall = 0x80047664u;
constexpr u32 kEntityOp = 0x800476D0u, kPlayerOp = 0x800478D0u;
constexpr u32 kScript = 0x80120000u;
constexpr u32 kFlagWord0 = 0x800C3000u;

u32 run(GuestHarness& h, u32 fn, const std::vector<u8>& insn, u32 advance) {
    put_bytes(h, kScript, insn);
    h.write_word(kScriptPtr, kScript);
    const RunReport r = h.call(fn);
    expect_returned(r);
    EXPECT_EQ(h.read_word(kScriptPtr), kScript + advance);
    EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    return h.cpu().gpr[V0];
}

TEST(FlagSwitchAndTriggerCall, BitAndHandler) {
    GuestHarness h;
    prepare(h);
    h.write_word(kFlagWord0, 0x12345678u & ~0x100000u);
    for (const u8 v : {u8{1}, u8{0x80}, u8{1}}) {
        EXPECT_EQ(run(h, kFlagSwitch, {0x50, v}, 2), 1u);
        EXPECT_EQ(h.read_word(kFlagWord0), 0x12345678u | 0x100000u);
    }
    for (int k = 0; k < 2; ++k) {
        run(h, kFlagSwitch, {0x50, 0}, 2);
        EXPECT_EQ(h.read_word(kFlagWord0), 0x12345678u & ~0x100000u);
    }

    h.write_word(0x80090FE0u + 4 * 6, 0x80103000u);
    h.stub(0x80103000u, [&](CPUState& c) {
        EXPECT_EQ(h.read_word(kScriptPtr), kScript + 4);
        c.gpr[V0] = 0;
    });
    put_bytes(h, kScript, {0x51, 3, 6, 0xEE});
    h.write_word(kScriptPtr, kScript);
    const RunReport r = h.call(kTriggerCall);
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].args[0], 0x800B8D78u + 36);
}

constexpr u32 kEntityTargets[10] = {0x80047738u, 0x8004774Cu, 0x80047784u, 0x8004779Cu, 0x80047818u,
                                    0x8004782Cu, 0x80047844u, 0x8004786Cu, 0x800478A8u, 0x800478C8u};

struct Entity {
    GuestHarness h;
    static constexpr u32 kE = 0x800C52A4u + 3 * 396u, kParts = 0x80160000u;
    Entity() {
        prepare(h);
        // Table word k names target 9 - k (the order is the game's data).
        for (u32 k = 0; k < 10; ++k) h.write_word(0x80010778u + 4 * k, kEntityTargets[9 - k]);
        h.write_word(0x80010778u + 40, kEntityTargets[0]);
        h.write_word(kE + 152, kParts);
        for (u32 i = 0; i < 20; ++i) put8(h, kParts + 124 * i, 0x40 + i);
    }
    // Instruction with sub-operation table index s.
    u32 op(u8 s, std::vector<u8> operands, u32 advance) {
        std::vector<u8> insn = {0x52, 0xEE, 3, s};
        insn.insert(insn.end(), operands.begin(), operands.end());
        return run(h, kEntityOp, insn, advance);
    }
};

TEST(EntityRecordOpcode, SubOperations) {
    Entity t;
    const u32 e = Entity::kE;
    EXPECT_EQ(t.op(10, {0x5A, 0x99}, 6), 1u);  // +2 = operand
    EXPECT_EQ(byte(t.h, e + 2), 0x5Au);
    t.op(8, {0xFF, 0xFF, 0x07, 0x99}, 8);  // state 2, +136, +138
    EXPECT_EQ(t.h.read_word(e + 132), 2u);
    EXPECT_EQ(half(t.h, e + 136), 0xFFFFu);
    EXPECT_EQ(byte(t.h, e + 138), 7u);
    t.op(7, {0x33, 0}, 6);  // +135 = 0, +134 = operand
    EXPECT_EQ(t.h.read_word(e + 132), 0x00330002u);
    t.op(5, {0x34, 0x12}, 6);  // facing
    EXPECT_EQ(half(t.h, e + 116), 0x1234u);
    put8(t.h, e + 140, 9);
    t.op(4, {}, 4);
    EXPECT_EQ(byte(t.h, e + 140), 0u);
    t.op(3, {}, 4);  // state 9
    EXPECT_EQ(t.h.read_word(e + 132), 9u);
    t.op(1, {0x21, 0}, 6);
    EXPECT_EQ(byte(t.h, e + 135), 0x21u);
    // Flags by mode: 0 set, 1 OR, 2 XOR twice, 3 and -1 nothing.
    struct Mode {
        u8 v, m;
        u32 after;
    };
    put8(t.h, e, 0x0F);
    for (const Mode m : {Mode{0x30, 1, 0x3F}, Mode{0x05, 2, 0x3A}, Mode{0x05, 2, 0x3F}, Mode{0xFF, 3, 0x3F},
                         Mode{0xFF, 0xFF, 0x3F}, Mode{0, 0, 0}}) {
        t.op(6, {m.v, m.m}, 6);
        EXPECT_EQ(byte(t.h, e), m.after) << int(m.m);
    }
    // S = 11, negative S and the common exit: unmoved.
    EXPECT_EQ(t.op(11, {}, 0), 1u);
    EXPECT_EQ(t.op(0xFF, {}, 0), 1u);
    EXPECT_EQ(t.op(0, {}, 0), 1u);
}

TEST(EntityRecordOpcode, PartToggles) {
    struct Case {
        u16 mask;
        std::vector<u32> changed;
    };
    for (const Case& c : {Case{0, {}}, Case{0x8001, {0, 15}}, Case{0x0006, {1, 2}}}) {
        Entity t;
        t.op(2, {u8(c.mask), u8(c.mask >> 8)}, 6);
        for (u32 i = 0; i < 20; ++i) {
            const bool ch = std::find(c.changed.begin(), c.changed.end(), i) != c.changed.end();
            EXPECT_EQ(byte(t.h, Entity::kParts + 124 * i), (0x40 + i) ^ (ch ? 1u : 0u)) << c.mask << " " << i;
        }
    }
}

constexpr u32 kPlayerTargets[11] = {0x80047918u, 0x80047980u, 0x800479A0u, 0x80047A14u, 0x80047A34u, 0x80047A54u,
                                    0x80047A6Cu, 0x80047AACu, 0x80047B20u, 0x80047B58u, 0x80047BA0u};

TEST(PlayerRecordOpcode, SubOperations) {
    GuestHarness h;
    prepare(h);
    for (u32 k = 0; k < 11; ++k) h.write_word(0x800107A8u + 4 * k, kPlayerTargets[k]);
    const u32 p = kPlayer, parts = 0x80160000u;
    h.write_word(p + 152, parts);
    for (u32 i = 0; i < 17; ++i) put8(h, parts + 124 * i, 0x80 + i);
    auto op = [&](u8 n, std::vector<u8> operands, u32 advance) {
        std::vector<u8> insn = {0x53, n};
        insn.insert(insn.end(), operands.begin(), operands.end());
        return run(h, kPlayerOp, insn, advance);
    };
    put16(h, p + 194, 0x1111);
    EXPECT_EQ(op(0, {0x77, 0xEE}, 4), 1u);
    EXPECT_EQ(h.read_word(p + 132), 0x01000001u);
    EXPECT_EQ(byte(h, p + 140), 3u);
    EXPECT_EQ(half(h, p + 196), 100u);
    EXPECT_EQ(half(h, p + 194), 0u);
    EXPECT_EQ(byte(h, p + 138), 0x77u);
    put8(h, 0x800C8689u, 5);
    put8(h, p + 2, 5);
    op(1, {}, 2);
    EXPECT_EQ(byte(h, 0x800C8689u), 0u);
    EXPECT_EQ(byte(h, p + 2), 0u);
    op(3, {}, 2);
    EXPECT_EQ(h.read_word(p + 132), 0x06010001u);
    op(4, {0x00, 0xF0}, 4);
    EXPECT_EQ(half(h, p + 116), 0xF000u);
    op(5, {}, 2);
    EXPECT_EQ(byte(h, p + 140), 0u);
    put16(h, p + 194, 0x2222);
    op(6, {}, 2);
    EXPECT_EQ(h.read_word(p + 132), 0x02000001u);
    EXPECT_EQ(byte(h, p + 140), 3u);
    EXPECT_EQ(half(h, p + 194), 0x2222u);
    // Modes on +0 and +220.
    for (const u32 field : {0u, 220u}) {
        const u8 n = field == 0 ? 2 : 7;
        put8(h, p + field, 0x0F);
        struct Mode {
            u8 v, m;
            u32 after;
        };
        for (const Mode m : {Mode{0x30, 1, 0x3F}, Mode{0x05, 2, 0x3A}, Mode{0xFF, 3, 0x3A}, Mode{0xFF, 0xFF, 0x3A},
                             Mode{0, 1, 0x3A}, Mode{0, 0, 0}}) {
            op(n, {m.v, m.m}, 4);
            EXPECT_EQ(byte(h, p + field), m.after) << field << " " << int(m.m);
        }
    }
    // Model part toggles: mask 0x8000 changes part 15 only.
    op(8, {0x00, 0x80}, 4);
    for (u32 i = 0; i < 17; ++i) EXPECT_EQ(byte(h, parts + 124 * i), (0x80 + i) ^ (i == 15 ? 1u : 0u)) << i;
    op(8, {0, 0}, 4);
    // Effect-quad bit by byte 3 only.
    put16(h, p + 224, 0x0102);
    op(9, {0, 1}, 4);
    EXPECT_EQ(half(h, p + 224), 0x0142u);
    op(9, {1, 0}, 4);
    EXPECT_EQ(half(h, p + 224), 0x0102u);
    // Undispatched: N 11, negative, and the common exit.
    EXPECT_EQ(op(11, {}, 0), 1u);
    EXPECT_EQ(op(0x80, {}, 0), 1u);
    EXPECT_EQ(op(10, {}, 0), 1u);
}

}  // namespace
}  // namespace groomtest
