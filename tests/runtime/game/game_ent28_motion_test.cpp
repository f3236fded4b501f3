// Opcode set 2 of the event scripts on the owner record.
#include "game_ent28_fixture.h"

namespace gent28test {
namespace {

constexpr u32 kMotion = 0x80026B68u;
constexpr u32 kOwnerRec = 0x800C52A4u + 396u * 4;
constexpr u32 kP = 0x8010E000u;
constexpr u32 kHandlers[12] = {0x80026BA8, 0x80026BB8, 0x80026C1C, 0x80026C2C, 0x80026CF4, 0x80026D60,
                               0x80026DCC, 0x80026E20, 0x80026E74, 0x80026EB0, 0x80026EE8, 0x80027018};
constexpr u32 kSetters[6] = {0x80026F30, 0x80026F48, 0x80026F60, 0x80026F78, 0x80026F90, 0x80026FA8};

// Opcode b runs handler b; selector s runs setter s.
void motion(GuestHarness& h, const std::vector<u8>& bytes, u32 a0 = 0) {
    prepare(h);
    for (u32 i = 0; i < 12; ++i) h.write_word(0x800101F0u + 4 * i, kHandlers[i]);
    for (u32 i = 0; i < 6; ++i) h.write_word(0x80010220u + 4 * i, kSetters[i]);
    h.write_word(kCurrentContext, context(3));
    h.write_word(context(3) + 4, kOwnerRec);
    h.write_word(context(3) + 8, kP);
    put8(h, context(3), 2);
    put8(h, context(3) + 1, 9);
    put_bytes(h, kP, bytes);
    expect_returned(h.call(kMotion, {a0}));
}
u32 pc(GuestHarness& h) { return h.read_word(context(3) + 8) - kP; }

TEST(GameEnt28Motion, StepsAddWithWrapping) {
    GuestHarness h;
    prepare(h);
    h.write_word(kOwnerRec + 52, 0x7FFFFFFF);
    h.write_word(kOwnerRec + 56, 10);
    h.write_word(kOwnerRec + 60, 10);
    put16(h, kOwnerRec + 120, 1);
    put16(h, kOwnerRec + 122, 0xFFFF);
    put16(h, kOwnerRec + 124, 0x8000);
    put16(h, kOwnerRec + 114, 0xFFFF);
    put16(h, kOwnerRec + 128, 2);
    put16(h, kOwnerRec + 116, 100);
    put16(h, kOwnerRec + 130, 0xFFF0);
    put16(h, kOwnerRec + 132, 0x0008);
    motion(h, {3});  // position, then angles
    EXPECT_EQ(h.read_word(kOwnerRec + 52), 0x80000000u);
    EXPECT_EQ(h.read_word(kOwnerRec + 56), 9u);
    EXPECT_EQ(h.read_word(kOwnerRec + 60), 0xFFFF800Au);
    EXPECT_EQ(get16(h, kOwnerRec + 114), 1u);
    EXPECT_EQ(get16(h, kOwnerRec + 116), 84u);
    EXPECT_EQ(get16(h, kOwnerRec + 118), 8u);  // the state bytes as the third angle step
    EXPECT_EQ(pc(h), 1u);
}

TEST(GameEnt28Motion, SettersAndFields) {
    {
        GuestHarness h;
        motion(h, {4, 0x80, 0x7F, 0xFF});
        EXPECT_EQ(get16(h, kOwnerRec + 120), 0xFF80u);
        EXPECT_EQ(get16(h, kOwnerRec + 122), 0x7Fu);
        EXPECT_EQ(get16(h, kOwnerRec + 124), 0xFFFFu);
        EXPECT_EQ(pc(h), 4u);
    }
    {
        GuestHarness h;
        motion(h, {6, 0x55, 0x00, 0x80, 0x10, 0x00, 0xFF, 0x7F});
        EXPECT_EQ(h.read_word(kOwnerRec + 52), 0xFFFF8000u);
        EXPECT_EQ(h.read_word(kOwnerRec + 56), 0x10u);
        EXPECT_EQ(h.read_word(kOwnerRec + 60), 0x7FFFu);
        EXPECT_EQ(pc(h), 8u);
    }
    {
        GuestHarness h;
        motion(h, {8, 3, 5});
        EXPECT_EQ(get8(h, kOwnerRec + 135), 5u);
        EXPECT_EQ(pc(h), 3u);
    }
    for (u32 sel : {0u, 3u, 5u}) {
        GuestHarness h;
        motion(h, {10, static_cast<u8>(sel), 0xFF, 0xFF});
        if (sel == 0) { EXPECT_EQ(h.read_word(kOwnerRec + 52), 0xFFFFFFFFu); }
        if (sel == 3) { EXPECT_EQ(get16(h, kOwnerRec + 136), 0xFFFFu); }
        if (sel == 5) { EXPECT_EQ(get16(h, kOwnerRec + 200), 0xFFFFu); }
        EXPECT_EQ(pc(h), 4u);
    }
    {
        GuestHarness h;
        motion(h, {11});
        EXPECT_EQ(get8(h, context(3)), 0u);
        EXPECT_EQ(get8(h, context(3) + 1), 9u);
        EXPECT_EQ(pc(h), 1u);
    }
    {
        GuestHarness h;
        motion(h, {12});
        EXPECT_EQ(pc(h), 0u);
        EXPECT_EQ(get8(h, context(3)), 2u);
    }
}

TEST(GameEnt28Motion, SelectorSixStoresThroughTheOpcodeRegister) {
    GuestHarness h;
    motion(h, {10, 7, 0x34, 0x12}, 0x800F0000u);
    EXPECT_EQ(h.read_word(0x800F0000u), 0x1234u);
    EXPECT_EQ(pc(h), 4u);
}

}  // namespace
}  // namespace gent28test
