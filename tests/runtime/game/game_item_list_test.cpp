// The item list through the dispatcher on a prepared list: search, removal,
// compaction with icon slots and selection, recount by capacity, the icon
// set-up with the file read and the icon upload as recording stubs, and
// the new-game list from the two templates.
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

constexpr u32 kNewGame = 0x8002C7F0u, kRemove = 0x8002C9ECu, kCompact = 0x8002CA54u;
constexpr u32 kRecount = 0x8002CBC4u, kIcons = 0x8002CC40u, kSearch = 0x8002CD00u;
constexpr u32 kListLo = 0x8002C7F0u, kListHi = 0x8002CD78u;
constexpr u32 kListPointer = 0x800BAC20u, kFirstList = 0x800C8784u, kSecondList = 0x800C8790u;
constexpr u32 kCount = 0x800C8667u, kSelection = 0x800C8689u;
constexpr u32 kSlots = 0x800BAD00u, kMask = 0x800BAC3Au;
constexpr u32 kResult = 0x800BACE4u, kNull = 0x800C3020u;
constexpr u32 kTypeByte = 0x800C5125u, kFlags = 0x800C3004u;
constexpr u32 kItemTable = 0x8008E8A4u;
constexpr u32 kFileRead = 0x8002ADB8u, kUpload = 0x8005A8E4u;
constexpr u32 kPickups = 0x800C86DCu;

struct List {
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
    List() {
        h.load_text(kListLo, std::vector<u8>(kListHi - kListLo, 0));
        h.write_word(kListPointer, kFirstList);
        h.stub(kFileRead);
        h.stub(kUpload);
    }
    // Entries (id, amount = 10 + id), the count and icon slots 0, 1, ...
    void items(std::vector<u32> ids, u32 count) {
        for (u32 i = 0; i < ids.size(); ++i) {
            put8(kFirstList + 2u * i, ids[i]);
            put8(kFirstList + 2u * i + 1u, ids[i] ? 10u + ids[i] : 0u);
            put8(kSlots + i, i);
        }
        put8(kCount, count);
    }
    std::vector<u32> ids(u32 n) {
        std::vector<u32> out;
        for (u32 i = 0; i < n; ++i) out.push_back(u8at(kFirstList + 2u * i));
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

TEST(GameItemList, SearchAmongTheUsedEntries) {
    struct Case {
        u32 id, index;
    } cases[] = {{3, 0}, {7, 2}, {9, 0xFFFFFFFFu}, {4, 0xFFFFFFFFu}};  // 4 lies past the count
    for (const Case& k : cases) {
        List l;
        l.items({3, 5, 7, 4}, 3);
        l.h.write_word(kResult, 0x12345678u);
        l.call(kSearch, {k.id});
        EXPECT_EQ(l.h.cpu().gpr[V0], k.index) << k.id;
        EXPECT_EQ(l.h.read_word(kResult), k.index == 0xFFFFFFFFu ? kNull : kFirstList + 2u * k.index) << k.id;
    }
}

TEST(GameItemList, RemovalMovesTheRestDown) {
    struct Case {
        u32 entry;
        std::vector<u32> after;
    } cases[] = {{1, {3, 7, 0}}, {0, {9, 7, 0}}, {2, {3, 9, 0}}};
    for (const Case& k : cases) {
        List l;
        l.items({3, 9, 7}, 3);
        l.call(kRemove, {kFirstList + 2u * k.entry});
        EXPECT_EQ(l.ids(3), k.after) << k.entry;
        EXPECT_EQ(l.u8at(kCount), 3u);  // the caller adjusts the count
        EXPECT_EQ(l.u8at(kFirstList + 3u), k.entry == 2 ? 19u : 17u);
    }
}

TEST(GameItemList, CompactionKeepsSlotsAndSelection) {
    List l;
    l.items({3, 0, 7, 0, 0, 0}, 3);
    l.put8(kMask, 0x07);
    l.put8(kSelection, 3);  // the entry of id 7
    l.put8(kFirstList + 10u, 0);
    l.call(kCompact);
    EXPECT_EQ(l.ids(6), (std::vector<u32>{3, 7, 0, 0, 0, 0}));
    EXPECT_EQ(l.u8at(kFirstList + 3u), 17u);
    EXPECT_EQ(l.u8at(kCount), 2u);
    EXPECT_EQ(l.u8at(kSlots + 0), 0u);
    EXPECT_EQ(l.u8at(kSlots + 1), 2u);
    EXPECT_EQ(l.u8at(kMask), 0x05u);
    EXPECT_EQ(l.u8at(kSelection), 2u);
}

TEST(GameItemList, CompactionEdgeCases) {
    {   // no selection stays none; an empty entry at the count frees nothing
        List l;
        l.items({3, 5, 0, 0, 8, 0}, 2);
        l.put8(kMask, 0x03);
        l.call(kCompact);
        EXPECT_EQ(l.ids(6), (std::vector<u32>{3, 5, 8, 0, 0, 0}));
        EXPECT_EQ(l.u8at(kSelection), 0u);
        EXPECT_EQ(l.u8at(kMask), 0x03u);
        EXPECT_EQ(l.u8at(kCount), 3u);
    }
    {   // a dropped selected entry: the number names the entry moved in
        List l;
        l.items({3, 0, 6}, 3);
        l.put8(kMask, 0x07);
        l.put8(kSelection, 2);
        l.call(kCompact);
        EXPECT_EQ(l.u8at(kSelection), 2u);
        EXPECT_EQ(l.u8at(kMask), 0x05u);
    }
}

TEST(GameItemList, RecountByCapacity) {
    struct Case {
        u32 type;
        std::vector<u32> ids;
        u32 count;
    } cases[] = {
        {1, {1, 2, 3, 4, 5, 6, 7, 8}, 8},
        {0, {1, 2, 3, 4, 5, 6, 7, 8}, 6},
        {2, {1, 2, 3, 4, 5, 6, 7, 8}, 6},
        {5, {1, 2, 3, 4, 5, 6, 7, 8}, 8},  // low two bits
        {1, {0, 2, 3}, 0},
        {1, {4, 2, 0, 5}, 2},
    };
    for (const Case& k : cases) {
        List l;
        l.put8(kTypeByte, k.type);
        l.items(k.ids, 0x55);
        l.call(kRecount);
        EXPECT_EQ(l.u8at(kCount), k.count) << k.type;
    }
}

TEST(GameItemList, IconSetUpUploadsEveryEntry) {
    List l;
    l.items({3, 5, 7, 0}, 9);
    for (u32 id = 1; id <= 8; ++id) l.put8(kItemTable + 4u * (id - 1) + 1u, 20u + id);
    for (u32 i = 0; i < 8; ++i) l.put8(kSlots + i, 7u - i);
    const RunReport r = l.call(kIcons, {0x801D10ECu});
    ASSERT_EQ(r.calls.size(), 4u);
    EXPECT_EQ(r.calls[0].target, kFileRead);
    EXPECT_EQ(r.calls[0].args[0], 13u);
    EXPECT_EQ(r.calls[0].args[1], 0x801D10ECu);
    const u32 expect[3][2] = {{2, 7}, {1, 5}, {0, 3}};  // slot, id
    for (u32 n = 0; n < 3; ++n) {
        const GuestCall& c = r.calls[1 + n];
        EXPECT_EQ(c.target, kUpload);
        EXPECT_EQ(c.args[0], 20u + expect[n][1] - 1u);
        EXPECT_EQ(c.args[1], expect[n][0]);
        EXPECT_EQ(c.args[2], 0x801D10ECu);
        EXPECT_EQ(l.u8at(kSlots + n), n);
    }
    EXPECT_EQ(l.u8at(kCount), 3u);
    EXPECT_EQ(l.u8at(kMask), 0x07u);
}

TEST(GameItemList, IconSetUpWithoutItems) {
    List l;
    l.items({0, 5}, 2);
    l.put8(kMask, 0xFF);
    const RunReport r = l.call(kIcons, {0x801D10ECu});
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(l.u8at(kMask), 0u);
}

TEST(GameItemList, NewGameFromTheTemplates) {
    struct Case {
        u32 type, flags;
        std::vector<u32> ids;
        u32 second_id;  // the second storage's first entry, which entry 6 of eight overlays
    } cases[] = {
        {0, 0, {9, 8, 0, 0, 0, 0, 2, 0x66}, 2},
        {0, 0x20000, {9, 8, 0, 0, 0, 0, 4, 0x66}, 4},
        {1, 0, {1, 2, 3, 0, 0, 0, 0, 0}, 0},
        {3, 0x20000, {1, 4, 3, 0, 0, 0, 0, 0}, 0},
    };
    for (const Case& k : cases) {
        List l;
        const u8 a[5] = {9, 19, 8, 18, 0}, b[7] = {1, 11, 2, 12, 3, 13, 0};
        l.h.write_ram(0x800102E8u, a, 5);
        l.h.write_ram(0x800102F0u, b, 7);
        l.put8(kTypeByte, k.type);
        l.h.write_word(kFlags, k.flags);
        for (u32 i = 0; i < 16; ++i) l.put8(kFirstList + i, 0x66);
        l.put8(kSecondList, 0x77);
        l.put8(kSecondList + 1u, 0x77);
        l.call(kNewGame);
        EXPECT_EQ(l.ids(8), k.ids) << k.type << "/" << k.flags;
        EXPECT_EQ(l.u8at(kSecondList), k.second_id);
        EXPECT_EQ(l.u8at(kSecondList + 1u), k.type ? 0u : 15u);
        const u32 n = k.type ? 3u : 2u;
        EXPECT_EQ(l.u8at(kCount), n);
        EXPECT_EQ(l.u8at(kMask), (1u << n) - 1u);
        EXPECT_EQ(l.u8at(kFirstList + 1u), k.type ? 11u : 19u);
        EXPECT_EQ(l.h.read_word(kPickups), 0xBFFFFFFFu);
        EXPECT_EQ(l.h.read_word(kPickups + 20u), 0xFFF7FFFFu);
        EXPECT_EQ(l.h.read_word(kPickups + 28u), 0xFFFFFFFFu);
        EXPECT_EQ(l.u8at(0x800C866Cu), 7u);
        EXPECT_EQ(l.u8at(0x800C866Eu), 240u);
        u8 tb[7];
        l.h.read_ram(0x800102F0u, tb, 7);
        EXPECT_EQ(tb[2], 2u);  // the template itself never changes
    }
}

TEST(GameItemList, NewGameWithAnEmptyTemplate) {
    List l;
    l.put8(kTypeByte, 1);
    for (u32 i = 0; i < 16; ++i) l.put8(kFirstList + i, 0x66);
    l.call(kNewGame);
    EXPECT_EQ(l.ids(8), (std::vector<u32>{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(l.u8at(kCount), 0u);
    EXPECT_EQ(l.u8at(kMask), 0u);
}

TEST(GameItemList, EveryRowResumesItsFunction) {
    List l;
    l.items({3, 5, 7}, 3);
    std::vector<std::string> missed;
    for (const std::string& m : harness::rows_not_resumed(l.h, k_psx_game_tables, [](u32 a) { return a >= kListLo && a < kListHi; })) {
        const u32 addr = static_cast<u32>(std::stoul(m, nullptr, 16));
        if (addr >= kListLo && addr < kListHi) missed.push_back(m);
    }
    EXPECT_THAT(missed, testing::IsEmpty());
}

}  // namespace
