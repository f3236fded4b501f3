// The room-script block, flag and state value handlers: block structure
// traced through the real interpreter (nested sub-blocks, failures at
// depths 0 to 2, the two-way choice, the end of block inside sub-blocks, an
// empty script), the flag test and write over the ten arrays and the state
// value compares and stores, each handler called through the dispatcher.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "game_rent_fixture.h"

namespace grenttest {
namespace {

constexpr u32 kScript = 0x80120000u;
constexpr u32 kCondByte = 0x30u;  // state byte the conditions compare, holding 7
constexpr u32 kMarkBase = 0x40u;  // state bytes the trace marks set

std::vector<u8> mark(u8 k) { return {OpStoreByte, static_cast<u8>(kMarkBase + k), 1, 0}; }
std::vector<u8> cond(bool holds) { return {OpByteCmp, kCondByte, 0, static_cast<u8>(holds ? 7 : 8)}; }
std::vector<u8> begin(u8 skip) { return {OpBegin, skip}; }
std::vector<u8> else_(u8 skip) { return {OpElse, skip}; }
const std::vector<u8> kEnd = {OpEnd, 0}, kEndSubI = {OpEndSub, 0};

struct Interp {
    GuestHarness h;
    Interp() {
        prepare(h);
        put8(h, kStateBytes + kCondByte, 7);
    }
    // Runs the script through the interpreter; returns the marks set.
    std::string run(const std::vector<u8>& s) {
        put_bytes(h, kScript, s);
        const RunReport r = h.call(kInterp, {kScript});
        expect_returned(r);
        std::string out;
        for (u8 k = 0; k < 10; ++k)
            if (byte(h, kStateBytes + kMarkBase + k)) out += static_cast<char>('0' + k);
        return out;
    }
};

TEST(RoomScriptBlocks, TracesThroughTheInterpreter) {
    struct Case {
        const char* what;
        std::vector<u8> s;
        std::string marks;
    };
    const Case cases[] = {
        {"nested sub-blocks all holding",
         script({block({begin(22), cond(true), begin(10), cond(true), mark(1), kEndSubI, mark(2), kEndSubI,
                        mark(3), kEnd})}),
         "123"},
        {"failure at depth 0 skips the rest of the block, the next block runs",
         script({block({mark(1), cond(false), mark(2), kEnd}), block({mark(3), kEnd})}), "13"},
        {"failure at depth 1 resumes after the sub-block",
         script({block({begin(10), cond(false), mark(1), kEndSubI, mark(2), kEnd})}), "2"},
        {"failure at depth 2 resumes one level up",
         script({block({begin(18), begin(10), cond(false), mark(1), kEndSubI, mark(2), kEndSubI, mark(3), kEnd})}),
         "23"},
        {"two-way choice, condition holds",
         script({block({begin(10), cond(true), mark(1), else_(6), mark(2), mark(3), kEnd})}), "13"},
        {"two-way choice, condition fails",
         script({block({begin(10), cond(false), mark(1), else_(6), mark(2), mark(3), kEnd})}), "23"},
        {"begin with skip 0: the failing condition fails again one level up",
         script({block({begin(0), cond(false), mark(1), kEnd}), block({mark(2), kEnd})}), "2"},
        {"else with skip 2 goes on right after it",
         script({block({begin(6), cond(true), else_(2), mark(1), kEnd})}), "1"},
        {"no operation", script({block({{OpNop, 0}, mark(4), kEnd})}), "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Interp t;
        EXPECT_EQ(t.run(c.s), c.marks);
        EXPECT_EQ(byte(t.h, kNesting), 0u);
    }
}

TEST(RoomScriptBlocks, EndOfBlockInsideTwoSubBlocksLeavesTheStackRaised) {
    Interp t;
    const auto s = script({block({begin(6), begin(2), kEnd}), block({mark(5), kEnd})});
    EXPECT_EQ(t.run(s), "5");
    EXPECT_EQ(byte(t.h, kNesting), 0u);
    EXPECT_EQ(t.h.read_word(kBlockSp), kBlockStack + 8u);
    EXPECT_EQ(t.h.read_word(kBlockStack), kScript + 2u + 2u + 6u);
    EXPECT_EQ(t.h.read_word(kBlockStack + 4), kScript + 2u + 4u + 2u);
}

TEST(RoomScriptBlocks, FirstLengthZeroReturnsAtOnce) {
    Interp t;
    t.h.write_word(kBlockSp, 0x12345678u);
    put8(t.h, kNesting, 3);
    EXPECT_EQ(t.run(script({})), "");
    EXPECT_EQ(t.h.read_word(kBlockSp), kBlockStack);
    EXPECT_EQ(byte(t.h, kNesting), 0u);
}

// One handler on one instruction through the dispatcher: v0 and the
// script pointer's advance.
struct Handler {
    GuestHarness h;
    Handler() { prepare(h); }
    u32 run(u32 fn, const std::vector<u8>& insn, u32 advance) {
        put_bytes(h, kScript, insn);
        h.write_word(kScriptPtr, kScript);
        const RunReport r = h.call(fn);
        expect_returned(r);
        EXPECT_EQ(h.read_word(kScriptPtr), kScript + advance);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return h.cpu().gpr[V0];
    }
};

TEST(RoomScriptFlags, TestAndWriteOverTheTenArrays) {
    constexpr u32 arrays[10] = {0x800C8700u, 0x800C8694u, 0x800C86B4u, 0x800C86BCu, 0x800C3008u,
                                0x800C3000u, 0x800CAB00u, 0x800C86DCu, 0x800C8710u, 0x800B8F60u};
    struct Case {
        const char* what;
        u8 sel, bit, mode;
        u32 before;      // the addressed word before
        u32 after;       // and after the write
        u32 v0;
    };
    const Case writes[] = {
        {"set bit 0", 5, 0, 0, 0x00000000u, 0x80000000u, 1},
        {"clear bit 33", 0, 33, 1, 0xFFFFFFFFu, 0xBFFFFFFFu, 1},
        {"toggle bit 255", 9, 255, 2, 0x00000001u, 0x00000000u, 1},
        {"toggle a clear bit", 3, 40, 2, 0x00000000u, 0x00800000u, 1},
        {"mode 3 writes nothing", 4, 7, 3, 0x12345678u, 0x12345678u, 2},
        {"array 6 bit 31 is the status halfword's value 1", 6, 31, 0, 0x00000000u, 0x00000001u, 1},
    };
    for (const Case& c : writes) {
        SCOPED_TRACE(c.what);
        Handler t;
        const u32 word = arrays[c.sel] + 4u * (c.bit >> 5);
        t.h.write_word(word, c.before);
        EXPECT_EQ(t.run(kFlagWrite, {OpFlagWrite, c.sel, c.bit, c.mode}, 4), c.v0);
        EXPECT_EQ(t.h.read_word(word), c.after);
    }
    {
        SCOPED_TRACE("toggle twice");
        Handler t;
        t.h.write_word(0x800C86B4u + 8, 0x0F0F0000u);
        t.run(kFlagWrite, {OpFlagWrite, 2, 68, 2}, 4);
        EXPECT_EQ(t.h.read_word(0x800C86B4u + 8), 0x070F0000u);
        t.run(kFlagWrite, {OpFlagWrite, 2, 68, 2}, 4);
        EXPECT_EQ(t.h.read_word(0x800C86B4u + 8), 0x0F0F0000u);
    }
    const Case tests[] = {
        {"sense 0, bit set", 5, 0, 0, 0x80000000u, 0, 1},
        {"sense 0, bit clear", 5, 0, 0, 0x7FFFFFFFu, 0, 0},
        {"sense 1, bit clear", 1, 2, 1, 0x00000000u, 0, 1},
        {"sense 1, bit set", 1, 2, 1, 0x20000000u, 0, 0},
        {"sense 2 holds either way", 7, 9, 2, 0x00400000u, 0, 3},
        {"bit 255 of array 8", 8, 255, 0, 0x00000001u, 0, 1},
    };
    for (const Case& c : tests) {
        SCOPED_TRACE(c.what);
        Handler t;
        t.h.write_word(arrays[c.sel] + 4u * (c.bit >> 5), c.before);
        EXPECT_EQ(t.run(kFlagTest, {OpFlagTest, c.sel, c.bit, c.mode}, 4), c.v0);
    }
}

TEST(RoomScriptStateValues, ComparesAndStores) {
    struct Cmp {
        const char* what;
        bool half;
        u8 sel;
        u32 state, constant;
        u32 v0;
    };
    const Cmp cmps[] = {
        {"byte ==", false, 0, 3, 3, 1},   {"byte == other", false, 0, 3, 4, 0},
        {"byte >", false, 1, 200, 100, 1}, {"byte >= 0 always", false, 2, 0, 0, 1},
        {"byte < 0 never", false, 3, 0, 0, 0}, {"byte <=", false, 4, 5, 5, 1},
        {"byte !=", false, 5, 5, 5, 0},    {"byte selector 6 ends", false, 6, 5, 5, 0},
        {"half 0x8000 > 0x7FFF", true, 1, 0x8000, 0x7FFF, 1},
        {"half ==", true, 0, 0xBEEF, 0xBEEF, 1}, {"half <", true, 3, 0x7FFF, 0x8000, 1},
        {"half >=", true, 2, 1, 2, 0},     {"half <=", true, 4, 3, 2, 0},
        {"half !=", true, 5, 3, 2, 1},
    };
    for (const Cmp& c : cmps) {
        SCOPED_TRACE(c.what);
        Handler t;
        if (c.half) {
            put16(t.h, kStateHalves + 2 * 9, c.state);
            EXPECT_EQ(t.run(kHalfCmp, {OpHalfCmp, 0, 9, c.sel, static_cast<u8>(c.constant),
                                       static_cast<u8>(c.constant >> 8)}, 6),
                      c.v0);
        } else {
            put8(t.h, kStateBytes + 1, c.state);
            EXPECT_EQ(t.run(kByteCmp, {OpByteCmp, 1, c.sel, static_cast<u8>(c.constant)}, 4), c.v0);
        }
    }
    {
        SCOPED_TRACE("half selector 6 returns twice the index");
        Handler t;
        EXPECT_EQ(t.run(kHalfCmp, {OpHalfCmp, 0, 9, 6, 0, 0}, 6), 18u);
    }
    Handler t;
    EXPECT_EQ(t.run(kStoreByte, {OpStoreByte, 2, 0x5A, 0}, 4), 1u);
    EXPECT_EQ(byte(t.h, 0x800C8662u), 0x5Au);
    EXPECT_EQ(t.run(kStoreHalf, {OpStoreHalf, 200, 0x34, 0x12}, 4), 1u);
    EXPECT_EQ(half(t.h, kStateHalves + 400), 0x1234u);
    EXPECT_EQ(t.run(kStoreRoom, {OpStoreRoom, 1, 32, 0x77}, 4), 1u);
    EXPECT_EQ(byte(t.h, kStageRooms + 64), 0x77u);
    EXPECT_EQ(byte(t.h, kStageRooms + 32 + 31), 0u);
}

TEST(RoomScriptBlocks, HandlersMoveThePointerAndResult) {
    Handler t;
    t.h.write_word(kBlockSp, kBlockStack + 4);
    t.h.write_word(kBlockStack + 4, 0xDEADBEEFu);
    put8(t.h, kNesting, 1);
    EXPECT_EQ(t.run(kBegin, {OpBegin, 12}, 2), 1u);
    EXPECT_EQ(t.h.read_word(kBlockStack + 4), kScript + 14u);
    EXPECT_EQ(t.h.read_word(kBlockSp), kBlockStack + 8u);
    EXPECT_EQ(byte(t.h, kNesting), 2u);
    EXPECT_EQ(t.run(kElse, {OpElse, 10}, 10), 1u);
    EXPECT_EQ(t.h.read_word(kBlockSp), kBlockStack + 4u);
    EXPECT_EQ(byte(t.h, kNesting), 1u);
    EXPECT_EQ(t.run(kEndSub, {OpEndSub, 0}, 2), 1u);
    EXPECT_EQ(t.h.read_word(kBlockSp), kBlockStack);
    EXPECT_EQ(byte(t.h, kNesting), 0u);
    put8(t.h, kNesting, 2);
    EXPECT_EQ(t.run(kEndBlock, {OpEnd, 0}, 0), 0u);
    EXPECT_EQ(byte(t.h, kNesting), 0u);
    EXPECT_EQ(t.h.read_word(kBlockSp), kBlockStack);
    // The empty handler moves nothing and keeps v0.
    put_bytes(t.h, kScript, {OpNop, 0});
    t.h.write_word(kScriptPtr, kScript);
    t.h.cpu().gpr[V0] = 0x55u;
    const RunReport r = t.h.call(kEmpty);
    expect_returned(r);
    EXPECT_EQ(t.h.cpu().gpr[V0], 0x55u);
    EXPECT_EQ(t.h.read_word(kScriptPtr), kScript);
}

}  // namespace
}  // namespace grenttest
