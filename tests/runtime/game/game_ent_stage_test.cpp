// The staged emitter and the four-child spawn sequence, run stage by stage.
#include "game_obj_fixture.h"

namespace gobjtest {
namespace {

constexpr u32 kStaged = 0x8001F9D0u, kFour = 0x8001FDF4u;

struct Spawns {
    std::vector<std::vector<u32>> calls;  // a0-a3, sp+16, sp+20 and the position words
};

void stub_alloc(GuestHarness& h, Spawns& sp) {
    h.stub(kFnAllocate, [&h, &sp](CPUState& c) {
        sp.calls.push_back({c.gpr[A0], c.gpr[A1] & 0xFF, c.gpr[A2], c.gpr[A3], h.read_word(c.gpr[SP] + 16),
                            h.read_word(c.gpr[SP] + 20), h.read_word(kPosRecord), h.read_word(kPosRecord + 4),
                            h.read_word(kPosRecord + 8)});
        c.gpr[V0] = 0xFFFFFFFFu;
    });
}

TEST(GameEntStage, StagedEmitter) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    Spawns sp;
    stub_alloc(h, sp);
    const u32 s = slot_addr(33), mat = 0x80120000u;
    set_current(h, 33);
    for (u32 k = 0; k < 8; ++k) h.write_word(mat + 4 * k, 0x7000 + k);
    h.write_word(s + kSrcMatrix, mat);
    put_byte(h, kPlayerActor, 0x9C);
    put_byte(h, kPlayerActor + 2, 0x05);
    put_half(h, s + kHeading, 0x0123);
    put_half(h, s + kWorld, static_cast<u16>(-5));
    put_half(h, s + kWorld + 2, 6);
    put_half(h, s + kWorld + 4, 7);
    run(h, kStaged);
    EXPECT_EQ(byte_at(h, s + kWait7), 1u);
    EXPECT_EQ(byte_at(h, s + kArg4), 0x9Cu);
    EXPECT_EQ(byte_at(h, s + kArg5), 0x05u);
    EXPECT_EQ(byte_at(h, s + kMatMode), 0u);
    run(h, kStaged);
    EXPECT_EQ(byte_at(h, s + kWait7), 2u);
    EXPECT_EQ(byte_at(h, s + kMatMode), 2u);
    for (u32 k = 0; k < 8; ++k) EXPECT_EQ(h.read_word(s + kMatrix + 4 * k), 0x7000 + k);
    EXPECT_TRUE(sp.calls.empty());
    for (u32 k = 0; k < 3; ++k) run(h, kStaged);
    EXPECT_EQ(byte_at(h, s + kWait7), 2u);
    ASSERT_EQ(sp.calls.size(), 3u);
    EXPECT_EQ(sp.calls[0], (std::vector<u32>{8, 1, 0x123, 0, kPosRecord, 0, 0xFFFFFFFBu, 6, 7}));
    // Other states: nothing but the frame.
    for (u32 state : {3u, 255u}) {
        put_byte(h, s + kWait7, state);
        const auto before = bytes_at(h, s, kSlotSize);
        const RunReport r = run(h, kStaged);
        EXPECT_TRUE(r.calls.empty());
        EXPECT_EQ(bytes_at(h, s, kSlotSize), before);
    }
}

TEST(GameEntStage, FourChildrenOverThreeRuns) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    Spawns sp;
    stub_alloc(h, sp);
    std::vector<u32> frees;
    h.stub(kFnFreeSlot, [&h, &frees](CPUState& c) {
        frees.push_back(byte_at(h, kCurrentIndex));
        put_byte(h, slot_addr(byte_at(h, kCurrentIndex)) + kBeh, 0);
        c.gpr[V0] = 0;
    });
    const u32 s = slot_addr(4);
    set_current(h, 4);
    put_byte(h, s + kBeh, 70);
    put_byte(h, s + kVariant, 254);
    put_half(h, s + kHeading, 0xF000);
    h.write_word(s + kSrcMatrix, 0x80120000u);
    put_half(h, s + kBase, 10);
    put_half(h, s + kBase + 2, static_cast<u16>(-20));
    put_half(h, s + kBase + 4, 30);
    put_half(h, s + kWorld, 999);  // the base position counts, not the world position
    run(h, kFour);
    EXPECT_EQ(byte_at(h, s + kArg4), 1u);
    run(h, kFour);
    EXPECT_EQ(byte_at(h, s + kArg4), 2u);
    EXPECT_TRUE(frees.empty());
    run(h, kFour);
    EXPECT_EQ(frees, (std::vector<u32>{4}));
    ASSERT_EQ(sp.calls.size(), 4u);
    const u32 variants[4] = {255, 0, 1, 2};
    for (u32 k = 0; k < 4; ++k)
        EXPECT_EQ(sp.calls[k], (std::vector<u32>{1, variants[k], 0xFFFFF000u, 0x80120000u, kPosRecord, 0, 10,
                                                 0xFFFFFFECu, 30}))
            << k;
    // State 3: nothing happens, the slot stays.
    put_byte(h, s + kBeh, 70);
    put_byte(h, s + kArg4, 3);
    const RunReport r = run(h, kFour);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(byte_at(h, s + kBeh), 70u);
}

}  // namespace
}  // namespace gobjtest
