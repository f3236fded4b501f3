// The sound-RAM allocator on a 33-entry table (the voice layer's count of
// 32): set-up, allocation, free and the maintenance run, checked by v0 and
// the whole table after every step.
#include <gmock/gmock.h>

#include <utility>
#include <vector>

#include "spu_lib_fixture.h"

namespace spulibtest {
namespace {

constexpr u32 kSetup = 0x800891D4u, kAlloc = 0x80089228u, kFree = 0x800897F0u, kMaintain = 0x800894F0u;
constexpr u32 kTableAddr = 0x800B62E0u;
constexpr u32 kEntries = 33u;
constexpr u32 kJunk = 0xA5A5A5A5u;

using Entry = std::pair<u32, u32>;
using Table = std::vector<Entry>;

struct Alloc {
    GuestHarness h;
    explicit Alloc(u32 reserved = 0, u32 area = 0) {
        prepare(h);
        plant_address_constants(h);
        h.write_word(kReserved, reserved);
        h.write_word(kAreaStart, area);
        for (u32 i = 0; i < kEntries; ++i) {
            h.write_word(kTableAddr + 8u * i, kJunk);
            h.write_word(kTableAddr + 8u * i + 4u, kJunk);
        }
    }
    // A table as given, its tail index and count.
    void plant(const Table& t, u32 tail, u32 count = 32) {
        for (u32 i = 0; i < t.size(); ++i) {
            h.write_word(kTableAddr + 8u * i, t[i].first);
            h.write_word(kTableAddr + 8u * i + 4u, t[i].second);
        }
        h.write_word(kTable, kTableAddr);
        h.write_word(kTableTail, tail);
        h.write_word(kTableCount, count);
    }
    u32 call(u32 fn, std::vector<u32> args, u32* maint = nullptr) {
        RunReport r = h.call(fn, std::move(args));
        expect_returned(r);
        if (maint) *maint = dispatches_of(r, kMaintain);
        return h.cpu().gpr[V0];
    }
    u32 alloc(u32 size, u32* maint = nullptr) { return call(kAlloc, {size}, maint); }
    u32 free(u32 addr) { return call(kFree, {addr}); }
    Table table(u32 n) const {
        Table t;
        for (u32 i = 0; i < n; ++i) t.emplace_back(h.read_word(kTableAddr + 8u * i), h.read_word(kTableAddr + 8u * i + 4u));
        return t;
    }
    u32 tail() const { return h.read_word(kTableTail); }
};

TEST(SpuLibAlloc, SetUpMakesOneTail) {
    Alloc a;
    EXPECT_EQ(a.call(kSetup, {32, kTableAddr}), 32u);
    EXPECT_EQ(a.table(2), (Table{{0x40001010u, 0x7EFF0u}, {kJunk, kJunk}}));
    EXPECT_EQ(a.tail(), 0u);
    EXPECT_EQ(a.h.read_word(kTableCount), 32u);
    EXPECT_EQ(a.h.read_word(kTable), kTableAddr);
    for (u32 bad : {0u, static_cast<u32>(-5)}) {
        a.h.write_word(kTableTail, 7);
        EXPECT_EQ(a.call(kSetup, {bad, 0x80100000u}), 0u);
        EXPECT_EQ(a.h.read_word(kTableCount), 32u);
        EXPECT_EQ(a.tail(), 7u);
        EXPECT_EQ(a.h.read_word(kTable), kTableAddr);
    }
}

TEST(SpuLibAlloc, FirstAllocationSplitsTheTailAndRunsTheMaintenanceOnce) {
    Alloc a;
    a.call(kSetup, {32, kTableAddr});
    u32 maint = 0;
    EXPECT_EQ(a.alloc(0x1000, &maint), 0x1010u);
    EXPECT_EQ(maint, 1u);
    EXPECT_EQ(a.table(3), (Table{{0x1010u, 0x1000u}, {0x40002010u, 0x7DFF0u}, {kJunk, kJunk}}));
    EXPECT_EQ(a.tail(), 1u);
    // The second allocation runs it before its search and after its split.
    EXPECT_EQ(a.alloc(0x20, &maint), 0x2010u);
    EXPECT_EQ(maint, 2u);
    EXPECT_EQ(a.table(3), (Table{{0x1010u, 0x1000u}, {0x2010u, 0x20u}, {0x40002030u, 0x7DFD0u}}));
}

TEST(SpuLibAlloc, RequestsRoundToTheAddressUnit) {
    struct Case {
        u32 request, size;
    } cases[] = {{8, 8}, {9, 16}, {0x1001, 0x1008}};
    for (const Case& k : cases) {
        Alloc a;
        a.call(kSetup, {32, kTableAddr});
        EXPECT_EQ(a.alloc(k.request), 0x1010u) << k.request;
        EXPECT_EQ(a.table(2), (Table{{0x1010u, k.size}, {0x40000000u | (0x1010u + k.size), 0x7EFF0u - k.size}}));
    }
    // 1 and 7 round to 0: the zero-size block is dropped, the tail copied back.
    for (u32 request : {1u, 7u}) {
        Alloc a;
        a.call(kSetup, {32, kTableAddr});
        EXPECT_EQ(a.alloc(request), 0x40001010u);
        EXPECT_EQ(a.table(1), (Table{{0x40001010u, 0x7EFF0u}}));
        EXPECT_EQ(a.tail(), 0u);
    }
}

TEST(SpuLibAlloc, FreeBlocksAreReusedAndSplit) {
    const Table base{{0x1010, 0x1000}, {0x80002010u, 0x3000}, {0x5010, 0x1000}, {0x40006010u, 0x79FF0}};
    {  // exact fit: reused in place
        Alloc a;
        a.plant(base, 3);
        EXPECT_EQ(a.alloc(0x3000), 0x2010u);
        Table want = base;
        want[1].first = 0x2010;
        EXPECT_EQ(a.table(4), want);
        EXPECT_EQ(a.tail(), 3u);
    }
    {  // split: the rest sorted in just after the block
        Alloc a;
        a.plant(base, 3);
        EXPECT_EQ(a.alloc(0x1000), 0x2010u);
        EXPECT_EQ(a.table(5), (Table{{0x1010, 0x1000}, {0x2010, 0x1000}, {0x80003010u, 0x2000}, {0x5010, 0x1000},
                                     {0x40006010u, 0x79FF0}}));
        EXPECT_EQ(a.tail(), 4u);
    }
}

TEST(SpuLibAlloc, FreeMergesNeighboursAndFoldsIntoTheTail) {
    {  // between two free neighbours
        Alloc a;
        a.plant({{0x1010, 0x1000}, {0x80002010u, 0x1000}, {0x3010, 0x1000}, {0x80004010u, 0x1000}, {0x5010, 0x1000},
                 {0x40006010u, 0x79FF0}},
                5);
        a.free(0x3010);
        EXPECT_EQ(a.table(4), (Table{{0x1010, 0x1000}, {0x80002010u, 0x3000}, {0x5010, 0x1000}, {0x40006010u, 0x79FF0}}));
        EXPECT_EQ(a.tail(), 3u);
        // Freeing it again finds only the free entry: nothing changes.
        const Table before = a.table(6);
        a.free(0x3010);
        EXPECT_EQ(a.table(6), before);
        EXPECT_EQ(a.tail(), 3u);
    }
    {  // the merged block is the last before the tail: it becomes the tail
        Alloc a;
        a.plant({{0x1010, 0x1000}, {0x80002010u, 0x1000}, {0x3010, 0x1000}, {0x40004010u, 0x7BFF0}}, 3);
        a.free(0x3010);
        EXPECT_EQ(a.table(2), (Table{{0x1010, 0x1000}, {0x40002010u, 0x7DFF0}}));
        EXPECT_EQ(a.tail(), 1u);
    }
}

TEST(SpuLibAlloc, FullTableServesOnlyFreeBlocksAndLosesTheirRest) {
    Alloc a;
    a.call(kSetup, {2, kTableAddr});
    EXPECT_EQ(a.alloc(0x1000), 0x1010u);
    EXPECT_EQ(a.alloc(0x1000), 0x2010u);
    EXPECT_EQ(a.tail(), 2u);
    EXPECT_EQ(a.alloc(0x100), 0xFFFFFFFFu);
    a.free(0x1010);
    EXPECT_EQ(a.table(3), (Table{{0x80001010u, 0x1000}, {0x2010, 0x1000}, {0x40003010u, 0x7CFF0}}));
    EXPECT_EQ(a.alloc(0x100), 0x1010u);
    EXPECT_EQ(a.table(3), (Table{{0x1010, 0x100}, {0x2010, 0x1000}, {0x40003010u, 0x7CFF0}}));
}

TEST(SpuLibAlloc, ReverbReserveLimitsTheTail) {
    // Work area from 0xE000 units: 0x10000 bytes kept back.
    for (auto [request, want] : {std::pair<u32, u32>{0x8000, 0x68000}, {0x8008, 0xFFFFFFFFu}}) {
        Alloc a(1, 0xE000);
        a.plant({{0x40068000u, 0x18000}}, 0);
        EXPECT_EQ(a.alloc(request), want) << request;
    }
    Alloc a(1, 0xE000);  // a tail below the reserve wraps and succeeds
    a.plant({{0x40078000u, 0x8000}}, 0);
    EXPECT_EQ(a.alloc(0x1000), 0x78000u);
}

TEST(SpuLibAlloc, ExactTailUseLeavesADeletedEntryAtTheTail) {
    Alloc a;
    a.plant({{0x4007F000u, 0x1000}}, 0);
    EXPECT_EQ(a.alloc(0x1000), 0x7F000u);
    EXPECT_EQ(a.table(2), (Table{{0x7F000, 0x1000}, {0x2FFFFFFFu, 0}}));
    EXPECT_EQ(a.tail(), 1u);
}

}  // namespace
}  // namespace spulibtest
