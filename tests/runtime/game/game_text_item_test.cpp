// Item take, use and removal over a planted item list, with the
// compaction, pick-up and flag-set routines stubbed.
#include <gmock/gmock.h>

#include "game_text_fixture.h"

namespace gtexttest {
namespace {

constexpr u32 kTake = 0x800344CCu, kUse = 0x80034520u, kRemove = 0x80034670u, kNothing = 0x800346E8u;
constexpr u32 kCompact = 0x8002CA54u, kPickUp = 0x8002CD78u, kFlagSet = 0x80048F00u;
constexpr u32 kListPtr = 0x800BAC20u, kList = 0x80140000u, kSelection = 0x800C8689u;
constexpr u32 kCurrent = 0x800C8666u, kLastUsed = 0x800C8672u, kWord0 = 0x800C3000u;

struct Items {
    GuestHarness h;
    u32 compactions = 0;
    explicit Items(const std::vector<u8>& list, u32 current, u32 selection = 0) {
        prepare(h);
        h.stub(kCompact, [this](CPUState&) { ++compactions; });
        h.stub(kPickUp);
        h.stub(kFlagSet);
        h.write_word(kListPtr, kList);
        put_bytes(h, kList, list);
        put8(h, kCurrent, current);
        put8(h, kSelection, selection);
    }
    std::vector<u8> list(u32 n) const {
        std::vector<u8> out(n);
        h.read_ram(kList, out.data(), n);
        return out;
    }
};

TEST(ItemUse, Cases) {
    struct Case {
        u32 id, selection;
        std::vector<u8> before, after;
        u32 selection_after, compactions, word0;
    };
    const std::vector<Case> cases{
        {13, 1, {13, 1, 5, 1}, {13, 1, 5, 1}, 1, 0, 0},       // never used up
        {5, 2, {3, 1, 5, 1}, {3, 1, 0, 1}, 0, 1, 0},           // selected single item
        {5, 1, {3, 1, 5, 1}, {3, 1, 0, 1}, 1, 1, 0},           // another entry selected
        {10, 0, {10, 3}, {0, 3}, 0, 1, 0},                     // single item whatever its count
        {11, 0, {11, 3}, {11, 2}, 0, 0, 0},                    // counted item
        {55, 0, {55, 1}, {55, 0}, 0, 0, 0x2000},               // kept at 0 with the flag
        {55, 0, {55, 0}, {55, 0}, 0, 0, 0},                    // a second use changes nothing
        {50, 0, {50, 1}, {0, 0}, 0, 1, 0},
        {61, 0, {61, 1}, {0, 0}, 0, 1, 0},
        {11, 0, {4, 1, 11, 5, 11, 9}, {4, 1, 11, 4, 11, 9}, 0, 0, 0},  // the lower of two
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        Items t(c.before, c.id, c.selection);
        const RunReport r = t.h.call(kUse, {});
        expect_returned(r);
        EXPECT_EQ(t.list(static_cast<u32>(c.before.size())), c.after) << i;
        EXPECT_EQ(byte(t.h, kSelection), c.selection_after) << i;
        EXPECT_EQ(t.compactions, c.compactions) << i;
        EXPECT_EQ(t.h.read_word(kWord0), c.word0) << i;
        EXPECT_EQ(byte(t.h, kLastUsed), c.id) << i;
        EXPECT_EQ(t.h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
}

// An absent id: the search wraps at 256 entries and never ends; the run
// stops on its cycle budget with interrupt checks on the way.
TEST(ItemUse, AbsentIdSearchesForEver) {
    Items t({1, 1}, 99);
    t.h.set_cycle_budget(200000);
    t.h.set_dispatch_budget(1u << 30);
    const RunReport r = t.h.call(kUse, {});
    EXPECT_EQ(r.stop, Stop::CycleBudget);
    EXPECT_GT(r.irq_check_count, 1000u);
}

TEST(ItemRemove, WholeEntryGoes) {
    Items t({3, 1, 20, 7}, 20, 2);
    const RunReport r = t.h.call(kRemove, {});
    expect_returned(r);
    EXPECT_EQ(t.list(4), (std::vector<u8>{3, 1, 0, 7}));
    EXPECT_EQ(t.compactions, 1u);
    EXPECT_EQ(byte(t.h, kSelection), 2u);
    EXPECT_EQ(byte(t.h, kLastUsed), 0u);
    expect_returned(t.h.call(kNothing, {}));
}

TEST(ItemTake, FlagForItem77ElsePickUp) {
    for (const u32 id : {77u, 12u}) {
        Items t({}, 0);
        t.h.write_word(0x800B89E4u, 0x80141000u);
        t.h.write_word(0x80141008u, 0x80142000u);
        put8(t.h, 0x80142008u, id);
        const RunReport r = t.h.call(kTake, {});
        expect_returned(r);
        ASSERT_EQ(r.calls.size(), 1u);
        if (id == 77u) {
            EXPECT_EQ(r.calls[0].target, kFlagSet);
            EXPECT_EQ(r.calls[0].args[0], 0x800C8700u);
            EXPECT_EQ(r.calls[0].args[1], 127u);
        } else {
            EXPECT_EQ(r.calls[0].target, kPickUp);
        }
    }
}

}  // namespace
}  // namespace gtexttest
