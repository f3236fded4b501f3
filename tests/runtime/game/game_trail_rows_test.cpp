// The trail routines' rows: every resume row resumes its block, a run
// entered at any row with the state the whole run had there ends exactly
// as the whole run does, and the interrupt checks fall at exactly the
// calls, branch targets and the return.
#include "game_trail_fixture.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace gtrailtest {
namespace {

constexpr u32 kArray = 0x80140000u;
constexpr u32 kRamBytes = 0x200000u;

TEST(TrailRows, EveryResumeRowResumes) {
    GuestHarness h;
    prepare(h);
    h.cpu().gpr[RA] = GuestHarness::kSentinel;
    const auto ours = [](u32 a) { return a >= kSetUp && a < kDrawEnd; };
    u32 rows = 0;
    for (u32 i = 0; i < k_psx_game_tables.row_count; ++i)
        rows += ours(k_psx_game_tables.rows[i].addr) && k_psx_game_tables.rows[i].resume_pc != 0;
    EXPECT_EQ(rows, 63u);
    EXPECT_THAT(harness::rows_not_resumed(h, k_psx_game_tables, ours), testing::IsEmpty());
}

struct Snapshot {
    CPUState cpu;
    std::vector<u8> ram, scratch;
    std::deque<u32> depths;
};

struct EndState {
    std::vector<u8> ram, scratch;
    u32 gpr[32];
};

EndState end_state(GuestHarness& h) {
    EndState e{std::vector<u8>(kRamBytes), std::vector<u8>(1024), {}};
    h.read_ram(0x80000000u, e.ram.data(), kRamBytes);
    h.read_ram(kScratch, e.scratch.data(), 1024);
    std::memcpy(e.gpr, h.cpu().gpr, sizeof e.gpr);
    return e;
}

// Runs `entry` once from the state `setup` makes, keeping the state at the
// first arrival at every row of [lo, hi) (call returns as the stub
// returns, branch targets at their interrupt check); then enters every
// kept row with its state and compares the end with the whole run's.
// A row reached only by running on from the block before it has no check
// of its own: `derive` may add its state from the kept ones. Returns the
// rows entered.
using Derive = std::function<void(std::map<u32, Snapshot>&)>;
std::vector<u32> resume_everywhere(u32 entry, u32 lo, u32 hi, const std::vector<u32>& args,
                                   const std::function<void(GuestHarness&, LibraryStubs&)>& setup,
                                   const Derive& derive = {}) {
    GuestHarness h;
    prepare(h);
    LibraryStubs lib;
    lib.install(h);
    setup(h, lib);
    std::map<u32, Snapshot> kept;
    const auto keep = [&](CPUState& c, u32 at) {
        if (at < lo || at >= hi || kept.count(at) || at == entry) return;
        Snapshot s{c, std::vector<u8>(kRamBytes), std::vector<u8>(1024), lib.depths};
        h.read_ram(0x80000000u, s.ram.data(), kRamBytes);
        h.read_ram(kScratch, s.scratch.data(), 1024);
        kept.emplace(at, std::move(s));
    };
    lib.after = [&](CPUState& c) { keep(c, c.gpr[RA]); };
    h.script_irq_checks([&](CPUState& c, u32 pc, u32) { keep(c, pc); });
    expect_returned(h.call(entry, args));
    lib.after = nullptr;
    h.script_irq_checks({});
    const EndState whole = end_state(h);
    if (derive) derive(kept);

    std::vector<u32> reached;
    for (auto& [row, s] : kept) {
        SCOPED_TRACE(testing::Message() << std::hex << row);
        reached.push_back(row);
        h.write_ram(0x80000000u, s.ram.data(), kRamBytes);
        h.write_ram(kScratch, s.scratch.data(), 1024);
        h.cpu() = s.cpu;
        lib.depths = s.depths;
        const RunReport r = h.run(row);
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        if (r.stop != Stop::Returned) continue;
        const EndState e = end_state(h);
        EXPECT_TRUE(e.ram == whole.ram);
        EXPECT_TRUE(e.scratch == whole.scratch);
        for (u32 k = 1; k < 32; ++k) EXPECT_EQ(e.gpr[k], whole.gpr[k]) << "r" << k;
    }
    return reached;
}

TEST(TrailRows, EnteringAtAnyRowEndsAsTheWholeRun) {
    // Set-up of two records with GPU type 2 (both type calls, then the wide
    // page) and type 0 (both calls, the other page): between them every row
    // of the set-up is reached. The first packet's block after the loop
    // head is reached by running on from it: its state is the loop head's
    // with the colour split into s2, s3, s5 and the types 1 and 2 in s6, s7.
    const Derive after_head = [](std::map<u32, Snapshot>& kept) {
        Snapshot s = kept.at(0x8005E74Cu);
        const u32 colour = s.cpu.gpr[S0 + 1];
        s.cpu.gpr[S0 + 2] = colour & 0xFFu;
        s.cpu.gpr[S0 + 3] = (colour >> 8) & 0xFFu;
        s.cpu.gpr[S0 + 5] = (colour >> 16) & 0xFFu;
        s.cpu.gpr[S0 + 6] = 1;
        s.cpu.gpr[S0 + 7] = 2;
        kept.emplace(0x8005E768u, std::move(s));
    };
    auto setup_rows = resume_everywhere(kSetUp, kSetUp, kSetUpEnd, {2, kArray, 0x00102030u},
                                        [](GuestHarness& h, LibraryStubs&) { put8(h, kGpuType, 2); }, after_head);
    const auto other = resume_everywhere(kSetUp, kSetUp, kSetUpEnd, {2, kArray, 0x00102030u},
                                         [](GuestHarness& h, LibraryStubs&) { put8(h, kGpuType, 0); });
    setup_rows.insert(setup_rows.end(), other.begin(), other.end());
    std::sort(setup_rows.begin(), setup_rows.end());
    setup_rows.erase(std::unique(setup_rows.begin(), setup_rows.end()), setup_rows.end());
    EXPECT_EQ(setup_rows.size(), 39u);
    // The drawing: one storing call, then two records with depths that
    // take both clamps.
    const auto draw_setup = [](u32 n) {
        return [n](GuestHarness& h, LibraryStubs& lib) {
            for (u32 b = 0; b < 2; ++b) {
                h.write_word(kOtHeaders + 20 * b + 4, 0x80160000u + 0x1000u * b);
                for (u32 e = 0; e < 256; ++e) h.write_word(0x80160000u + 0x1000u * b + 4 * e, 0x00FFFFFFu);
            }
            h.write_word(kViewPtr, 0x800B8B70u);
            for (u32 i = 0; i < 3; ++i) {
                put(h, kArray + 256 * i + 0x90, identity(10 * i, 1, 2));
                put(h, kArray + 256 * i + 0xB0, identity(20 * i, 3, 4));
                const i16 v[8] = {1, 2, 3, 0, 4, 5, 6, 0};
                h.write_ram(kArray + 256 * i + 0xF0, v, sizeof v);
            }
            put(h, 0x80148000u, identity(5, 6, 7));
            put(h, 0x80148040u, identity(8, 9, 10));
            h.write_word(GuestHarness::kStackTop + 0x10, 0x80148080u);
            h.write_word(GuestHarness::kStackTop + 0x14, 1);
            h.write_word(GuestHarness::kStackTop + 0x18, n);
            lib.depths = {0x1000, 0x20, 0x10, 0x0FF0};
        };
    };
    auto rows = resume_everywhere(kDraw, kDraw, kDrawEnd, {kArray, 0x80148000u, 0x80148040u, 0x80148080u}, draw_setup(0));
    const auto more = resume_everywhere(kDraw, kDraw, kDrawEnd, {kArray, 0x80148000u, 0x80148040u, 0x80148080u}, draw_setup(2));
    rows.insert(rows.end(), more.begin(), more.end());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    EXPECT_EQ(rows.size(), 24u);
}

TEST(TrailRows, InterruptChecksAtCallsBranchTargetsAndTheReturn) {
    {
        GuestHarness h;
        prepare(h);
        LibraryStubs lib;
        lib.install(h);
        put8(h, kGpuType, 2);
        const RunReport r = h.call(kSetUp, {1, kArray, 0});
        expect_returned(r);
        // Per packet: the quadrilateral, the flag, the type (not 1: on to
        // the second call), the type again (2: on to the wide page), the
        // draw mode, the merge.
        const u32 second[4] = {0x8005E7A8u, 0x8005E884u, 0x8005E968u, 0x8005EA4Cu};
        const u32 wide[4] = {0x8005E7B8u, 0x8005E894u, 0x8005E978u, 0x8005EA5Cu};
        std::vector<u32> want = {0x8005E74Cu};
        for (u32 p = 0; p < 4; ++p)
            want.insert(want.end(), {kQuadInit, kSemiTrans, kGpuTypeFn, second[p], kGpuTypeFn, wide[p], kDrawMode, kMerge});
        want.insert(want.end(), {0x8005EB04u, GuestHarness::kSentinel, GuestHarness::kSentinel});
        EXPECT_EQ(r.irq_check_pcs, want);
    }
    {
        GuestHarness h;
        prepare(h);
        LibraryStubs lib;
        lib.install(h);
        h.write_word(kOtHeaders + 4, 0x80160000u);
        lib.depths = {0x20, 0x1000};
        h.write_word(GuestHarness::kStackTop + 0x18, 1);
        const RunReport r = h.call(kDraw, {kArray, 0x80148000u, 0x80148040u, 0});
        expect_returned(r);
        const std::vector<u32> want = {0x8005EE1Cu, 0x8005EF34u, kApply, kApply, kApply, kApply, kSetRot, kSetTrans,
                                       kProject, 0x8005F374u, kLink, kApply, kApply, kSetRot, kSetTrans, kProject,
                                       0x8005F4ECu, kLink, 0x8005F550u, GuestHarness::kSentinel, GuestHarness::kSentinel};
        EXPECT_EQ(r.irq_check_pcs, want);
    }
}

}  // namespace
}  // namespace gtrailtest
