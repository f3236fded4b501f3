// The motion-trail routines through the dispatcher with stubbed library
// routines: the record set-up (packets, colours, texture-page choice, the
// work-buffer pointer, exactly which bytes change and the call order) and
// the history update (storing mode, half-way matrix, history shift, the
// ribbon's vertices, the depth clamp, the buffer choice); and the units'
// own copies of the cycle routines.
#include "game_trail_fixture.h"
#include "generated/game/units/game_trail_frame.h"

#include <map>

namespace gtrailtest {
namespace {

constexpr u32 kArray = 0x80140000u;
constexpr u8 kFill = 0xA5u;

struct Saved {
    u32 s[9];
};
Saved plant_saved(GuestHarness& h) {
    Saved v;
    for (u32 k = 0; k < 8; ++k) h.cpu().gpr[S0 + k] = v.s[k] = 0x51000000u + k;
    h.cpu().gpr[FP] = v.s[8] = 0x5F000000u;
    return v;
}
void expect_saved_kept(GuestHarness& h, const Saved& v) {
    for (u32 k = 0; k < 8; ++k) EXPECT_EQ(h.cpu().gpr[S0 + k], v.s[k]) << "s" << k;
    EXPECT_EQ(h.cpu().gpr[FP], v.s[8]);
    EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    EXPECT_EQ(h.cpu().gpr[RA], GuestHarness::kSentinel);
}

// Bytes of a run's RAM diff outside [lo, hi) and outside the routine's
// stack frame below the caller's sp.
std::vector<u32> changed_outside(const RunReport& r, u32 lo, u32 hi, u32 frame) {
    std::vector<u32> out;
    const u32 top = GuestHarness::kStackTop;
    for (const auto& d : r.ram_diff)
        if (!(d.addr >= lo && d.addr < hi) && !(d.addr >= top - frame && d.addr < top)) out.push_back(d.addr);
    return out;
}

// ---------------------------------------------------------------- set-up

struct SetUpCase {
    u32 a0, colour, gpu_type;
};

TEST(TrailSetUp, PacketsColoursPageAndWorkBuffer) {
    const SetUpCase cases[] = {
        {0x100, 0x00332211u, 1},      // low byte 0: nothing prepared
        {1, 0xAA332211u, 1},          // one record, the colour as given (top byte ignored)
        {3, 0x00102030u, 2},          // record 2: 0x40/0x40/0x30
        {0x202, 0x000000F8u, 0},      // red wraps: record 1 red 0x00
        {4, 0x00FFFFFFu, 7},          // any other type: the 8-bit page
    };
    for (const SetUpCase& c : cases) {
        SCOPED_TRACE(c.a0);
        GuestHarness h;
        prepare(h);
        LibraryStubs lib;
        lib.install(h);
        const u32 n = c.a0 & 0xFFu;
        const std::vector<u8> fill((n + 1) * 256u, kFill);
        h.write_ram(kArray, fill.data(), static_cast<u32>(fill.size()));
        h.write_word(kWorkBufferPointer, 0x80150000u);
        put8(h, kGpuType, c.gpu_type);
        h.write_word(kScratch, 0x12345678u);
        const Saved saved = plant_saved(h);

        const RunReport r = h.call(kSetUp, {c.a0, kArray, c.colour});
        expect_returned(r);
        expect_saved_kept(h, saved);
        EXPECT_EQ(h.cpu().gpr[V0], kWorkBufferPointer);
        EXPECT_EQ(h.read_word(kScratch), 0xFFFFFFFFu);
        EXPECT_EQ(h.read_word(kWorkBufferPointer), 0x80150000u + 256u * n);
        EXPECT_EQ(gtrail::g_trail_block_overrun, 0u);

        // The array as the set-up leaves it; every other byte keeps the fill.
        std::vector<u8> want = fill;
        const bool wide = c.gpu_type == 1 || c.gpu_type == 2;
        const u32 mode = wide ? 0xE1000200u : 0xE1000080u;
        const u32 R = c.colour & 0xFF, G = (c.colour >> 8) & 0xFF, B = (c.colour >> 16) & 0xFF;
        std::vector<GuestCall> calls;
        for (u32 i = n; i-- > 0;) {
            const u32 rec = kArray + 256u * i;
            for (u32 p = 0; p < 0x90; p += 0x24) {
                u8* q = &want[256u * i + p];
                q[3] = 8;
                for (u32 k = 0; k < 4; ++k) {
                    q[4 + k] = static_cast<u8>(mode >> (8 * k));
                    q[8 + k] = 0;
                    q[12 + k] = 0;
                }
                q[16] = static_cast<u8>(R + 8 * i);
                q[17] = static_cast<u8>(G + 16 * i);
                q[18] = static_cast<u8>(B + 16 * i);
                q[19] = 0x2A;
                EXPECT_EQ(get8(h, rec + p + 16), q[16]);
                calls.push_back({kQuadInit, 0, {rec + p + 12}});
                calls.push_back({kSemiTrans, 0, {rec + p + 12, 1}});
                calls.push_back({kGpuTypeFn});
                if (c.gpu_type != 1) calls.push_back({kGpuTypeFn});
                calls.push_back({kDrawMode, 0, {rec + p, 0, 0, wide ? 0x200u : 0x80u}});
                calls.push_back({kMerge, 0, {rec + p, rec + p + 12}});
            }
        }
        std::vector<u8> got(want.size());
        h.read_ram(kArray, got.data(), static_cast<u32>(got.size()));
        EXPECT_EQ(got, want);
        // Nothing else but the frame, the scratch word and the pointer.
        std::vector<u32> others = changed_outside(r, kArray, kArray + static_cast<u32>(fill.size()), 64);
        std::erase_if(others, [](u32 a) { return (a >= kScratch && a < kScratch + 4) || (a >= kWorkBufferPointer && a < kWorkBufferPointer + 4); });
        EXPECT_THAT(others, testing::IsEmpty());
        // The calls in order with the arguments each routine takes (the
        // GPU type takes none; the draw mode's fifth is 0).
        ASSERT_EQ(r.calls.size(), calls.size());
        const std::map<u32, u32> arg_count = {{kQuadInit, 1}, {kSemiTrans, 2}, {kGpuTypeFn, 0}, {kDrawMode, 4}, {kMerge, 2}};
        for (size_t k = 0; k < calls.size(); ++k) {
            EXPECT_EQ(r.calls[k].target, calls[k].target) << k;
            for (u32 a = 0; a < arg_count.at(calls[k].target); ++a)
                EXPECT_EQ(r.calls[k].args[a], calls[k].args[a]) << k << " arg " << a;
            if (calls[k].target == kDrawMode) { EXPECT_EQ(r.calls[k].stack_args[0], 0u) << k; }
        }
    }
}

// ---------------------------------------------------------------- storing

constexpr u32 kA = 0x80148000u, kB = 0x80148040u, kV1 = 0x80148081u, kV2 = 0x801480C3u;

// The caller's stack arguments: the V2 source, the record index, the count.
void store_call(GuestHarness& h, u32 k, u32 n) {
    h.write_word(GuestHarness::kStackTop + 0x10, kV2);
    h.write_word(GuestHarness::kStackTop + 0x14, k);
    h.write_word(GuestHarness::kStackTop + 0x18, n);
}

TEST(TrailHistory, StoringModeWritesOneRecordAndItsHalfwayMatrix) {
    GuestHarness h;
    prepare(h);
    LibraryStubs lib;
    lib.install(h);
    const std::vector<u8> fill(3 * 256u, kFill);
    h.write_ram(kArray, fill.data(), static_cast<u32>(fill.size()));
    // The half-way pairs of the rotation elements, and translation words
    // that wrap in 32 bits.
    const i16 a_rot[9] = {1, 4, -3, 0, 100, -100, 32767, -32768, 7};
    const i16 b_rot[9] = {4, 1, 0, -3, -100, 100, -32768, 32767, 7};
    Mat A{}, B{};
    for (u32 e = 0; e < 9; ++e) {
        A.m[e] = a_rot[e];
        B.m[e] = b_rot[e];
    }
    A.pad = 0x1111;
    B.pad = 0x2222;
    A.t[0] = 0x7FFFFFFF; B.t[0] = -0x7FFFFFFF - 1;
    A.t[1] = -5;         B.t[1] = 10;
    A.t[2] = 1000;       B.t[2] = -1001;
    put(h, kA, A);
    put(h, kB, B);
    const u8 v1[8] = {1, 2, 3, 4, 5, 6, 7, 8}, v2[8] = {9, 10, 11, 12, 13, 14, 15, 16};
    h.write_ram(kV1, v1, 8);
    h.write_ram(kV2, v2, 8);
    h.write_word(kScratch, 0x77u);
    store_call(h, 0x301, 0x100);  // k = 1, n = 0 (low bytes)
    const Saved saved = plant_saved(h);

    const RunReport r = h.call(kDraw, {kArray, kA, kB, kV1});
    expect_returned(r);
    expect_saved_kept(h, saved);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(h.read_word(kScratch), 0x77u);
    const u32 rec = kArray + 256u;
    Mat M = get_mat(h, rec + 0xD0);
    const i16 want_rot[9] = {2, 3, -2, -1, 0, 0, 0, -1, 7};
    for (u32 e = 0; e < 9; ++e) EXPECT_EQ(M.m[e], want_rot[e]) << e;
    EXPECT_EQ(M.pad, kFill | (kFill << 8));  // the spare halfword is not written
    // d = B - A wraps: 0x80000000 - 0x7FFFFFFF = 1 -> half 0.
    EXPECT_EQ(M.t[0], 0x7FFFFFFF);
    EXPECT_EQ(M.t[1], 2);       // -5 + 15/2
    EXPECT_EQ(M.t[2], 0);       // 1000 + (-2001)/2 = 1000 - 1000
    const Mat a_copy = get_mat(h, rec + 0x90), b_copy = get_mat(h, rec + 0xB0);
    EXPECT_EQ(std::memcmp(&a_copy, &A, 32), 0);
    EXPECT_EQ(std::memcmp(&b_copy, &B, 32), 0);
    u8 got[16];
    h.read_ram(rec + 0xF0, got, 16);
    EXPECT_EQ(std::memcmp(got, v1, 8), 0);
    EXPECT_EQ(std::memcmp(got + 8, v2, 8), 0);
    // Only bytes +0x90..+0xE1 and +0xE4..+0xFF of record 1 (and the frame).
    for (const auto& d : r.ram_diff) {
        if (d.addr >= GuestHarness::kStackTop - 0x108 && d.addr < GuestHarness::kStackTop) continue;
        EXPECT_TRUE(d.addr >= rec + 0x90 && d.addr < rec + 0x100 && d.addr != rec + 0xE2 && d.addr != rec + 0xE3)
            << std::hex << d.addr;
    }
}

// ---------------------------------------------------------------- drawing

struct Ribbon {
    GuestHarness h;
    LibraryStubs lib;
    Ribbon() {
        prepare(h);
        lib.install(h);
        const std::vector<u8> fill(6 * 256u, 0);
        h.write_ram(kArray, fill.data(), static_cast<u32>(fill.size()));
        for (u32 b = 0; b < 2; ++b) {
            const u32 ot = 0x80160000u + 0x1000u * b;
            h.write_word(kOtHeaders + 20 * b + 4, ot);
            for (u32 e = 0; e < 256; ++e) h.write_word(ot + 4 * e, 0x00FFFFFFu);
        }
        h.write_word(kViewPtr, 0x800B8B70u);
        // Each record's vectors and matrices: V1 = (10i, 20, 30i),
        // V2 = (-10i, 40, 5), A/B/M identity with translations by record.
        for (u32 i = 0; i < 6; ++i) {
            const u32 rec = kArray + 256u * i;
            const i16 v1[4] = {static_cast<i16>(10 * i), 20, static_cast<i16>(30 * i), 0};
            const i16 v2[4] = {static_cast<i16>(-10 * static_cast<i32>(i)), 40, 5, 0};
            h.write_ram(rec + 0xF0, v1, 8);
            h.write_ram(rec + 0xF8, v2, 8);
            put(h, rec + 0x90, identity(100 * i, 1, 2));
            put(h, rec + 0xB0, identity(200 * i, 3, 4));
            put(h, rec + 0xD0, identity(300 * i, 5, 6));
        }
    }
    RunReport draw(u32 n, const Mat& a, const Mat& b) {
        put(h, kA, a);
        put(h, kB, b);
        store_call(h, 0, n);
        return h.call(kDraw, {kArray, kA, kB, 0});
    }
    u32 word(u32 a) { return h.read_word(a); }
    // The screen word the projection stub writes for a point.
    static u32 sxy(i32 x, i32 y) { return (static_cast<u32>(x) & 0xFFFFu) | (static_cast<u32>(y) << 16); }
};

TEST(TrailHistory, OneRecordShiftsAndLinksTwoPackets) {
    Ribbon rb;
    const Mat old0 = get_mat(rb.h, kArray + 0x90);
    const Mat A = identity(7, 8, 9), B = identity(11, 12, 13);
    const Saved saved = plant_saved(rb.h);
    const RunReport r = rb.draw(1, A, B);
    expect_returned(r);
    expect_saved_kept(rb.h, saved);
    EXPECT_EQ(gtrail::g_trail_block_overrun, 0u);
    // Record 1 holds record 0's old triple; record 0 the new one.
    const Mat moved = get_mat(rb.h, kArray + 256 + 0x90);
    EXPECT_EQ(std::memcmp(&moved, &old0, 32), 0);
    const Mat a0 = get_mat(rb.h, kArray + 0x90);
    EXPECT_EQ(std::memcmp(&a0, &A, 32), 0);
    EXPECT_EQ(get_mat(rb.h, kArray + 0xD0).t[0], 9);  // 7 + (11 - 7) / 2
    // Two packets of record 0 linked into buffer 0's table (depth 0).
    EXPECT_EQ(rb.word(0x80160000u) & 0x00FFFFFFu, (kArray + 0x48) & 0x00FFFFFFu);
    EXPECT_EQ(rb.word(kArray + 0x48) & 0x00FFFFFFu, kArray & 0x00FFFFFFu);
    EXPECT_EQ(rb.word(kArray) & 0x00FFFFFFu, 0x00FFFFFFu);
    for (u32 p : {0x24u, 0x6Cu}) EXPECT_EQ(rb.word(kArray + p), 0u) << p;
    EXPECT_EQ(rb.word(kScratch), 0xFFFFFFFFu);
    // V1.y and V2.y are back.
    EXPECT_EQ(get_s16(rb.h, kArray + 0xF2), 20);
    EXPECT_EQ(get_s16(rb.h, kArray + 0xFA), 40);
    // The calls in the order the drawing makes them.
    const std::vector<u32> per_record = {kApply, kApply, kSetRot, kSetTrans, kProject, kLink,
                                         kApply, kApply, kSetRot, kSetTrans, kProject, kLink};
    std::vector<u32> want = {kApply, kApply};
    want.insert(want.end(), per_record.begin(), per_record.end());
    EXPECT_EQ(targets(r), want);
    for (const GuestCall& c : r.calls)
        if (c.target == kSetRot || c.target == kSetTrans) { EXPECT_EQ(c.args[0], 0x800B8B70u); }
}

TEST(TrailHistory, RibbonVerticesFollowTheSamples) {
    Ribbon rb;
    // Record 2 (the oldest for n = 2): A and B share a translation but not
    // a rotation; the mixed sample's second point follows A's rotation.
    Mat a2 = identity(0, 0, 0), b2 = identity(0, 0, 0);
    a2.m[0] = 0; a2.m[1] = 4096;        // x' = y
    a2.m[3] = 4096; a2.m[4] = 0;        // y' = x
    b2.t[0] = 1000; b2.t[1] = 2000;     // B's translation
    a2.t[0] = 1000; a2.t[1] = 2000;
    put(rb.h, kArray + 2 * 256 + 0x90, a2);
    put(rb.h, kArray + 2 * 256 + 0xB0, b2);
    // The history shift moves record 1's triple to record 2 first, so
    // record 1 is given the same matrices.
    const u32 r1 = kArray + 256;
    put(rb.h, r1 + 0x90, a2);
    put(rb.h, r1 + 0xB0, b2);
    const RunReport r = rb.draw(2, identity(1, 1, 1), identity(3, 3, 3));
    expect_returned(r);
    // After the shift record 2 holds record 1's triple (a2, b2, its M).
    const i16 v1n[3] = {20, 20, 60}, v2n[3] = {-20, 40, 5};  // record 2's vectors
    // Oldest sample: Pb = B.V1 + tB, Pa = rot(A).V2 + tB.
    const u32 pb = Ribbon::sxy(v1n[0] + 1000, v1n[1] + 2000);
    const u32 pa = Ribbon::sxy(v2n[1] + 1000, v2n[0] + 2000);
    // Record 1's first-segment packet (buffer 0): H_1 then S_2.
    const u32 q = r1 + 0;
    // Record 1 now holds record 0's old triple: M translation (0, 5), B (0, 3).
    const i32 mx = 0, my = 5;
    EXPECT_EQ(rb.word(q + 20), Ribbon::sxy(10 + mx, 20 + 50 + my));
    EXPECT_EQ(rb.word(q + 24), Ribbon::sxy(-10 + mx, 40 + 100 + my));
    EXPECT_EQ(rb.word(q + 28), pb);
    EXPECT_EQ(rb.word(q + 32), pa);
    // Its second segment: H_1 then S_1 = B_1 applied to V1/V2.
    EXPECT_EQ(rb.word(q + 0x48 + 20), rb.word(q + 20));
    EXPECT_EQ(rb.word(q + 0x48 + 28), Ribbon::sxy(10, 20 + 3));
    EXPECT_EQ(rb.word(q + 0x48 + 32), Ribbon::sxy(-10, 40 + 3));
}

TEST(TrailHistory, DepthsClampToTheLastEntry) {
    Ribbon rb;
    rb.lib.depths = {0x0FEF, 0x0FF0, 0x1000, 0xFFFF, 0, 5};
    const RunReport r = rb.draw(3, identity(), identity());
    expect_returned(r);
    const u32 ot = 0x80160000u;
    auto link = [&](u32 e) { return rb.word(ot + 4 * e) & 0x00FFFFFFu; };
    auto next = [&](u32 p) { return rb.word(p) & 0x00FFFFFFu; };
    const u32 rec2 = kArray + 512, rec1 = kArray + 256, rec0 = kArray;
    EXPECT_EQ(link(254), rec2 & 0x00FFFFFFu);
    EXPECT_EQ(link(255), (rec1 + 0x48) & 0x00FFFFFFu);
    EXPECT_EQ(next(rec1 + 0x48), rec1 & 0x00FFFFFFu);
    EXPECT_EQ(next(rec1), (rec2 + 0x48) & 0x00FFFFFFu);
    EXPECT_EQ(link(0), (rec0 + 0x48) & 0x00FFFFFFu);
    EXPECT_EQ(next(rec0 + 0x48), rec0 & 0x00FFFFFFu);
    for (u32 e = 1; e < 254; ++e) EXPECT_EQ(link(e), 0x00FFFFFFu) << e;
}

TEST(TrailHistory, BufferOneWritesOnlyItsPackets) {
    Ribbon rb;
    put8(rb.h, kBufferByte, 1);
    const RunReport r = rb.draw(1, identity(), identity());
    expect_returned(r);
    EXPECT_EQ(rb.word(0x80161000u) & 0x00FFFFFFu, (kArray + 0x6C) & 0x00FFFFFFu);
    EXPECT_EQ(rb.word(kArray + 0x6C) & 0x00FFFFFFu, (kArray + 0x24) & 0x00FFFFFFu);
    EXPECT_EQ(rb.word(0x80160000u), 0x00FFFFFFu);
    for (u32 off = 0; off < 0x24; off += 4) {
        EXPECT_EQ(rb.word(kArray + off), 0u) << off;
        EXPECT_EQ(rb.word(kArray + 0x48 + off), 0u) << off;
    }
    EXPECT_NE(rb.word(kArray + 0x24 + 20), 0u);
}

// ---------------------------------------------------------------- cycles

// The units' own copies of the cycle routines (this file includes the
// same frame, so it gets the same copies).
struct CycleState {
    CycleState() {
        psx_cycle_count = 1000;
        psx_next_service_cycle = ~0ull;
        g_psx_cyc_batch = 0;
        g_psx_cyc_batch_limit = 0;
        g_psx_cyc_local_acc = nullptr;
        g_psx_cyc_bb_defer = 0;
        g_psx_gcs_frac = 0;
    }
};

TEST(TrailCycles, TheFourCasesOfTheCharge) {
    GuestHarness h;
    {   // Inside a compiled function: charges only grow the batch.
        CycleState s;
        g_psx_cyc_bb_defer = 1;
        psx_cyc_charge(5);
        psx_cyc_charge(7);
        EXPECT_EQ(g_psx_cyc_batch, 12u);
        EXPECT_EQ(psx_cycle_count, 1000u);
        psx_cyc_batch_flush();
        EXPECT_EQ(psx_cycle_count, 1012u);
        g_psx_cyc_bb_defer = 0;
    }
    {   // 70 cycles outside compiled code with 30 left to the service point.
        CycleState s;
        psx_next_service_cycle = 1030;
        g_plp_cycle_diag = 1;
        g_plp_svc_calls = 0;
        psx_cyc_charge(70);
        EXPECT_EQ(psx_cycle_count, 1070u);
        EXPECT_EQ(g_plp_svc_calls, 1u);
        EXPECT_EQ(g_psx_cyc_batch, 0u);
        EXPECT_EQ(g_psx_cyc_batch_limit, 0u);
        g_plp_cycle_diag = 0;
    }
    {   // A local accumulator that would pass 0x0FFFFFFF is committed.
        CycleState s;
        u32 acc = 0x0FFFFFF0u;
        g_psx_cyc_local_acc = &acc;
        psx_cyc_charge(0x20);
        g_psx_cyc_local_acc = nullptr;
        EXPECT_EQ(psx_cycle_count, 1000u + 0x0FFFFFF0u);
        EXPECT_EQ(acc, 0x20u);
    }
    {   // Scale one half: two single cycles commit one.
        CycleState s;
        const u32 scale = g_psx_gcs_recip_q16;
        g_psx_gcs_recip_q16 = 0x8000u;
        psx_cyc_charge(1);
        EXPECT_EQ(g_psx_gcs_frac, 0x8000u);
        EXPECT_EQ(psx_cycle_count, 1000u);
        psx_cyc_charge(1);
        EXPECT_EQ(psx_cycle_count, 1001u);
        g_psx_gcs_recip_q16 = scale;
        g_psx_gcs_frac = 0;
    }
}

}  // namespace
}  // namespace gtrailtest
