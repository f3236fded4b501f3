// The flag bit routines' registers and words over a table of flag numbers,
// and the room-script interpreter's traces over block lists built from
// stand-ins of the structural handlers (end of block, begin sub-block,
// else, end of sub-block) and two recording handlers (go on, stop).
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "game_room_fixture.h"

namespace groomtest {
namespace {

TEST(RoomFlagBits, SetClearTestRegistersAndWords) {
    constexpr u32 kArray = 0x800C8700u;
    struct Case {
        u32 n, word, mask;
    };
    // 0xFFFFFFFF: word 0x07FFFFFF, the address wraps to the KSEG1 mirror of
    // the RAM word just below the array.
    for (const Case c : {Case{0, kArray, 0x80000000u}, Case{31, kArray, 1u}, Case{32, kArray + 4, 0x80000000u},
                         Case{255, kArray + 28, 1u}, Case{0xFFFFFFFFu, 0xA00C86FCu, 1u}}) {
        GuestHarness h;
        prepare(h);
        const u32 ram_word = 0x80000000u | (c.word & 0x1FFFFFu);
        h.write_word(ram_word, 0x00F00F00u);

        expect_returned(h.call(kFlagSet, {kArray, c.n, 0x1111u, 0x2222u}));
        EXPECT_EQ(h.cpu().gpr[V0], c.mask) << c.n;
        EXPECT_EQ(h.cpu().gpr[V1], 0x00F00F00u | c.mask);
        EXPECT_EQ(h.cpu().gpr[A0], kArray);
        EXPECT_EQ(h.cpu().gpr[A1], c.n & 31u);
        EXPECT_EQ(h.cpu().gpr[A2], c.word);
        EXPECT_EQ(h.read_word(ram_word), 0x00F00F00u | c.mask);

        h.cpu().gpr[A2] = 0x2222u;
        expect_returned(h.call(kFlagTest, {kArray, c.n, 0x2222u, 0x3333u}));
        EXPECT_EQ(h.cpu().gpr[V0], c.mask);
        EXPECT_EQ(h.cpu().gpr[V1], 0x00F00F00u | c.mask);
        EXPECT_EQ(h.cpu().gpr[A1], c.n & 31u);
        EXPECT_EQ(h.cpu().gpr[A2], 0x2222u);
        EXPECT_EQ(h.cpu().gpr[A3], 0x3333u);

        expect_returned(h.call(kFlagClear, {kArray, c.n}));
        EXPECT_EQ(h.cpu().gpr[V0], ~c.mask);
        EXPECT_EQ(h.cpu().gpr[V1], 0x00F00F00u & ~c.mask);
        EXPECT_EQ(h.cpu().gpr[A2], c.word);
        EXPECT_EQ(h.read_word(ram_word), 0x00F00F00u & ~c.mask);

        expect_returned(h.call(kFlagTest, {kArray, c.n}));
        EXPECT_EQ(h.cpu().gpr[V0], 0u);
        // Clearing a clear flag leaves the word.
        expect_returned(h.call(kFlagClear, {kArray, c.n}));
        EXPECT_EQ(h.read_word(ram_word), 0x00F00F00u & ~c.mask);
    }
}

// Opcodes of the test scripts.
enum Op : u8 { End = 0, Begin = 1, Else = 2, Close = 3, Go = 4, Stop = 5 };
constexpr u32 kHandlers = 0x80100000u;
constexpr u32 kScript = 0x80120000u;

struct Interp {
    GuestHarness h;
    std::vector<u32> trace;  // script offsets of Go and Stop instructions run

    Interp() {
        prepare(h);
        for (u32 k = 0; k < 6; ++k) h.write_word(kHandlerTable + 4 * k, kHandlers + 16 * k);
        auto sp = [this] { return h.read_word(kScriptPtr); };
        auto setp = [this](u32 v) { h.write_word(kScriptPtr, v); };
        auto push = [this](u32 v) {
            const u32 bsp = h.read_word(kBlockSp);
            h.write_word(bsp, v);
            h.write_word(kBlockSp, bsp + 4);
        };
        auto drop = [this] { h.write_word(kBlockSp, h.read_word(kBlockSp) - 4); };
        h.stub(kHandlers + 16 * End, [this](CPUState& c) {
            put8(h, kNesting, 0);
            c.gpr[V0] = 0;
        });
        h.stub(kHandlers + 16 * Begin, [=, this](CPUState& c) {
            const u32 p = sp();
            push(p + 2 + byte(h, p + 1));
            put8(h, kNesting, byte(h, kNesting) + 1);
            setp(p + 2);
            c.gpr[V0] = 1;
        });
        h.stub(kHandlers + 16 * Else, [=, this](CPUState& c) {
            const u32 p = sp();
            drop();
            put8(h, kNesting, byte(h, kNesting) - 1);
            setp(p + byte(h, p + 1));
            c.gpr[V0] = 1;
        });
        h.stub(kHandlers + 16 * Close, [=, this](CPUState& c) {
            drop();
            put8(h, kNesting, byte(h, kNesting) - 1);
            setp(sp() + 2);
            c.gpr[V0] = 1;
        });
        for (const u32 op : {u32{Go}, u32{Stop}}) {
            h.stub(kHandlers + 16 * op, [=, this](CPUState& c) {
                trace.push_back(sp() - kScript);
                setp(sp() + 2);
                c.gpr[V0] = op == Go ? 1u : 0u;
            });
        }
    }

    // Blocks of instruction bytes (each gets its length field), then 0.
    void load(const std::vector<std::vector<u8>>& blocks) {
        std::vector<u8> bytes;
        for (const auto& b : blocks) {
            const u32 len = static_cast<u32>(b.size()) + 2;
            bytes.push_back(static_cast<u8>(len));
            bytes.push_back(static_cast<u8>(len >> 8));
            bytes.insert(bytes.end(), b.begin(), b.end());
        }
        bytes.push_back(0);
        bytes.push_back(0);
        put_bytes(h, kScript, bytes);
        end = kScript + static_cast<u32>(bytes.size()) - 2;
    }
    void run() {
        h.write_word(kScriptPtr, 0xDEADBEEFu);
        h.write_word(kBlockSp, 0xDEADBEEFu);
        put8(h, kNesting, 0x55);
        const RunReport r = h.call(kInterp, {kScript});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        EXPECT_EQ(h.read_word(kScriptPtr), end);
    }
    u32 end = 0;
};

TEST(RoomScriptInterpreter, Traces) {
    struct Case {
        const char* what;
        std::vector<std::vector<u8>> blocks;
        std::vector<u32> trace;
        u32 block_sp_above, nesting;
    };
    const std::vector<Case> cases = {
        {"first length 0", {}, {}, 0, 0},
        {"stop at depth 0 skips the rest of the block",
         {{Go, 0, Stop, 0, Go, 0, End, 0}, {Go, 0, End, 0}},
         {2, 4, 12},
         0,
         0},
        {"sub-block run through and closed",
         {{Begin, 4, Go, 0, Close, 0, Go, 0, End, 0}},
         {4, 8},
         0,
         0},
        {"failure at depth 1 resumes past the close",
         {{Begin, 6, Go, 0, Stop, 0, Close, 0, Go, 0, End, 0}},
         {4, 6, 10},
         0,
         0},
        {"failure at depth 2 leaves only the inner sub-block",
         {{Begin, 12, Begin, 4, Stop, 0, Close, 0, Go, 0, Close, 0, Go, 0, End, 0}},
         {6, 10, 14},
         0,
         0},
        {"two-way choice: failing condition runs the second actions",
         {{Begin, 6, Stop, 0, Go, 0, Else, 4, Go, 0, Go, 0, End, 0}},
         {4, 10, 12},
         0,
         0},
        {"two-way choice: holding condition skips them",
         {{Begin, 6, Go, 0, Go, 0, Else, 4, Go, 0, Go, 0, End, 0}},
         {4, 6, 12},
         0,
         0},
        {"end in two sub-blocks ends the block, stack left 8 up",
         {{Begin, 10, Begin, 4, End, 0, Close, 0, Close, 0, Go, 0, End, 0}, {Go, 0, End, 0}},
         {18},
         8,
         0},
        {"begin with skip 0 and a failing first condition",
         {{Go, 0, Begin, 0, Stop, 0, Go, 0, End, 0}},
         {2, 6, 6},
         0,
         0},
    };
    for (const Case& c : cases) {
        Interp t;
        t.load(c.blocks);
        t.run();
        EXPECT_EQ(t.trace, c.trace) << c.what;
        EXPECT_EQ(t.h.read_word(kBlockSp), kBlockStack + c.block_sp_above) << c.what;
        EXPECT_EQ(byte(t.h, kNesting), c.nesting) << c.what;
    }
}

// A handler that moves the script pointer backwards runs instructions
// again in the same run; s0 to s4 and sp come back as they were.
TEST(RoomScriptInterpreter, BackwardsJumpAndSavedRegisters) {
    Interp t;
    u32 passes = 0;
    t.h.write_word(kHandlerTable + 4 * 6, 0x80100060u);
    t.h.stub(0x80100060u, [&](CPUState& c) {
        const u32 p = t.h.read_word(kScriptPtr);
        t.h.write_word(kScriptPtr, ++passes < 3 ? p - 2 : p + 2);
        c.gpr[V0] = 1;
    });
    t.load({{Go, 0, 6, 0, End, 0}});
    for (u32 r = S0; r <= S4; ++r) t.h.cpu().gpr[r] = 0x1000u + r;
    t.run();
    EXPECT_EQ(t.trace, (std::vector<u32>{2, 2, 2}));
    EXPECT_EQ(passes, 3u);
    for (u32 r = S0; r <= S4; ++r) EXPECT_EQ(t.h.cpu().gpr[r], 0x1000u + r);
}

// Script faults kept as the guest has them: a block whose last handler
// returns non-zero runs on into the next block's length field, which is
// dispatched as an opcode.
TEST(RoomScriptInterpreter, BlockEndingNonZeroRunsIntoTheNextLength) {
    Interp t;
    std::vector<u32> length_ops;
    t.h.write_word(kHandlerTable + 4 * 6, 0x80100060u);
    t.h.stub(0x80100060u, [&](CPUState& c) {
        const u32 p = t.h.read_word(kScriptPtr);
        length_ops.push_back(p - kScript);
        t.h.write_word(kScriptPtr, p + 2);
        c.gpr[V0] = 1;
    });
    t.load({{Go, 0}, {Go, 0, End, 0}});
    t.run();
    EXPECT_EQ(length_ops, std::vector<u32>{4});
    EXPECT_EQ(t.trace, (std::vector<u32>{2, 6, 6}));
}

// A handler that returns non-zero without moving the script pointer (the
// entity record opcode with a sub-operation of 11) runs for ever; every
// pass still charges cycles and checks interrupts.
TEST(RoomScriptInterpreter, UnmovedPointerRunsUntilTheBudget) {
    Interp t;
    t.h.write_word(kHandlerTable + 4 * 7, 0x800476D0u);
    t.load({{7, 0xEE, 3, 11, End, 0}});
    t.h.set_dispatch_budget(5000);
    const RunReport r = t.h.call(kInterp, {kScript});
    EXPECT_EQ(r.stop, Stop::DispatchBudget);
    EXPECT_EQ(t.h.read_word(kScriptPtr), kScript + 2);
    EXPECT_GT(r.irq_check_count, 4000u);
    EXPECT_GT(r.cycles, 20000u);
}

}  // namespace
}  // namespace groomtest
