// The list window's update and drawing and its picture box, with the
// availability test, the sprite sorter, the file read, the upload, the
// flag-bit test and the box animation stubbed.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>

#include "game_low_fixture.h"

namespace gamelowtest {
namespace {

constexpr u32 kMainLo = 0x80031000u, kMainHi = 0x80033000u;
constexpr u32 kUpdate = 0x80032820u, kDrawRows = 0x800329F8u, kBoxStep = 0x80032BF0u, kBoxFirst = 0x80032CB8u;
constexpr u32 kAvailable = 0x80033EFCu, kSortSprite = 0x80066D14u, kBoxAnim = 0x80032EE4u;
constexpr u32 kReadSync = 0x8002AE94u, kUploadPicture = 0x80033FF0u, kFlagBit = 0x80048F54u;
constexpr u32 kRec = 0x800B8B98u, kTag = 0x800B8C05u;
constexpr u32 kRow = 0x8008F468u;

u32 row(u32 k) { return kRow + 36u * k; }

struct Win {
    GuestHarness h;
    std::vector<u32> available_asked;
    std::vector<u32> available;  // entry values the availability test affirms
    std::vector<std::array<u32, 2>> sorts;  // row index, position

    Win() {
        h.load_text(kMainLo, std::vector<u8>(kMainHi - kMainLo, 0));
        h.set_dispatch_budget(100000);
        h.stub(kAvailable, [this](CPUState& c) {
            available_asked.push_back(c.gpr[A0]);
            c.gpr[V0] = std::count(available.begin(), available.end(), c.gpr[A0]) ? 7u : 0u;
        });
        h.stub(kSortSprite, [this](CPUState& c) {
            EXPECT_EQ(c.gpr[A1], 0x800C88C8u + 20u);
            sorts.push_back({(c.gpr[A0] - kRow) / 36u, c.gpr[A2]});
        });
        for (const u32 a : {kBoxAnim, kReadSync, kUploadPicture}) h.stub(a);
        put8(h, 0x800C3010u, 1);
        // Page p holds entries 10p, 10p + 1, 10p + 2, 10p + 3; counts 4, 3, 2, 1.
        for (u32 p = 0; p < 4; ++p) {
            for (u32 s = 0; s < 4; ++s) put8(h, 0x8008F438u + 4 * p + s, 10 * p + s);
            put8(h, 0x8008F460u + p, 4 - p);
            put8(h, 0x8008F464u + p, p + 1);
        }
    }
    void record(u8 page, u8 cursor, u8 bits, u16 entry_bits, u8 neighbours = 0) {
        std::vector<u8> r(24, 0);
        r[4] = page;
        r[8 + page] = cursor;
        r[12] = neighbours;
        r[13] = bits;
        r[22] = static_cast<u8>(entry_bits);
        r[23] = static_cast<u8>(entry_bits >> 8);
        h.write_ram(kRec, r.data(), 24);
    }
};

struct UpdateCase {
    u8 page, cursor;
    u16 entry_bits;
    std::vector<u32> available;
    u32 flags;
    std::vector<u32> asked;
};

TEST(ListUpdate, NeighbourFlagsAndColours) {
    for (const UpdateCase& c : {UpdateCase{0, 1, 0x0005, {}, 3, {}},          // both by entry bits
                                UpdateCase{0, 1, 0, {2}, 1, {2, 0}},          // after by the test
                                UpdateCase{0, 3, 0x0004, {}, 2, {}},          // last entry: no after
                                UpdateCase{0, 0, 0, {1}, 1, {1}},             // cursor 0: no before
                                UpdateCase{1, 1, 0, {}, 0, {12, 10}}}) {      // neither
        Win w;
        w.h.stub(kDrawRows);
        w.available = c.available;
        w.record(c.page, c.cursor, 0x0F, c.entry_bits, 0xFC);
        const RunReport r = w.h.call(kUpdate, {kRec});
        expect_returned(r);
        EXPECT_EQ(byte(w.h, kRec + 12), c.flags) << int(c.page) << " " << int(c.cursor);
        EXPECT_EQ(byte(w.h, kRec + 6), 10u * c.page + c.cursor);
        EXPECT_EQ(w.available_asked, c.asked);
        for (u32 k = 0; k < 9; ++k)
            for (u32 ch = 0; ch < 3; ++ch)
                EXPECT_EQ(byte(w.h, row(k) + 20 + ch), (k >= 1 && k <= 4 && k - 1 != c.page) ? 64u : 128u) << k;
        EXPECT_EQ(r.calls.back().target, kDrawRows);
    }
}

TEST(ListDraw, RowsTitleLabelAndArrows) {
    Win w;
    w.record(2, 4, 0x05, 0, 3);
    put8(w.h, 0x8008F464u + 2, 3);
    put8(w.h, kRec + 17, 14);
    const RunReport r = w.h.call(kDrawRows, {kRec});
    expect_returned(r);
    using S = std::array<u32, 2>;
    EXPECT_EQ(w.sorts, (std::vector<S>{S{0, 16}, S{1, 15}, S{3, 15}, S{5, 15}, S{6, 15}, S{7, 15}, S{8, 15}}));
    EXPECT_EQ(byte(w.h, row(5) + 15), 104u);
    EXPECT_EQ(byte(w.h, row(6) + 15), 240u);  // label 3 + 4 = 7: 96 - 112 wraps
    EXPECT_EQ(byte(w.h, row(7) + 14), 160u);
    EXPECT_EQ(byte(w.h, row(8) + 14), 176u);
    EXPECT_EQ(byte(w.h, kRec + 17), 15u);
}

TEST(ListDraw, BlinkPhaseAndHiddenArrows) {
    struct Case {
        u8 before, flags;
        u32 u7, u8_;
        size_t sorts;
    };
    for (const Case c : {Case{15, 3, 168, 184, 7}, Case{63, 3, 160, 176, 7}, Case{255, 3, 160, 176, 7},
                         Case{15, 1, 168, 0, 6}, Case{15, 0, 0, 0, 5}}) {
        Win w;
        w.record(0, 0, 0x03, 0, c.flags);
        put8(w.h, kRec + 17, c.before);
        expect_returned(w.h.call(kDrawRows, {kRec}));
        EXPECT_EQ(byte(w.h, row(7) + 14), c.u7);
        EXPECT_EQ(byte(w.h, row(8) + 14), c.u8_);
        EXPECT_EQ(w.sorts.size(), c.sorts);
        EXPECT_EQ(byte(w.h, kRec + 17), (c.before + 1u) & 0xFFu);
    }
}

TEST(PictureBox, StepDimsAndDraws) {
    struct Case {
        u8 step;
        std::vector<u32> calls;
        u32 step_after;
    };
    for (const Case& c : {Case{0, {kBoxFirst, kDrawRows}, 1}, Case{1, {kBoxAnim, kDrawRows}, 1},
                          Case{2, {kDrawRows}, 2}}) {
        Win w;
        w.h.stub(kBoxFirst);
        w.h.stub(kDrawRows);
        w.record(0, 0, 1, 0);
        put8(w.h, kRec + 1, c.step);
        const RunReport r = w.h.call(kBoxStep, {kRec});
        expect_returned(r);
        EXPECT_EQ(targets(r), c.calls);
        EXPECT_EQ(byte(w.h, kRec + 1), c.step_after);
        for (u32 k = 0; k < 9; ++k) EXPECT_EQ(byte(w.h, row(k) + 21), k == 0 ? 64u : 48u);
    }
}

// The entry picture: tag, read, own and sub-entry colours, upload, box
// variant.
TEST(PictureBox, FirstStepLoadsAndHidesColours) {
    struct Case {
        i8 entry;
        u8 tag, list_mode;
        bool own;
        u32 count, sub_flags;  // bit k: sub-entry k's flag set
        bool load;
        u32 variant;
    };
    for (const Case c : {Case{3, 0x80, 0, false, 0, 0, true, 0}, Case{3, 135, 0, false, 0, 0, false, 0},
                         Case{2, 0, 0, true, 2, 0x1, true, 0}, Case{2, 0, 0, false, 2, 0x2, true, 0},
                         Case{0, 0, 2, true, 0, 0, true, 1}, Case{6, 0, 4, true, 0, 0, true, 1},
                         Case{0, 0, 4, true, 0, 0, true, 0}}) {
        Win w;
        w.record(0, 0, 1, 0);
        put8(w.h, kRec + 6, static_cast<u8>(c.entry));
        put8(w.h, kRec + 15, c.list_mode);
        put8(w.h, kTag, c.tag);
        if (c.own) w.available = {static_cast<u32>(c.entry)};
        put16(w.h, 0x8008F410u + 2 * c.entry, 200 + c.entry);
        put8(w.h, 0x8008F454u + c.entry, 5);
        put8(w.h, 0x8008F430u + 5, c.count);
        put8(w.h, 0x8008F428u + 5, 40);
        std::vector<u32> flag_bits;
        w.h.stub(kFlagBit, [&](CPUState& g) {
            EXPECT_EQ(g.gpr[A0], 0x800C8710u);
            flag_bits.push_back(g.gpr[A1]);
            g.gpr[V0] = (c.sub_flags >> (g.gpr[A1] - 40)) & 1u ? 0x80000000u : 0u;
        });
        for (u32 i = 0; i < 40; ++i) put16(w.h, 0x801E1100u + 2 * i, 0x100 + i);
        const RunReport r = w.h.call(kBoxFirst, {kRec});
        expect_returned(r);
        EXPECT_EQ(byte(w.h, kRec + 16), c.variant);
        EXPECT_EQ(r.calls.back().target, kBoxAnim);
        if (!c.load) {
            EXPECT_EQ(targets(r), (std::vector<u32>{kBoxAnim}));
            continue;
        }
        EXPECT_EQ(byte(w.h, kTag), static_cast<u32>(c.entry + 132));
        EXPECT_EQ(r.calls[0].target, kReadSync);
        EXPECT_EQ(r.calls[0].args[0], 200u + c.entry);
        EXPECT_EQ(r.calls[0].args[1], 0x801E10ECu);
        std::vector<u32> want_bits;
        for (u32 k = 0; k < c.count; ++k) want_bits.push_back(40 + k);
        EXPECT_EQ(flag_bits, want_bits);
        const GuestCall& up = r.calls[r.calls.size() - 2];
        EXPECT_EQ((std::vector<u32>{up.target, up.args[0], up.args[1], up.args[2]}),
                  (std::vector<u32>{kUploadPicture, 0x801E10ECu, 0x800BAC30u, 31}));
        EXPECT_EQ(w.h.read_word(0x800BAC30u), 0x01880140u);
        EXPECT_EQ(w.h.read_word(0x800BAC34u), 0x00700080u);
        // Palette colour i is 0 when hidden, else 0x100 + i as loaded.
        for (u32 i = 0; i < 40; ++i) {
            bool hidden = false;
            if (i >= 7 && i <= 12) hidden = !c.own;
            if (i >= 13 && i < 13 + 6 * c.count) {
                const u32 k = (i - 13) / 6, j = (i - 13) % 6;
                if (!((c.sub_flags >> k) & 1u)) hidden = c.own ? (j >= 1 && j <= 3) : true;
            }
            EXPECT_EQ(static_cast<u32>(static_cast<u16>(shalf(w.h, 0x801E1100u + 2 * i))), hidden ? 0u : 0x100u + i)
                << "entry " << int(c.entry) << " colour " << i;
        }
    }
}

}  // namespace
}  // namespace gamelowtest
