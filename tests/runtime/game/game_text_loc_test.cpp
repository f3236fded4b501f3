// The location window record: area and row masks from the progress flags,
// the mode from the game flags, the reset and the place fill, all through
// the unit's real routines over a bit-helper stand-in.
#include <gmock/gmock.h>

#include <array>

#include "game_text_fixture.h"

namespace gtexttest {
namespace {

constexpr u32 kFill = 0x80033878u, kMask = 0x80033C2Cu, kReset = 0x8003429Cu, kModeFn = 0x800343A8u;
constexpr u32 kLoc = 0x800B8B98u, kProgress = 0x800C8710u, kFlagsA = 0x800C8694u, kFlagsB = 0x800C8700u;
constexpr u32 kWord0 = 0x800C3000u, kStage = 0x800C8660u, kRoom = 0x800C8661u, kView = 0x800C8662u;

struct Loc {
    GuestHarness h;
    std::vector<std::pair<u32, u32>> tests;
    Loc() {
        prepare(h);
        h.stub(kFlagTest, [this](CPUState& c) {
            const u32 n = c.gpr[A1];
            tests.emplace_back(c.gpr[A0], n);
            c.gpr[V0] = h.read_word(c.gpr[A0] + 4u * (n >> 5)) & (0x80000000u >> (n & 31u));
        });
        put_bytes(h, 0x8008F428u, {0, 20, 55, 75, 90, 0, 0, 0, 3, 31, 17, 15, 30});
        put_bytes(h, 0x8008F438u, {0, 1, 2, 0xFF, 3, 4, 4, 5, 6, 5, 7, 8, 9, 10, 9, 0xFF});
        put_bytes(h, 0x8008F448u, {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3});
        const u32 fill[5] = {0x80033924u, 0x800339D0u, 0x80033A74u, 0x80033B04u, 0x80033B24u};
        const u32 mask[5] = {0x80033CB8u, 0x80033CC4u, 0x80033CF4u, 0x80033D24u, 0x80033D48u};
        for (u32 i = 0; i < 5; ++i) {
            h.write_word(0x80010344u + 4u * i, fill[i]);
            h.write_word(0x8001035Cu + 4u * i, mask[i]);
        }
        const u32 area[11] = {0x80033F28u, 0x80033F30u, 0x80033F38u, 0x80033F40u, 0x80033F48u, 0x80033F50u,
                              0x80033F58u, 0x80033F58u, 0x80033F58u, 0x80033F58u, 0x80033F58u};
        for (u32 i = 0; i < 11; ++i) h.write_word(0x80010374u + 4u * i, area[i]);
    }
    void set_bit(u32 array, u32 n) {
        const u32 a = array + 4u * (n >> 5);
        h.write_word(a, h.read_word(a) | (0x80000000u >> (n & 31u)));
    }
    void run(u32 fn, std::vector<u32> args = {}) {
        expect_returned(h.call(fn, std::move(args)));
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
    std::array<u32, 24> rec() const {
        std::array<u32, 24> r{};
        for (u32 i = 0; i < 24; ++i) r[i] = byte(h, kLoc + i);
        return r;
    }
};

// Rooms of groups 1, 2 and 4 map to their areas (room 29, 16 and 22 by
// the mask's own rule), a room past its group's count is not looked at,
// area 5 comes from its own bit; rows of the marked areas.
TEST(LocationMask, AreasAndRowsFromTheFlags) {
    Loc t;
    for (u32 n : {49u, 48u, 71u, 112u, 93u, 3u, 129u}) t.set_bit(kProgress, n);
    put16(t.h, kLoc + 22, 0xFFFF);
    put8(t.h, kLoc + 13, 0xFF);
    t.run(kMask, {kLoc});
    EXPECT_EQ(half(t.h, kLoc + 22), 0x1AEu);
    EXPECT_EQ(byte(t.h, kLoc + 13), 0x7u);
    u32 room_tests = 0;
    for (const auto& [arr, n] : t.tests) room_tests += n < 124u;
    EXPECT_EQ(room_tests, 3u + 31u + 17u + 15u + 30u);
}

TEST(LocationMask, NothingSetGivesEmptyMasks) {
    Loc t;
    put16(t.h, kLoc + 22, 0xFFFF);
    t.run(kMask, {kLoc});
    EXPECT_EQ(half(t.h, kLoc + 22), 0u);
    EXPECT_EQ(byte(t.h, kLoc + 13), 0u);
}

TEST(LocationMode, FromTheGameFlags) {
    struct Case {
        bool word0;
        std::vector<u32> a, b;
        u32 mode;
        std::vector<u32> tested;  // bit numbers in call order
    };
    const std::vector<Case> cases{
        {false, {45, 46}, {73}, 1, {45, 73, 46, 74}},
        {false, {45, 56}, {}, 1, {45, 73}},
        {false, {56}, {}, 3, {45, 46, 56, 72}},
        {false, {56}, {72}, 0, {45, 46, 56, 72}},
        {false, {}, {}, 0, {45, 46, 56}},
        {true, {35, 45, 56}, {}, 1, {35, 73}},
        {true, {35}, {73}, 0, {35, 73}},
        {true, {45}, {}, 0, {35}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        Loc t;
        t.h.write_word(kWord0, c.word0 ? 0x00800000u : 0x007FFFFFu);
        for (u32 n : c.a) t.set_bit(kFlagsA, n);
        for (u32 n : c.b) t.set_bit(kFlagsB, n);
        t.run(kModeFn);
        EXPECT_EQ(byte(t.h, kLoc + 15), c.mode) << i;
        std::vector<u32> bits;
        for (const auto& [arr, n] : t.tests) bits.push_back(n);
        EXPECT_EQ(bits, c.tested) << i;
    }
}

// The reset: the two starting places by the mode; +1..+3 kept, the rest
// cleared, the masks rebuilt.
TEST(LocationReset, StartingPlaces) {
    for (const bool mode_one : {true, false}) {
        Loc t;
        if (mode_one) t.set_bit(kFlagsA, 45);
        else t.set_bit(kFlagsA, 56);
        t.set_bit(kProgress, 0);
        for (u32 i = 0; i < 24; ++i) put8(t.h, kLoc + i, 0xEE);
        t.run(kReset);
        const auto r = t.rec();
        EXPECT_EQ(r[0], 0u);
        EXPECT_EQ((std::vector<u32>{r[1], r[2], r[3]}), (std::vector<u32>{0xEE, 0xEE, 0xEE}));
        EXPECT_EQ(r[15], mode_one ? 1u : 3u);
        EXPECT_EQ((std::vector<u32>{r[4], r[5], r[6], r[7], r[8], r[9], r[10], r[11]}),
                  mode_one ? (std::vector<u32>{0, 1, 0, 0, 1, 1, 1, 3}) : (std::vector<u32>{2, 5, 6, 0, 1, 1, 0, 3}));
        for (u32 i : {12u, 14u, 16u, 17u, 18u, 19u, 20u, 21u}) EXPECT_EQ(r[i], 0u) << i;
        EXPECT_EQ(half(t.h, kLoc + 22), 0x1u);
        EXPECT_EQ(r[13], 0x1u);
    }
}

TEST(LocationFill, PlaceByStageRoomAndView) {
    struct Case {
        u32 stage, room, view;
        u32 group, area, marker, row;
        std::array<u32, 4> cols;
    };
    for (const Case c : {Case{7, 11, 5, 2, 4, 17, 1, {1, 2, 1, 3}}, Case{10, 16, 0, 1, 2, 30, 0, {2, 1, 1, 3}},
                         Case{6, 15, 3, 1, 1, 15, 0, {1, 1, 1, 3}}, Case{0, 16, 1, 0, 0, 16, 0, {0, 1, 1, 3}},
                         Case{4, 7, 4, 4, 9, 7, 3, {1, 1, 1, 2}}, Case{4, 7, 2, 4, 9, 22, 3, {1, 1, 1, 2}},
                         Case{1, 12, 5, 0, 0, 31, 0, {0, 1, 1, 3}}, Case{3, 13, 0, 3, 6, 13, 2, {1, 1, 0, 3}},
                         Case{9, 30, 0, 4, 10, 30, 3, {1, 1, 1, 1}}}) {
        Loc t;
        for (u32 i = 0; i < 24; ++i) put8(t.h, kLoc + i, 0xEE);
        put8(t.h, kStage, c.stage);
        put8(t.h, kRoom, c.room);
        put8(t.h, kView, c.view);
        t.set_bit(kFlagsA, 45);  // mode 1, raised to 2 by the fill
        t.run(kFill);
        const auto r = t.rec();
        EXPECT_EQ((std::vector<u32>{r[0], r[1], r[2], r[3], r[16]}), (std::vector<u32>{0, 0, 0, 0, 0})) << c.room;
        EXPECT_EQ(r[5], c.group) << c.stage << " " << c.room;
        EXPECT_EQ(r[6], c.area) << c.stage << " " << c.room;
        EXPECT_EQ(r[7], c.marker) << c.stage << " " << c.room;
        EXPECT_EQ(r[4], c.row) << c.stage << " " << c.room;
        EXPECT_EQ((std::array<u32, 4>{r[8], r[9], r[10], r[11]}), c.cols) << c.stage << " " << c.room;
        EXPECT_EQ(r[15], 2u);
        EXPECT_EQ(r[12], 0xEEu);
    }
}

}  // namespace
}  // namespace gtexttest
