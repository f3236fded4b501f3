// The random drift, variant switch and jitter behaviours and the two
// command steps, with scripted draws where the edge needs a value and the
// seed's draws otherwise.
#include "game_obj_fixture.h"

namespace gobjtest {
namespace {

constexpr u32 kDrift = 0x8001E984u, kVariant = 0x8001ED0Cu, kJitter = 0x8001EDA0u;
constexpr u32 kShift = 0x8001EEC4u, kSelectStep = 0x8001EF7Cu;
constexpr u32 kStream = 0x80100001u;

TEST(GameEntStep, DriftAddsRemaindersByFiveToMaskedFields) {
    struct Case {
        u32 mask;
        std::vector<u32> draws;
        std::vector<u32> fields;  // the fields the draws go to, in order
    };
    const Case cases[] = {
        {0x00, {}, {}},
        {0xC0, {}, {}},
        {0x21, {9, 7}, {kVel, kAccel + 4}},
        {0x3F, {4, 5, 6, 7, 8, 0x7FFF}, {kVel, kVelY, kVelZ, kAccel, kAccel + 2, kAccel + 4}},
    };
    for (const Case& c : cases) {
        GuestHarness h;
        Rig rig;
        rig.script = c.draws;
        prepare(h, rig);
        const u32 s = slot_addr(30);
        set_current(h, 30);
        put_byte(h, s + kWait7, c.mask);
        for (u32 off : {u32{kVel}, u32{kVelY}, u32{kVelZ}, u32{kAccel}, kAccel + 2u, kAccel + 4u}) put_half(h, s + off, 0xFFFE);
        run(h, kDrift);
        EXPECT_EQ(rig.draws.size(), c.draws.size()) << c.mask;
        for (u32 off : {u32{kVel}, u32{kVelY}, u32{kVelZ}, u32{kAccel}, kAccel + 2u, kAccel + 4u}) {
            u32 want = 0xFFFE;
            for (size_t k = 0; k < c.fields.size(); ++k)
                if (c.fields[k] == off) want = (want + c.draws[k] % 5) & 0xFFFF;
            EXPECT_EQ(half(h, s + off), want) << c.mask << " field " << off;
        }
    }
}

TEST(GameEntStep, VariantSwitch) {
    struct Case {
        u32 draw, flags, want;
    };
    for (const Case c : {Case{0, 0x0001, 0x0001}, Case{1, 0, 0x0040}, Case{2, 0, 0x0080}, Case{4, 0x0080, 0x00C0}}) {
        GuestHarness h;
        Rig rig;
        rig.script = {c.draw};
        prepare(h, rig);
        const u32 s = slot_addr(2);
        set_current(h, 2);
        put_byte(h, s + kBeh, 50);
        put_byte(h, s + kWait6, c.draw == 0 ? 0 : 17);
        put_half(h, s + kFlags, c.flags);
        put_byte(h, kFreeCount, 9);
        run(h, kVariant);
        EXPECT_EQ(half(h, s + kFlags), c.want) << c.draw;
        EXPECT_EQ(byte_at(h, s + kBeh), c.draw == 0 ? 0u : 17u);
        EXPECT_EQ(byte_at(h, kFreeCount), 9u);
        EXPECT_EQ(g_debug_last_store_pc, 0x8001ED8Cu);
    }
}

TEST(GameEntStep, JitterSixDrawsFourPatterns) {
    // x: odd, odd (+5); y: odd, even (-5); z: even, odd (+15); then -15.
    for (const auto& [draws, want] :
         {std::pair<std::vector<u32>, std::vector<u32>>{{1, 3, 5, 2, 4, 7}, {5, 0xFFFB, 15}},
          {{2, 4, 0x7FFF, 0x7FFF, 0, 0}, {0xFFF1, 5, 0xFFF1}}}) {
        GuestHarness h;
        Rig rig;
        rig.script = draws;
        prepare(h, rig);
        const u32 s = slot_addr(44);
        set_current(h, 44);
        h.cpu().gpr[S0] = 0x1111;
        h.cpu().gpr[S1] = 0x2222;
        run(h, kJitter);
        EXPECT_EQ(rig.draws.size(), 6u);
        EXPECT_EQ((std::vector<u32>{half(h, s + kLocal), half(h, s + kLocal + 2), half(h, s + kLocal + 4)}), want);
        EXPECT_EQ(h.cpu().gpr[S0], 0x1111u);
        EXPECT_EQ(h.cpu().gpr[S1], 0x2222u);
    }
}

TEST(GameEntStep, BaseShiftAndSelectionThenNextCommand) {
    struct Case {
        u32 a[3], base[3], want[3];
    };
    for (const Case c : {Case{{0x01, 0xFF, 0x00}, {10, 10, 10}, {12, 8, 10}},
                         Case{{0x80, 0x7F, 0x01}, {0, 0, 0xFFFF}, {0xFF00, 254, 1}},
                         Case{{0xFF, 0, 0}, {0, 0, 0}, {0xFFFE, 0, 0}}}) {
        GuestHarness h;
        Rig rig;
        prepare(h, rig);
        const u32 s = slot_addr(8);
        set_current(h, 8);
        const Command next = command(0x60);
        h.write_ram(kStream + 24, next.data(), 24);
        h.write_word(s + kCmdCur, kStream);
        for (u32 k = 0; k < 3; ++k) {
            put_byte(h, s + kArg4 + k, c.a[k]);
            put_half(h, s + kBase + 2 * k, c.base[k]);
        }
        run(h, kShift);
        for (u32 k = 0; k < 3; ++k) EXPECT_EQ(half(h, s + kBase + 2 * k), c.want[k]) << k;
        EXPECT_EQ(byte_at(h, s + kArg4), 0x64u);
        EXPECT_EQ(h.read_word(s + kCmdCur), kStream + 24);
    }
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    const u32 s = slot_addr(8), seq = 0x80110000u;
    set_current(h, 8);
    const Command next = command(0x60);
    h.write_ram(kStream + 24, next.data(), 24);
    h.write_word(s + kCmdCur, kStream);
    h.write_word(s + kSeqFirst, seq);
    put_byte(h, s + kArg4, 3);
    h.write_word(seq + 12, 0x0900);
    run(h, kSelectStep);
    EXPECT_EQ(h.read_word(s + kSeqCur), seq + 12);
    EXPECT_EQ(byte_at(h, s + kHold), 9u);
    EXPECT_EQ(byte_at(h, s + kArg4), 0x64u);
}

}  // namespace
}  // namespace gobjtest
