// Mirror part set-up through the dispatcher on a two-part model (object
// records, then the primitive lists of 2 and 1 triangles, then the vertex
// list): the MirrorPartArray and MirrorModelCopy carved from the work
// area, the reversed winding in the copy only (before the packet
// templates are built), the single-part buffers and the rebuild of one
// part, and the 16-bit record counter. The byte copy, handle link and
// packet builder are stubs (the builder takes 0x40 bytes an object).
#include <gmock/gmock.h>

#include <cstring>
#include <vector>

#include "runtime/core/compiled_unit.h"
#include "generated/game/units/game_item_frame.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace gitem;

constexpr u32 kSetUp = 0x800303C0u, kBuffers = 0x80030520u, kRebuild = 0x80030554u, kReverse = 0x8003033Cu;
constexpr u32 kAnimLo = 0x8002FD7Cu, kAnimHi = 0x80031294u;
constexpr u32 kActor = 0x80100000u, kParts = 0x80101000u, kModel = 0x80104000u, kWork = 0x80140000u;
constexpr u32 kSize = 2u * 28u + 3u * 28u;  // records and primitive lists
constexpr u32 kPacketStep = 0x40u;

u32 prim(u32 base, u32 k) { return base + 56u + 28u * k; }

struct MParts {
    GuestHarness h;
    std::vector<u32> packet_prim8;  // +8 of the object's first primitive when its templates are built
    MParts() {
        h.load_text(kAnimLo, std::vector<u8>(kAnimHi - kAnimLo, 0));
        h.write_word(kCurrentActor, kActor);
        const u8 two = 2;
        h.write_ram(kActor + kActParts, &two, 1);
        h.write_word(kActor + kActPartStates, kParts);
        h.write_word(kWorkBufferPointer, kWork);
        // Object records: object 0 with triangles 0 and 1, object 1 with triangle 2.
        const u32 verts = kModel + kSize;
        const u32 rec[2][7] = {{verts, 3, 0x80105000u, 3, prim(kModel, 0), 2, 0xAA},
                               {verts, 3, 0x80105000u, 3, prim(kModel, 2), 1, 0xBB}};
        h.write_ram(kModel, rec, sizeof rec);
        for (u32 k = 0; k < 3; ++k)
            for (u32 w = 0; w < 7; ++w) h.write_word(prim(kModel, k) + 4u * w, 0x1000u * (k + 1) + 0x0101u * w);
        for (u32 i = 0; i < 2; ++i) {
            const u32 p = kParts + kPartBytes * i;
            for (u32 b = 0; b < kPartBytes; b += 4) h.write_word(p + b, 0xC0000000u + 0x100u * i + b);
            h.write_word(p + 20u, kModel + 28u * i);
        }
        h.stub(0x800580BCu, [this](CPUState& c) {
            std::vector<u8> bytes(c.gpr[A2]);
            h.read_ram(c.gpr[A1], bytes.data(), c.gpr[A2]);
            h.write_ram(c.gpr[A0], bytes.data(), c.gpr[A2]);
        });
        h.stub(kFnLinkHandle, [this](CPUState& c) {
            h.write_word(c.gpr[A1], 0);
            h.write_word(c.gpr[A1] + 8u, c.gpr[A0] + 28u * (c.gpr[A2] & 0xFFu));
        });
        h.stub(kFnPackets, [this](CPUState& c) {
            const u32 object = h.read_word(c.gpr[A0] + 8u);
            packet_prim8.push_back(h.read_word(h.read_word(object + 16u) + 8u));
            h.write_word(c.gpr[A0] + 12u, c.gpr[A1]);
            c.gpr[V0] = c.gpr[A1] + kPacketStep;
        });
    }
    RunReport call(u32 fn, std::vector<u32> args = {}) {
        RunReport r = h.call(fn, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
    u32 w(u32 a) { return h.read_word(a); }
};

TEST(GameAnimMirrorParts, SetUpCarvesCopiesAndReverses) {
    MParts m;
    m.call(kSetUp);
    const u32 copy = kWork + 2u * kPartBytes, delta = copy - kModel;
    EXPECT_EQ(m.w(kActor + 172u), kWork);
    EXPECT_EQ(m.w(kWorkBufferPointer), copy + kSize + 2u * kPacketStep);
    for (u32 i = 0; i < 2; ++i) {
        const u32 q = kWork + kPartBytes * i, p = kParts + kPartBytes * i;
        EXPECT_EQ(m.w(q + 12u), 0u);
        EXPECT_EQ(m.w(q + 16u), q + 32u);
        EXPECT_EQ(m.w(q + 20u), copy + 28u * i);
        EXPECT_EQ(m.w(q + 24u), copy + kSize + kPacketStep * i);
        for (u32 b = 0; b < kPartBytes; b += 4)
            if (b < 12 || b > 24) { EXPECT_EQ(m.w(q + b), m.w(p + b)) << i << " " << b; }
        // The copy's record: primitive list moved, vertex and normal lists shared.
        EXPECT_EQ(m.w(copy + 28u * i + 16u), m.w(kModel + 28u * i + 16u) + delta);
        EXPECT_EQ(m.w(copy + 28u * i + 0u), kModel + kSize);
        EXPECT_EQ(m.w(copy + 28u * i + 8u), 0x80105000u);
    }
    for (u32 k = 0; k < 3; ++k) {
        const u32 src = prim(kModel, k), dst = prim(copy, k), base = 0x1000u * (k + 1);
        EXPECT_EQ(m.w(dst + 8u), (m.w(src + 12u) & 0xFFFFu) | (m.w(src + 8u) & 0xFFFF0000u)) << k;
        EXPECT_EQ(m.w(dst + 12u), (m.w(src + 8u) & 0xFFFFu) | (m.w(src + 12u) & 0xFFFF0000u)) << k;
        EXPECT_EQ(m.w(dst + 20u), m.w(src + 24u));
        EXPECT_EQ(m.w(dst + 24u), m.w(src + 20u));
        EXPECT_EQ(m.w(dst + 16u), m.w(src + 16u));
        EXPECT_EQ(m.w(src + 8u), base + 0x0202u);  // the source keeps its winding
    }
    // Templates built after the reversal.
    EXPECT_THAT(m.packet_prim8, testing::ElementsAre(m.w(prim(copy, 0) + 8u), m.w(prim(copy, 2) + 8u)));
}

TEST(GameAnimMirrorParts, RebuildOnePartIntoTheBuffers) {
    MParts m;
    m.call(kSetUp);
    m.call(kBuffers);
    const u32 data = kWork + 2u * kPartBytes + kSize + 2u * kPacketStep;
    EXPECT_EQ(m.w(kActor + 176u), data);
    EXPECT_EQ(m.w(kActor + 180u), data + 0x7A00u);
    EXPECT_EQ(m.w(kWorkBufferPointer), data + 0x7A00u + 0x1A00u);
    std::vector<u8> once;
    for (int round = 0; round < 2; ++round) {
        m.call(kRebuild, {0x101});  // part 1
        EXPECT_EQ(m.h.cpu().gpr[V0], data + 0x7A00u + kPacketStep);
        const u32 q = kWork + kPartBytes;
        EXPECT_EQ(m.w(q + 20u), data);
        EXPECT_EQ(m.w(q + 24u), data + 0x7A00u);
        EXPECT_EQ(m.w(q + 16u), q + 32u);
        // Object 1's record and everything up to the vertex list: its
        // primitive list (triangle 2) lies 84 bytes after the record.
        EXPECT_EQ(m.w(data + 16u), data + 84u);
        EXPECT_EQ(m.w(data + 84u + 8u), (m.w(prim(kModel, 2) + 12u) & 0xFFFFu) | (m.w(prim(kModel, 2) + 8u) & 0xFFFF0000u));
        std::vector<u8> now(0x100);
        m.h.read_ram(data, now.data(), 0x100);
        if (round == 0) once = now;
        else EXPECT_EQ(now, once);
    }
}

TEST(GameAnimMirrorParts, ZeroCountReversesAFullSixteenBitRun) {
    MParts m;
    const u32 list = 0x80010000u, obj = 0x80104800u, handle = 0x80104900u;
    const u32 rec[7] = {0, 0, 0, 0, list, 0x30000, 0};  // count's low 16 bits: 0
    m.h.write_ram(obj, rec, sizeof rec);
    m.h.write_word(handle + 8u, obj);
    for (u32 k : {0u, 65535u}) {
        m.h.write_word(list + 28u * k + 20u, 1);
        m.h.write_word(list + 28u * k + 24u, 2);
    }
    m.h.write_word(list + 28u * 65536u + 20u, 1);
    m.call(kReverse, {handle});
    for (u32 k : {0u, 65535u}) EXPECT_EQ(m.w(list + 28u * k + 20u), 2u) << k;
    EXPECT_EQ(m.w(list + 28u * 65536u + 20u), 1u);
}

}  // namespace
