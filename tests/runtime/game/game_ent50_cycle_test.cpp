// The flash and frame-repeat cycles and the twin spawn and item-count
// routines: state by state, the random pause, restarts and their count, the
// spawn positions and the unchecked result writes.
#include <array>

#include "game_ent50_fixture.h"

namespace gent50test {
namespace {

constexpr u32 kFlash = 0x800210CCu, kRepeat = 0x80021494u, kItemCount = 0x8002175Cu, kTwin = 0x800217A8u;
constexpr u32 kFnItemCount = 0x80042838u;
constexpr u32 kFrames = 0x80100000u, kParts = 0x80100100u;

struct Obj {
    GuestHarness h;
    u32 s = slot_addr(30);
    std::vector<u32> randoms;
    Obj() {
        prepare_text(h);
        set_current(h, 30);
        put_word(h, s + kSeqFirst, kFrames);
        put_word(h, s + kFrameFirst, kParts);
        for (u32 e = 0; e < 8; ++e) {
            const u8 b[4] = {static_cast<u8>(e + 1), static_cast<u8>(10 * e), 0, 0};
            h.write_ram(kFrames + 4 * e, b, 4);
        }
        h.stub(kFnRandom, [this](CPUState& c) {
            c.gpr[V0] = randoms.empty() ? 0 : randoms.front();
            if (!randoms.empty()) randoms.erase(randoms.begin());
        });
    }
    void state(u32 st, u32 c5, u32 c6) {
        put_byte(h, s + kArg4, st);
        put_byte(h, s + kArg5, c5);
        put_byte(h, s + kWait6, c6);
    }
    u32 b(u32 off) { return byte_at(h, s + off); }
    u32 entry() { return (word(h, s + kSeqCur) - kFrames) / 4; }
};

TEST(GameEnt50Cycle, FlashCycle) {
    {
        Obj o;
        o.state(0, 0, 9);
        o.randoms = {4};
        std::vector<std::pair<u32, u32>> seen;  // flags, scale after each call
        for (u32 k = 0; k < 12; ++k) {
            run(o.h, kFlash);
            seen.emplace_back(half(o.h, o.s + kFlags), o.b(kSize));
    }
    for (u32 k = 0; k < 10; ++k) EXPECT_EQ(seen[k], std::make_pair(0x4003u, 9u)) << k;
    EXPECT_EQ(seen[10], std::make_pair(0u, 0u));
    EXPECT_EQ(o.entry(), 5u);
    EXPECT_EQ(word(o.h, o.s + kFrameCur), kParts + 4 * 6);
    EXPECT_EQ(o.b(kHold), 50u);
    EXPECT_EQ(o.b(kArg4), 3u);
    EXPECT_EQ(o.b(kArg5), 140u);  // random 4: 10 x 4 + 100
    for (u32 k = 0; k < 139; ++k) run(o.h, kFlash);
    EXPECT_EQ(o.b(kArg4), 3u);
    run(o.h, kFlash);
    EXPECT_EQ(o.b(kArg4), 0u);
    EXPECT_EQ(o.b(kArg5), 11u);
    }

    struct Case {
        u32 st, c5, random;
        u32 out_st, out_c5;
    };
    const Case cases[] = {
        {5, 7, 0, 5, 7},          // no state: nothing
        {1, 0, 0, 1, 255},        // wraps: 255 more visible calls
        {3, 0, 0, 3, 255},
        {2, 9, 32767, 3, 120},    // r = 2
        {2, 9, 0, 3, 100},
    };
    for (const Case& c : cases) {
        Obj p;
        p.state(c.st, c.c5, 9);
        p.randoms = {c.random};
        put_half(p.h, p.s + kFlags, 0x1234);
        run(p.h, kFlash);
        SCOPED_TRACE(testing::Message() << c.st << " " << c.c5);
        EXPECT_EQ(p.b(kArg4), c.out_st);
        EXPECT_EQ(p.b(kArg5), c.out_c5);
        EXPECT_EQ(half(p.h, p.s + kFlags), c.st == 5 ? 0x1234u : (c.st == 1 ? 0x4003u : 0u));
    }
}

TEST(GameEnt50Cycle, FrameRepeat) {
    {
        Obj o;
        constexpr u32 kRef = 0x80104000u;
        put_word(o.h, o.s + kSrcMatrix, kRef);
        for (u32 k = 0; k < 8; ++k) put_word(o.h, kRef + 4 * k, 0xABC00000u + k);
        o.state(0, 0, 2);
        run(o.h, kRepeat);
        EXPECT_EQ(o.b(kArg4), 1u);
        EXPECT_EQ(o.b(kArg5), 1u);
        run(o.h, kRepeat);
        EXPECT_EQ(o.b(kArg4), 2u);
        EXPECT_EQ(o.b(kMatMode), 2u);
        for (u32 k = 0; k < 8; ++k) EXPECT_EQ(word(o.h, o.s + kMatrix + 4 * k), 0xABC00000u + k);
        std::vector<u32> restarts;
        for (u32 call = 1; call <= 12; ++call) {
            put_word(o.h, o.s + kSeqCur, 0);
            run(o.h, kRepeat);
            if (word(o.h, o.s + kSeqCur) != 0) restarts.push_back(call);
    }
    EXPECT_EQ(restarts, (std::vector<u32>{7, 12}));
    EXPECT_EQ(o.b(kArg4), 3u);
    EXPECT_EQ(o.b(kWait6), 0u);
    EXPECT_EQ(o.b(kHold), 40u);
    EXPECT_EQ(word(o.h, o.s + kFrameCur), kParts + 4 * 5);
    }

    struct Case {
        u32 c5, c6;
        u32 out_st, out_c5, out_c6;
    };
    const Case cases[] = {{2, 0, 3, 3, 0}, {8, 0, 2, 4, 255}, {10, 1, 2, 11, 1}};
    for (const Case& c : cases) {
        Obj p;
        p.state(2, c.c5, c.c6);
        run(p.h, kRepeat);
        SCOPED_TRACE(c.c5);
        EXPECT_EQ(p.b(kArg4), c.out_st);
        EXPECT_EQ(p.b(kArg5), c.out_c5);
        EXPECT_EQ(p.b(kWait6), c.out_c6);
    }
    {
        Obj q;
        q.state(3, 7, 7);
        const RunReport r = run(q.h, kRepeat);
        EXPECT_TRUE(r.ram_diff.empty());
    }
}

TEST(GameEnt50Cycle, TwinSpawn) {
    struct Case {
        u32 c4, c5, c6, c7;
        i32 x, y, z;
        u32 player2;
        std::vector<std::array<i32, 3>> spawns;
        std::vector<u32> results;
    };
    const Case cases[] = {
        {3, 1, 0xFE, 5, 100, -50, 200, 9, {}, {}},
        {0, 1, 0xFE, 5, 100, -50, 200, 9, {{102, -40, 205}, {98, -50, 205}}, {44, 45}},
        {0, 0, 2, 0xFB, 0, 0, 0, 1, {{2, 0, -5}}, {0xFFFFFFFFu}},
        {0, 1, 0x7F, 0, 32767, 0, 0, 0, {{32640, 10, 0}, {32894, 0, 0}}, {0, 0}},
    };
    for (const Case& c : cases) {
        Obj o;
        o.state(c.c4, c.c5, c.c6);
        put_byte(o.h, o.s + kWait7, c.c7);
        put_byte(o.h, o.s + kSize, 0x33);
        put_half(o.h, o.s + kHeading, 0xFC00);
        put_word(o.h, o.s + kSrcMatrix, 0x800B9000u);
        put_half(o.h, o.s + kBase, static_cast<u32>(c.x));
        put_half(o.h, o.s + kBase + 2, static_cast<u32>(c.y));
        put_half(o.h, o.s + kBase + 4, static_cast<u32>(c.z));
        put_byte(o.h, 0x800C5126u, c.player2);
        std::vector<std::array<i32, 3>> seen;
        u32 n = 0;
        o.h.stub(kFnAllocate, [&](CPUState& cpu) {
            const u32 sp = cpu.gpr[SP];
            EXPECT_EQ(cpu.gpr[A0], 5u);
            EXPECT_EQ(cpu.gpr[A1], 3u);
            EXPECT_EQ(cpu.gpr[A2], 0xFFFFFC00u);
            EXPECT_EQ(cpu.gpr[A3], 0x800B9000u);
            EXPECT_EQ(o.h.read_word(sp + 16), kLongVec);
            EXPECT_EQ(o.h.read_word(sp + 20), 0x33u);
            seen.push_back({static_cast<i32>(o.h.read_word(kLongVec)), static_cast<i32>(o.h.read_word(kLongVec + 4)),
                            static_cast<i32>(o.h.read_word(kLongVec + 8))});
            cpu.gpr[V0] = c.results[n++];
        });
        u32 reads = 0;
        o.h.stub(kFnReadCommand, [&](CPUState&) { ++reads; });
        run(o.h, kTwin);
        SCOPED_TRACE(testing::Message() << c.c4 << " " << c.c5 << " " << c.x);
        EXPECT_EQ(o.b(kArg4), (c.c4 + 255) & 0xFF);
        EXPECT_EQ(seen, c.spawns);
        EXPECT_EQ(reads, c.spawns.empty() ? 0u : 1u);
        if (!c.spawns.empty()) {
            const u32 r = c.results.back();
            EXPECT_EQ(o.h.read_word(kResultWord), r);
            EXPECT_EQ(byte_at(o.h, kObjectTable + kSlotSize * r + kWait7), (c.player2 - 2) & 0xFF);
        }
    }
}

TEST(GameEnt50Cycle, ItemCount) {
    for (u32 count : {0u, 0x87u, 6u}) {
        Obj o;
        std::vector<u32> order;
        o.h.stub(kFnTimedMatrix, [&](CPUState&) { order.push_back(kFnTimedMatrix); });
        o.h.stub(kFnItemCount, [&](CPUState& c) {
            order.push_back(kFnItemCount);
            c.gpr[V0] = count;
        });
        put_byte(o.h, o.s + kWait6, 0xEE);
        run(o.h, kItemCount);
        EXPECT_EQ(order, (std::vector<u32>{kFnTimedMatrix, kFnItemCount}));
        EXPECT_EQ(o.b(kWait6), count & 3);
    }
}

}  // namespace
}  // namespace gent50test
