// Item pick-up, put-back and item box compaction through the dispatcher:
// a trigger record, its item record and a room object prepared in RAM, the
// flag routines, the word fill and the icon upload as recording stubs.
#include <gmock/gmock.h>

#include <vector>

#include "runtime/core/compiled_unit.h"
#include "runtime/core/dispatch_table.h"
#include "generated/game/units/game_item_frame.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace gitem;

constexpr u32 kPickUp = 0x8002CD78u, kPutBack = 0x8002D06Cu, kBoxCompact = 0x8002D980u;
constexpr u32 kSearch = 0x8002CD00u;
constexpr u32 kTextLo = 0x8002C7F0u, kTextHi = 0x8002FD7Cu;
constexpr u32 kTrigger = 0x80120000u, kRecord = 0x80120100u, kObject = 0x80120200u, kRoom = 0x80120400u;
constexpr u32 kIconImages = 0x80130000u;
constexpr u32 kList = 0x800C8784u, kCount = 0x800C8667u, kSlots = 0x800BAD00u, kMask = 0x800BAC3Au;
constexpr u32 kWordFill = 0x80023450u, kFlagClear = 0x80048F28u, kFlagSet = 0x80048F00u;
constexpr u32 kUpload = 0x8005A8E4u;
constexpr u32 kBox = 0x800C8724u;

struct Pick {
    GuestHarness h;
    void put8(u32 a, u32 v) {
        const u8 x = static_cast<u8>(v);
        h.write_ram(a, &x, 1);
    }
    u32 u8at(u32 a) {
        u8 x;
        h.read_ram(a, &x, 1);
        return x;
    }
    // The handled trigger's item: id, amount, object 5, pick-up flag 33.
    Pick(u32 id, u32 amount, u32 message_item) {
        h.load_text(kTextLo, std::vector<u8>(kTextHi - kTextLo, 0));
        h.write_word(0x800BAC20u, kList);
        h.write_word(0x800B89E4u, kTrigger);
        put8(kTrigger, 1);
        h.write_word(kTrigger + 8u, kRecord);
        put8(kRecord + 8u, id);
        put8(kRecord + 9u, amount);
        put8(kRecord + 10u, 5);
        put8(kRecord + 20u, 33);
        h.write_word(0x800B7F88u + 4u * 5u, kObject);
        put8(kObject, 1);
        h.write_word(0x800CAB10u, kRoom);
        h.write_word(kRoom + 120u, kIconImages);
        put8(0x800C8666u, message_item);
        h.stub(kWordFill);
        h.stub(kFlagClear);
        h.stub(kFlagSet);
        h.stub(kUpload);
    }
    void items(std::vector<std::pair<u32, u32>> entries, u32 mask) {
        for (u32 i = 0; i < entries.size(); ++i) {
            put8(kList + 2u * i, entries[i].first);
            put8(kList + 2u * i + 1u, entries[i].second);
        }
        put8(kCount, static_cast<u32>(entries.size()));
        put8(kMask, mask);
    }
    std::vector<std::pair<u32, u32>> entries(u32 n) {
        std::vector<std::pair<u32, u32>> out;
        for (u32 i = 0; i < n; ++i) out.emplace_back(u8at(kList + 2u * i), u8at(kList + 2u * i + 1u));
        return out;
    }
    RunReport call(u32 fn, std::vector<u32> args = {}) {
        RunReport r = h.call(fn, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
};

std::vector<GuestCall> calls_to(const RunReport& r, u32 target) {
    std::vector<GuestCall> out;
    for (const GuestCall& c : r.calls)
        if (c.target == target) out.push_back(c);
    return out;
}

using E = std::pair<u32, u32>;

TEST(GameItemPickup, StacksAppendsAndChoosesSlots) {
    struct Case {
        u32 id, amount, message, flags, mask;
        std::vector<E> before, after;
        u32 slot;  // 0xFF: no new entry
    } cases[] = {
        {12, 30, 12, 0, 0x03, {{3, 1}, {12, 200}}, {{3, 1}, {12, 230}}, 0xFF},
        {12, 60, 12, 0, 0x03, {{3, 1}, {12, 200}}, {{3, 1}, {12, 250}, {12, 10}}, 2},
        {12, 15, 47, 0x10000, 0x01, {{3, 1}}, {{3, 1}, {12, 30}}, 1},
        {12, 200, 11, 0x40000, 0x01, {{3, 1}}, {{3, 1}, {12, 144}}, 1},  // 400: low byte
        {12, 15, 20, 0x10000, 0x01, {{3, 1}}, {{3, 1}, {12, 15}}, 1},    // not stackable
        {3, 1, 3, 0, 0x0B, {{3, 1}, {4, 1}, {5, 1}}, {{3, 1}, {4, 1}, {5, 1}, {3, 1}}, 2},
        {9, 1, 3, 0, 0xFF, {{3, 1}, {4, 1}}, {{3, 1}, {4, 1}, {9, 1}}, 8},  // full mask: slot 8
    };
    for (const Case& k : cases) {
        Pick p(k.id, k.amount, k.message);
        p.h.write_word(0x800C3004u, k.flags);
        p.items(k.before, k.mask);
        const RunReport r = p.call(kPickUp);
        const u32 n = static_cast<u32>(k.after.size());
        EXPECT_EQ(p.entries(n), k.after) << k.id << "/" << k.amount;
        EXPECT_EQ(p.u8at(kCount), n);
        EXPECT_EQ(p.u8at(0x800C8673u), k.id);
        EXPECT_EQ(p.u8at(kTrigger), 0u);
        EXPECT_EQ(p.u8at(kObject), 0u);
        const auto clear = calls_to(r, kFlagClear);
        ASSERT_EQ(clear.size(), 1u);
        EXPECT_EQ(clear[0].args[0], 0x800C86DCu);
        EXPECT_EQ(clear[0].args[1], 33u);
        const auto up = calls_to(r, kUpload);
        if (k.slot == 0xFF) {
            EXPECT_TRUE(up.empty());
            continue;
        }
        ASSERT_EQ(up.size(), 1u);
        EXPECT_EQ(up[0].args[0], 5u);
        EXPECT_EQ(up[0].args[1], k.slot);
        EXPECT_EQ(up[0].args[2], kIconImages);
        EXPECT_EQ(p.u8at(kSlots + n - 1u), k.slot);
        EXPECT_EQ(p.u8at(kMask), (k.mask | (1u << k.slot)) & 0xFFu);
    }
}

TEST(GameItemPickup, FullListStillAppendsPastTheCapacity) {
    // Six entries of capacity 6, the same id at 200: 260 cannot be split
    // (no free entry), so the whole amount is appended as entry 6.
    Pick p(12, 60, 12);
    p.items({{12, 200}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}, 0x3F);
    p.call(kPickUp);
    EXPECT_EQ(p.entries(7)[0], E(12, 200));
    EXPECT_EQ(p.entries(7)[6], E(12, 60));
    EXPECT_EQ(p.u8at(kCount), 7u);
    EXPECT_EQ(p.u8at(kSlots + 6u), 6u);
}

TEST(GameItemPickup, AttachedObjectSlotIsFreed) {
    for (u32 slot : {0u, 3u}) {
        Pick p(3, 1, 3);
        p.h.write_ram(kObject + 134u, &slot, 2);
        p.put8(0x800CF62Eu, 10);
        const RunReport r = p.call(kPickUp);
        const auto fill = calls_to(r, kWordFill);
        EXPECT_EQ(fill.size(), slot ? 1u : 0u);
        EXPECT_EQ(p.u8at(0x800CF62Eu), slot ? 11u : 10u);
        if (slot) {
            EXPECT_EQ(fill[0].args[0], 0x800C3024u + 132u * slot);
            EXPECT_EQ(fill[0].args[1], 33u);
        }
    }
}

TEST(GameItemPutBack, SearchedEntryGoesBackToTheRoom) {
    Pick p(9, 0, 0);
    p.put8(kObject, 0);
    p.items({{3, 1}, {9, 4}, {7, 2}}, 0x07);
    p.call(kSearch, {9});
    const RunReport r = p.call(kPutBack);
    EXPECT_EQ(p.entries(3), (std::vector<E>{{3, 1}, {7, 2}, {0, 0}}));
    EXPECT_EQ(p.u8at(kCount), 2u);
    EXPECT_EQ(p.u8at(kRecord + 9u), 4u);
    EXPECT_EQ(p.u8at(kObject), 1u);
    EXPECT_EQ(p.u8at(kTrigger), 0u);
    EXPECT_EQ(p.u8at(0x800C8672u), 9u);
    const auto set = calls_to(r, kFlagSet);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].args[0], 0x800C86DCu);
    EXPECT_EQ(set[0].args[1], 33u);
    EXPECT_EQ(p.u8at(kMask), 0x07u);
}

TEST(GameItemPutBack, AfterAFailedSearchWorksOnTheNullEntry) {
    // The removal then moves every byte from the NullItemEntry up to the
    // list down by two (the guest does so), the count byte included.
    Pick p(9, 0, 0);
    p.items({{3, 1}}, 0x01);
    p.put8(0x800C3022u, 0x5A);
    p.put8(0x800C8669u, 5);
    p.call(kSearch, {9});
    p.call(kPutBack);
    EXPECT_EQ(p.u8at(kRecord + 9u), 0u);
    EXPECT_EQ(p.u8at(0x800C3020u), 0x5Au);
    EXPECT_EQ(p.u8at(kCount), 4u);
    EXPECT_EQ(p.entries(1)[0], E(0, 0));
}

TEST(GameItemBox, CompactionKeepsOrder) {
    struct Case {
        std::vector<E> before, after;
    } cases[] = {
        {{{0, 9}, {5, 1}, {0, 0}, {7, 2}}, {{5, 1}, {7, 2}, {0, 0}, {0, 0}}},
        {{{5, 1}, {7, 2}, {0, 3}}, {{5, 1}, {7, 2}, {0, 0}}},
    };
    for (const Case& k : cases) {
        Pick p(0, 0, 0);
        for (u32 i = 0; i < 48; ++i) {
            const E e = i < k.before.size() ? k.before[i] : E(0, 0x44);
            p.put8(kBox + 2u * i, e.first);
            p.put8(kBox + 2u * i + 1u, e.second);
        }
        p.call(kBoxCompact);
        for (u32 i = 0; i < 48; ++i) {
            const E want = i < k.after.size() ? k.after[i] : E(0, 0);
            EXPECT_EQ(E(p.u8at(kBox + 2u * i), p.u8at(kBox + 2u * i + 1u)), want) << i;
        }
    }
    Pick full(0, 0, 0);
    for (u32 i = 0; i < 49; ++i) full.put8(kBox + 2u * i, i + 1u);
    full.call(kBoxCompact);
    for (u32 i = 0; i < 49; ++i) EXPECT_EQ(full.u8at(kBox + 2u * i), i + 1u);  // nothing past the box
}

TEST(GameItemPickupRows, EveryRowResumesItsFunction) {
    Pick p(12, 30, 12);
    p.items({{12, 200}}, 0x01);
    std::vector<std::string> missed;
    for (const std::string& m : harness::rows_not_resumed(p.h, k_psx_game_tables, [](u32 a) { return a >= 0x8002CD78u && a < 0x8002DA3Cu; })) {
        const u32 addr = static_cast<u32>(std::stoul(m, nullptr, 16));
        if (addr >= 0x8002CD78u && addr < 0x8002DA3Cu) missed.push_back(m);
    }
    EXPECT_THAT(missed, testing::IsEmpty());
}

}  // namespace
