// Progress flag wrappers over the real-behaving bit helpers stand-ins:
// the bit numbers each wrapper forms, the area cases and the id gaps.
#include <gmock/gmock.h>

#include "game_text_fixture.h"

namespace gtexttest {
namespace {

constexpr u32 kRoomEntry = 0x80033E7Cu, kAreaSet = 0x80033ED4u, kAreaTest = 0x80033EFCu;
constexpr u32 kIdSet = 0x80033F80u, kIdTest = 0x80033FA8u;
constexpr u32 kFlagSet = 0x80048F00u, kFlags = 0x800C8710u, kStageBase = 0x8008F428u;
constexpr u32 kAreaCases = 0x80010374u;

// The bit helpers: bit n in word n >> 5 under 0x80000000 >> (n & 31); the
// test answers the masked word.
struct Flags {
    GuestHarness h;
    std::vector<u32> set_bits, tested_bits;
    Flags() {
        prepare(h);
        h.stub(kFlagSet, [this](CPUState& c) {
            EXPECT_EQ(c.gpr[A0], kFlags);
            const u32 n = c.gpr[A1];
            set_bits.push_back(n);
            const u32 a = kFlags + 4u * (n >> 5);
            h.write_word(a, h.read_word(a) | (0x80000000u >> (n & 31u)));
        });
        h.stub(kFlagTest, [this](CPUState& c) {
            EXPECT_EQ(c.gpr[A0], kFlags);
            const u32 n = c.gpr[A1];
            tested_bits.push_back(n);
            c.gpr[V0] = h.read_word(kFlags + 4u * (n >> 5)) & (0x80000000u >> (n & 31u));
        });
        put_bytes(h, kStageBase, {0, 40, 70, 90, 110});
        const u32 cases[11] = {0x80033F28u, 0x80033F30u, 0x80033F38u, 0x80033F40u, 0x80033F48u, 0x80033F50u,
                               0x80033F58u, 0x80033F28u, 0x80033F58u, 0x80033F48u, 0x80033F30u};
        for (u32 i = 0; i < 11; ++i) h.write_word(kAreaCases + 4u * i, cases[i]);
    }
    u32 call(u32 fn, std::vector<u32> args) {
        const RunReport r = h.call(fn, std::move(args));
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return h.cpu().gpr[V0];
    }
};

TEST(ProgressFlags, RoomEntryBitsByStageGroup) {
    struct Case {
        u32 stage, room, bit;
    };
    for (const Case c : {Case{7, 3, 73}, Case{5, 2, 2}, Case{0xFFFFFFFFu, 9, 9}, Case{4, 1, 111}}) {
        Flags t;
        t.call(kRoomEntry, {c.stage, c.room});
        EXPECT_EQ(t.set_bits, std::vector<u32>{c.bit}) << c.stage;
    }
}

TEST(ProgressFlags, AreaAndIdBitsSetAndTested) {
    Flags t;
    t.call(kAreaSet, {0});
    EXPECT_EQ(t.h.read_word(kFlags + 12), 0x8u);
    EXPECT_EQ(t.call(kAreaTest, {0, 0}), 0x8u);   // case a1 = 0
    EXPECT_EQ(t.call(kAreaTest, {7, 0}), 0x8u);   // area 7 shares the case
    EXPECT_EQ(t.call(kAreaTest, {1, 0}), 0u);
    t.call(kAreaSet, {4});
    EXPECT_EQ(t.call(kAreaTest, {9, 0}), 0x80000000u);
    t.call(kAreaSet, {2});
    EXPECT_EQ(t.call(kAreaTest, {11, 2}), 0x2u);  // no table word: a1 as given
    t.tested_bits.clear();
    for (u32 k = 0; k < 6; ++k) t.call(kAreaSet, {k});
    EXPECT_EQ(t.call(kAreaTest, {6, 0}), 0u);     // the case without a test
    EXPECT_TRUE(t.tested_bits.empty());

    t.call(kIdSet, {3});
    EXPECT_EQ(t.h.read_word(kFlags + 16) & 0x3FFFFFFFu, 0x04000000u);
    EXPECT_EQ(t.call(kIdTest, {0x103}), 0x04000000u);
    EXPECT_EQ(t.call(kIdTest, {0x105}), 0u);
    t.tested_bits.clear();
    EXPECT_EQ(t.call(kIdTest, {0x1FE}), 0u);
    EXPECT_EQ(t.call(kIdTest, {0xFF}), 0u);
    EXPECT_TRUE(t.tested_bits.empty());
    t.call(kIdTest, {0x105});
    EXPECT_EQ(t.tested_bits, std::vector<u32>{135});
}

}  // namespace
}  // namespace gtexttest
