// The selected item's usable count, stock lookup, one-shot mark and refill
// (through its five continuing functions), and the player's sub-state
// dispatcher, with recording stand-ins for the flag test, the list search,
// the compaction, the sub-state handlers and the part-chain step.
#include <gmock/gmock.h>

#include <vector>

#include "game_rent_fixture.h"

namespace grenttest {
namespace {

constexpr u32 kCount = 0x80042838u, kStock = 0x8004294Cu, kMark = 0x80042978u, kRefill = 0x800429BCu;
constexpr u32 kDispatch = 0x80043174u;
constexpr u32 kFlagTestFn = 0x80048F54u, kSearch = 0x8002CD00u, kCompact = 0x8002CA54u;
constexpr u32 kPartChain = 0x80041FCCu;
constexpr u32 kPlayer = 0x800C5124u, kList = 0x80150000u, kSel = 0x800C8689u;

struct Items {
    GuestHarness h;
    Items() {
        prepare(h);
        h.write_word(0x800BAC20u, kList);
        h.stub(kCompact);
        // The flag test as the real routine, recorded.
        h.stub(kFlagTestFn, [this](CPUState& c) {
            const u32 n = c.gpr[A1];
            c.gpr[V0] = h.read_word(c.gpr[A0] + 4u * (n >> 5)) & (0x80000000u >> (n & 31u));
        });
    }
    void list(const std::vector<u8>& bytes, u32 sel) {
        put_bytes(h, kList, bytes);
        put8(h, kSel, sel);
    }
    u32 call(u32 fn) {
        const RunReport r = h.call(fn);
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        last = r;
        return h.cpu().gpr[V0];
    }
    RunReport last;
};

TEST(SelectedItemCount, Rules) {
    struct Case {
        const char* what;
        std::vector<u8> list;
        u32 sel;
        bool bit126, bit122;
        u32 v0;
        u32 byte1;  // the selected count byte afterwards
        u32 flag_tests;
    };
    const Case cases[] = {
        {"nothing selected", {10, 0}, 0, true, true, 0, 0, 0},
        {"item 1", {1, 5}, 1, false, false, 0, 5, 0},
        {"item 6, whole byte", {2, 1, 6, 0x80}, 2, false, false, 0x80, 0x80, 0},
        {"count", {3, 0x85}, 1, true, true, 5, 0x85, 0},
        {"item 10 restored by bit 126", {10, 0x80}, 1, true, false, 4, 4, 1},
        {"item 10 with count 3 stays", {10, 3}, 1, true, true, 3, 3, 0},
        {"item 5 with bit 126: bit 122 still tested", {5, 0}, 1, true, true, 6, 6, 2},
        {"item 5 without bit 122", {5, 0}, 1, true, false, 0, 0, 2},
        {"other item used up", {7, 0x80}, 1, true, true, 0, 0x80, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Items t;
        t.list(c.list, c.sel);
        if (c.bit126) groomtest::set_flag(t.h, 0x800C8700u, 126);
        if (c.bit122) groomtest::set_flag(t.h, 0x800C8700u, 122);
        EXPECT_EQ(t.call(kCount), c.v0);
        if (c.sel) {
            EXPECT_EQ(byte(t.h, kList + 2 * c.sel - 1), c.byte1);
        }
        EXPECT_EQ(calls_to(t.last, kFlagTestFn).size(), c.flag_tests);
    }
}

TEST(SelectedItemCount, StockLookup) {
    Items t;
    put8(t.h, kPlayer + 2, 3);
    t.h.stub(kSearch, [](CPUState& c) { c.gpr[V0] = c.gpr[A0] == 12u ? 2u : 0xFFFFFFFFu; });
    EXPECT_EQ(t.call(kStock), 3u);
    EXPECT_EQ(calls_to(t.last, kSearch)[0].args[0], 12u);
    put8(t.h, kPlayer + 2, 250);
    EXPECT_EQ(t.call(kStock), 0u);
    EXPECT_EQ(calls_to(t.last, kSearch)[0].args[0], 259u);
}

TEST(SelectedItemMark, SetOnceAndNoSelectionWritesBeforeTheList) {
    Items t;
    t.list({4, 3, 9, 5}, 2);
    EXPECT_EQ(t.call(kMark), 1u);
    EXPECT_EQ(byte(t.h, kList + 3), 0x85u);
    EXPECT_EQ(t.call(kMark), 0u);
    EXPECT_EQ(byte(t.h, kList + 3), 0x85u);
    put8(t.h, kSel, 0);
    put8(t.h, kList - 1, 0x11);
    EXPECT_EQ(t.call(kMark), 1u);
    EXPECT_EQ(byte(t.h, kList - 1), 0x91u);
}

TEST(SelectedItemRefill, BestStockEntryAndLimit) {
    struct Case {
        const char* what;
        u32 type;
        std::vector<u8> list;
        u32 limit;
        std::vector<u8> after;
        bool compacted;
    };
    // The held item is 2, its stock id 11; the selection is entry 1.
    const Case cases[] = {
        {"larger of two stocks, above the limit", 0, {2, 0x83, 11, 5, 11, 9, 0, 0, 0, 0, 0, 0}, 6,
         {2, 6, 11, 5, 11, 3, 0, 0, 0, 0, 0, 0}, false},
        {"equal stocks: the earlier", 0, {2, 1, 11, 9, 11, 9, 0, 0, 0, 0, 0, 0}, 6,
         {2, 6, 11, 3, 11, 9, 0, 0, 0, 0, 0, 0}, false},
        {"best equal to the limit: all moved, emptied", 0, {2, 1, 11, 6, 0, 0, 0, 0, 0, 0, 0, 0}, 6,
         {2, 6, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0}, true},
        {"capacity 6 leaves entry 6 unsearched", 0, {2, 1, 11, 2, 0, 0, 0, 0, 0, 0, 0, 0, 11, 9}, 6,
         {2, 2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 11, 9}, true},
        {"capacity 8 searches it", 1, {2, 1, 11, 2, 0, 0, 0, 0, 0, 0, 0, 0, 11, 9}, 6,
         {2, 6, 11, 2, 0, 0, 0, 0, 0, 0, 0, 0, 11, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Items t;
        put8(t.h, kPlayer + 1, c.type);
        put8(t.h, kPlayer + 2, 2);
        put8(t.h, 0x8008E8A4u + 4 * 1, c.limit);
        t.list(c.list, 1);
        t.call(kRefill);
        std::vector<u8> got(c.after.size());
        t.h.read_ram(kList, got.data(), static_cast<u32>(got.size()));
        EXPECT_EQ(got, c.after);
        EXPECT_EQ(calls_to(t.last, kCompact).size(), c.compacted ? 1u : 0u);
    }
}

TEST(PlayerSubStateDispatch, HandlersAndChainStep) {
    constexpr u32 kTable = 0x80091374u, kH0 = 0x80170000u, kH1 = 0x80170100u;
    struct Case {
        const char* what;
        u32 flags;
        bool handler_switches;
        std::vector<u32> calls;
        u32 chain;
    };
    const Case cases[] = {
        {"one handler call", 0x0000, false, {kH0}, 0},
        {"second call of the new sub-state", 0x0002, true, {kH0, kH1}, 0},
        {"chain step, chain 0", 0x0004, false, {kH0, kPartChain}, 0},
        {"chain step, chain 1", 0x000C, false, {kH0, kPartChain}, 1},
        {"both", 0x0006, false, {kH0, kH0, kPartChain}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Items t;
        t.h.write_word(kTable + 4 * 3, kH0);
        t.h.write_word(kTable + 4 * 4, kH1);
        put8(t.h, kPlayer + 134, 3);
        put16(t.h, kPlayer + 224, c.flags);
        const bool sw = c.handler_switches;
        t.h.stub(kH0, [&t, sw](CPUState&) {
            if (sw) put8(t.h, kPlayer + 134, 4);
        });
        t.h.stub(kH1);
        t.h.stub(kPartChain);
        t.call(kDispatch);
        std::vector<u32> got;
        for (const GuestCall& g : t.last.calls) got.push_back(g.target);
        EXPECT_EQ(got, c.calls);
        if (!calls_to(t.last, kPartChain).empty()) {
            EXPECT_EQ(calls_to(t.last, kPartChain)[0].args[0], c.chain);
        }
    }
}

}  // namespace
}  // namespace grenttest
