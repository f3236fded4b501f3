// The byte copy and rectangle clear, the item combination actions, check
// and confirmation, the icon refresh and the room-change picture load,
// through the dispatcher with their callees as stubs.
#include <gmock/gmock.h>

#include "game_up_fixture.h"

namespace guptest {
namespace {

constexpr u32 kCopy = 0x800580BCu, kClear = 0x800580ECu, kFill = 0x80063A48u;
constexpr u32 kCheck = 0x80057830u, kConfirm = 0x80057A80u, kIcons = 0x80057EF4u, kPicture = 0x8005805Cu;
constexpr u32 kSound = 0x800523E4u, kCompact = 0x8002CA54u, kCursorItem = 0x800560FCu;
constexpr u32 kReadVblank = 0x8002AE94u, kRead = 0x8002ADB8u, kIcon = 0x8005A8E4u, kImage = 0x8005A7C4u;
constexpr u32 kList = 0x80102000u, kCombList = 0x80103000u, kAction = 0x80104000u;

TEST(GameUpCopy, CountsAndOverlap) {
    struct Case {
        i32 count;
        i32 dst_off;  // destination relative to the source
        std::vector<u8> after;
        u32 v0;
    };
    const Case cases[] = {
        {0, 16, {1, 2, 3, 4, 5}, 0},
        {-5, 16, {1, 2, 3, 4, 5}, static_cast<u32>(-5)},
        {4, 1, {1, 1, 1, 1, 1}, 1},
        {4, -1, {2, 3, 4, 5, 5}, 5},
    };
    for (const Case& c : cases) {
        Up t;
        const u32 base = 0x80105000u;
        const u32 src = base + (c.dst_off < 0 ? 1u : 0u);
        const u8 bytes[5] = {1, 2, 3, 4, 5};
        t.h.write_ram(base, bytes, 5);
        t.call(kCopy, {src + static_cast<u32>(c.dst_off), src, static_cast<u32>(c.count)});
        std::vector<u8> got(5);
        t.h.read_ram(base, got.data(), 5);
        EXPECT_EQ(got, c.after) << c.count << " " << c.dst_off;
        EXPECT_EQ(t.h.cpu().gpr[V0], c.v0);
        const u32 moved = c.count > 0 ? static_cast<u32>(c.count) : 0u;
        EXPECT_EQ(t.h.cpu().gpr[A1], src + moved);
        EXPECT_EQ(t.h.cpu().gpr[A2], c.count > 0 ? 0xFFFFFFFFu : static_cast<u32>(c.count - 1));
    }
}

TEST(GameUpCopy, OneByteIsNotSignExtended) {
    Up t;
    t.put8(0x80105000u, 0xF0);
    t.call(kCopy, {0x80105010u, 0x80105000u, 1});
    EXPECT_EQ(t.u8at(0x80105010u), 0xF0u);
    EXPECT_EQ(t.h.cpu().gpr[V0], 0xF0u);
}

TEST(GameUpClear, QueuesOneBlackFillOfTheCutRectangle) {
    Up t;
    u32 rect[4] = {};
    t.h.stub(kFill, [&](CPUState& c) {
        for (u32 i = 0; i < 4; ++i) rect[i] = t.u16at(c.gpr[A0] + 2u * i);
        c.gpr[V0] = 0x55;
    });
    const RunReport r = t.call(kClear, {0x12340000u, 0xFFFF0000u, 0x10140u, 0x701E0u});
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].args[0], GuestHarness::kStackTop - 16u);
    EXPECT_EQ(r.calls[0].args[1], 0u);
    EXPECT_EQ(r.calls[0].args[2], 0u);
    EXPECT_EQ(r.calls[0].args[3], 0u);
    EXPECT_THAT(rect, testing::ElementsAre(0u, 0u, 320u, 480u));
    EXPECT_EQ(t.h.cpu().gpr[V0], 0x55u);
}

// The ItemList at kList with two entries S = 0 and P = 1 and the limits
// of items 1 and 2.
struct Items : Up {
    Items() {
        h.write_word(0x800BAC20u, kList);
        put8(0x800C8667u, 2);
    }
    void entry(u32 i, u32 id, u32 count) {
        put8(kList + 2u * i, id);
        put8(kList + 2u * i + 1u, count);
    }
    void limit(u32 id, u32 l) { put8(0x8008E8A4u + 4u * (id - 1u), l); }
    void item_class(u32 id, i32 g) { put8(0x8008E8A6u + 4u * (id - 1u), static_cast<u32>(g)); }
};

TEST(GameUpActions, MergesAndFills) {
    struct Case {
        u32 fn;
        u32 cs, cp, ls, lp;
        u32 id_s, count_s, id_p, count_p;
    };
    const Case cases[] = {
        // Limited merge of P into S: d = count(S) & 0x7F.
        {0x80057BECu, 0x85, 3, 10, 99, 1, 8, 0, 3},
        {0x80057BECu, 5, 0x85, 100, 99, 1, 100, 2, 38},
        {0x80057BECu, 4, 6, 10, 99, 1, 10, 0, 6},
        // Its mirror: S into P.
        {0x80057C7Cu, 7, 0x81, 99, 5, 1, 3, 2, 5},
        // Fixed limit 250.
        {0x80057D0Cu, 200, 50, 0, 0, 1, 250, 0, 50},
        {0x80057D0Cu, 200, 51, 0, 0, 1, 250, 2, 1},
        {0x80057D0Cu, 250, 250, 0, 0, 1, 250, 2, 250},
        // Limited fills: the source's count replaces the destination's.
        {0x80057DCCu, 9, 5, 0, 0, 1, 0, 2, 5},
        {0x80057DCCu, 9, 0, 10, 0, 1, 0, 0, 0},
        {0x80057E60u, 30, 7, 0, 20, 1, 10, 2, 20},
    };
    for (const Case& c : cases) {
        Items t;
        t.entry(0, 1, c.cs);
        t.entry(1, 2, c.cp);
        t.limit(1, c.ls);
        t.limit(2, c.lp);
        t.call(c.fn, {0x100u, 0x201u});
        EXPECT_EQ(t.u8at(kList), c.id_s) << std::hex << c.fn << " " << c.cs << " " << c.cp;
        EXPECT_EQ(t.u8at(kList + 1u), c.count_s) << std::hex << c.fn << " " << c.cs << " " << c.cp;
        EXPECT_EQ(t.u8at(kList + 2u), c.id_p) << std::hex << c.fn << " " << c.cs << " " << c.cp;
        EXPECT_EQ(t.u8at(kList + 3u), c.count_p) << std::hex << c.fn << " " << c.cs << " " << c.cp;
    }
}

TEST(GameUpActions, PendingMessages) {
    Up t;
    t.h.stub(0x80048F00u);
    const RunReport r = t.call(0x80057D84u);
    EXPECT_EQ(t.u8at(0x800B8BFAu), 2u);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].target, 0x80048F00u);
    EXPECT_EQ(r.calls[0].args[0], 0x800C8700u);
    EXPECT_EQ(r.calls[0].args[1], 22u);
    t.call(0x80057DB8u);
    EXPECT_EQ(t.u8at(0x800B8BFAu), 3u);
    EXPECT_EQ(t.h.cpu().gpr[V0], 3u);
}

// A combination fixture: S = entry 0, P = entry 1, the selected item's
// class 4 with its list at kCombList, the action table row 1 at a stub.
struct Combine : Items {
    Combine(u32 id_s, u32 id_p) {
        entry(0, id_s, 1);
        entry(1, id_p, 1);
        put8(0x800B8C0Bu, 8);   // index 0
        put8(0x800B8C0Du, 10);  // index 1
        put8(0x800B8C03u, id_s);
        item_class(id_s, 4);
        h.write_word(0x8008E7E4u + 16u, kCombList);
        h.write_word(0x80092984u + 4u, kAction);
        h.write_word(0x80092984u + 24u, kAction);
        h.write_word(0x80092984u + 28u, kAction);
        for (u32 fn : {kSound, kAction, kIcons, kCompact, kCursorItem}) h.stub(fn);
    }
    void rows(std::vector<std::array<u32, 4>> rs) {
        put8(kCombList, static_cast<u32>(rs.size()));
        for (size_t k = 0; k < rs.size(); ++k)
            for (u32 b = 0; b < 4; ++b) put8(kCombList + 1u + 4u * k + b, rs[k][b]);
    }
};

TEST(GameUpCheck, ResultsByRowRangeAndPlace) {
    struct Case {
        u32 id_s, id_p;
        std::vector<std::array<u32, 4>> rows;
        u32 stage, room, count_s, count_p;
        u32 result;
        std::vector<u32> calls;
    };
    const std::vector<u32> carried = {kSound, kAction, kIcons, kCompact};
    const Case cases[] = {
        {0x30, 0x31, {{0x31, 0x32, 0, 1}}, 0, 0, 1, 1, 4, carried},
        {0x30, 0x31, {{0x31, 0x32, 0, 0}}, 0, 0, 1, 1, 4, {kSound, kIcons, kCompact}},
        {0x30, 0x31, {}, 0, 0, 1, 1, 0, {}},
        {0x44, 0x45, {}, 0, 0, 1, 1, 3, {}},
        {0x44, 0x31, {}, 0, 0, 1, 1, 0, {}},
        {0x44, 0x31, {{0x31, 0x32, 0, 1}}, 0, 0, 1, 1, 2, {kSound}},
        {0x13, 0x31, {{0x31, 0x32, 0, 1}}, 3, 9, 1, 1, 4, carried},
        {0x13, 0x31, {{0x31, 0x32, 0, 1}}, 3, 8, 1, 1, 1, {kSound}},
        {0x13, 0x31, {{0x31, 0x32, 0, 1}}, 2, 9, 1, 1, 1, {kSound}},
        {0x30, 0x31, {{0x31, 0x32, 0, 6}}, 0, 0, 1, 0, 0, {}},
        {0x30, 0x31, {{0x31, 0x32, 0, 6}}, 0, 0, 0, 1, 4, carried},
        {0x30, 0x31, {{0x31, 0x32, 0, 7}}, 0, 0, 0, 0x80, 0, {}},
        {0x30, 0x31, {{0x31, 0x32, 0, 7}}, 0, 0, 5, 0, 4, carried},
    };
    for (const Case& c : cases) {
        Combine t(c.id_s, c.id_p);
        t.rows(c.rows);
        t.put8(0x800C8660u, c.stage);
        t.put8(0x800C8661u, c.room);
        t.put8(kList + 1u, c.count_s);
        t.put8(kList + 3u, c.count_p);
        const RunReport r = t.call(kCheck);
        const std::string what = "ids " + std::to_string(c.id_s) + "/" + std::to_string(c.id_p) + " result " +
                                 std::to_string(c.result);
        EXPECT_EQ(t.h.cpu().gpr[V0], c.result) << what;
        EXPECT_EQ(targets(r), c.calls) << what;
        EXPECT_EQ(t.u8at(kList), c.result == 4 ? 0x32u : c.id_s) << what;
        EXPECT_EQ(t.u8at(kList + 2u), c.result == 4 ? 0u : c.id_p) << what;
    }
}

TEST(GameUpCheck, CarriedOutCallsActionIconsWithPreviousIds) {
    Combine t(0x30, 0x31);
    t.rows({{0x40, 9, 9, 5}, {0x31, 0x33, 0x34, 1}, {0x31, 0x35, 0x36, 2}});
    const RunReport r = t.call(kCheck);
    EXPECT_EQ(t.h.cpu().gpr[V0], 4u);
    ASSERT_EQ(r.calls.size(), 4u);
    EXPECT_THAT(r.calls[0].args, testing::ElementsAre(3u, 6u, 0u, testing::_));
    EXPECT_EQ(r.calls[1].args[0], 0u);
    EXPECT_EQ(r.calls[1].args[1], 1u);
    EXPECT_THAT(r.calls[2].args, testing::ElementsAre(0u, 1u, 0x30u, 0x31u));
    EXPECT_EQ(t.u8at(kList), 0x33u);
    EXPECT_EQ(t.u8at(kList + 2u), 0x34u);
}

TEST(GameUpConfirm, DeclinedAndConfirmed) {
    {
        Combine t(0x30, 0x31);
        t.rows({{0x31, 0x33, 0x34, 0}});
        t.put8(0x800C8665u, 1);
        const RunReport r = t.call(kConfirm);
        EXPECT_EQ(targets(r), std::vector<u32>{kSound});
        EXPECT_EQ(r.calls[0].args[1], 5u);
        EXPECT_EQ(t.u8at(0x800B8C0Au), 2u);
        EXPECT_EQ(t.u8at(0x800B8BFBu), 0u);
        EXPECT_EQ(t.u8at(kList), 0x30u);
    }
    {
        Combine t(0x30, 0x31);
        t.rows({{0x20, 1, 1, 0}, {0x31, 0x33, 0x34, 5}});
        t.put8(kCombList, 0);  // the row count is not consulted
        const RunReport r = t.call(kConfirm);
        EXPECT_EQ(targets(r), (std::vector<u32>{kSound, kIcons, kCompact, kCursorItem}));
        EXPECT_EQ(r.calls[0].args[1], 6u);
        EXPECT_THAT(r.calls[1].args, testing::ElementsAre(0u, 1u, 0x30u, 0x31u));
        EXPECT_EQ(t.u8at(0x800B8C0Au), 3u);
        EXPECT_EQ(t.u8at(0x800B8BFBu), 8u);
        EXPECT_EQ(t.u8at(kList), 0x33u);
        EXPECT_EQ(t.u8at(kList + 2u), 0x34u);
    }
}

TEST(GameUpIcons, SheetReadOnlyWhenNeededAndNotPresent) {
    struct Case {
        u32 tag;
        u32 new_s, new_p;  // the entries' ids now (they held 1 and 2)
        u32 tag_after;
        bool read;
        std::vector<std::pair<u32, u32>> uploads;  // (sheet icon, row) uploaded
    };
    const Case cases[] = {
        {0x05, 1, 2, 0x05, false, {}},
        {0x05, 3, 0, 0x7F, true, {{4, 2}}},
        {0x7F, 3, 4, 0x7F, false, {{4, 2}, {5, 5}}},
        {0xFF, 3, 4, 0xFF, false, {{4, 2}, {5, 5}}},
        {0x80, 4, 2, 0xFF, true, {{5, 2}}},
        {0x05, 7, 7, 0x05, false, {}},
    };
    for (const Case& c : cases) {
        Items t;
        for (u32 id = 3; id <= 7; ++id) t.item_class(id, static_cast<i32>(id));
        t.put8(0x8008E87Cu + 3u, 5);
        t.put8(0x8008E87Cu + 4u, 6);
        t.entry(0, c.new_s, 0);
        t.entry(1, c.new_p, 0);
        t.put8(0x800BAD00u, 2);
        t.put8(0x800BAD01u, 5);
        t.put8(0x800B8C06u, c.tag);
        t.h.stub(kReadVblank);
        t.h.stub(kIcon);
        const RunReport r = t.call(kIcons, {0x100u, 0x101u, 0x201u, 0x302u});
        EXPECT_EQ(t.u8at(0x800B8C06u), c.tag_after) << c.tag;
        const auto reads = calls_to(r, kReadVblank);
        ASSERT_EQ(reads.size(), c.read ? 1u : 0u) << c.tag;
        if (c.read) {
            EXPECT_EQ(reads[0].args[0], 14u);
            EXPECT_EQ(reads[0].args[1], kFileBuffer);
            EXPECT_EQ(r.calls[0].target, kReadVblank);
        }
        std::vector<std::pair<u32, u32>> icons;
        for (const GuestCall& g : calls_to(r, kIcon)) {
            icons.emplace_back(g.args[0], g.args[1]);
            EXPECT_EQ(g.args[2], kFileBuffer);
        }
        EXPECT_EQ(icons, c.uploads) << c.tag;
    }
}

TEST(GameUpPicture, LoadsTheIndexedFileToPage21Row31) {
    Up t;
    t.put8(0x800BAAD5u, 0xFF);  // index -1, read signed
    t.put16(0x800929A2u, 333);
    t.h.write_word(kFileBuffer + 8u, 0x40u);
    t.put16(0x800CAB04u, 0x0203u);
    u32 cursor_at_upload = 0;
    t.h.stub(kRead);
    t.h.stub(kImage, [&](CPUState& c) {
        cursor_at_upload = t.u16at(0x800CAB04u);
        c.gpr[V0] = 0x99;
    });
    const RunReport r = t.call(kPicture);
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].args[0], 333u);
    EXPECT_EQ(r.calls[0].args[1], kFileBuffer);
    EXPECT_EQ(r.calls[1].args[0], kFileBuffer + 0x40u);
    EXPECT_EQ(cursor_at_upload, 0x1F15u);
    EXPECT_EQ(t.h.cpu().gpr[V0], 0x99u);
}

}  // namespace
}  // namespace guptest
