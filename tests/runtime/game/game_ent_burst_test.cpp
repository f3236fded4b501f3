// The burst-on-contact behaviours: the player's flags byte as the callees
// see it and after the run on every path, the burst (spawn, then free) and
// the number of test calls.
#include "game_obj_fixture.h"

namespace gobjtest {
namespace {

constexpr u32 kBurstBox = 0x8001EFA4u, kBurstHit = 0x8001F0F8u;

// The slot release as the object system does it.
void stub_free(GuestHarness& h) {
    h.stub(kFnFreeSlot, [&h](CPUState& c) {
        const u32 s = slot_addr(byte_at(h, kCurrentIndex));
        put_byte(h, kFreeCount, byte_at(h, kFreeCount) + 1);
        put_byte(h, s + kBeh2, 0);
        put_byte(h, s + kBeh, 0);
        c.gpr[V0] = 0;
    });
}

TEST(GameEntBurst, PlayerByteOnEveryPath) {
    struct Case {
        u32 entry, mask, result;
        u32 tests;
        bool bursts;
    };
    const Case cases[] = {
        // byte +6 = 0x21 is 33: the first test alone decides
        {kBurstBox, 0x21, 0, 2, false},     {kBurstBox, 0x21, 1, 1, true},     {kBurstBox, 0x41, 0x300, 2, false},
        {kBurstBox, 0x41, 1, 2, true},
        {kBurstBox, 0x21, 0x300, 1, true},  {kBurstBox, 0x22, 0x100, 2, false}, {kBurstHit, 0x81, 1, 1, true},
        {kBurstHit, 0x41, 0, 1, false},
    };
    for (const Case& c : cases) {
        GuestHarness h;
        Rig rig;
        prepare(h, rig);
        stub_free(h);
        std::vector<u32> seen;
        h.stub(kFnBoxTest, [&](CPUState& cpu) {
            seen.push_back(byte_at(h, kPlayerActor));
            cpu.gpr[V0] = c.result;
        });
        h.stub(kFnHitEntities, [&](CPUState& cpu) {
            seen.push_back(byte_at(h, kPlayerActor));
            EXPECT_EQ(cpu.gpr[A0], 6u);
            cpu.gpr[V0] = c.result;
        });
        u32 player_at_spawn = 0;
        h.stub(kFnAllocate, [&](CPUState& cpu) {
            player_at_spawn = byte_at(h, kPlayerActor);
            cpu.gpr[V0] = 3;
        });
        const u32 s = slot_addr(21);
        set_current(h, 21);
        put_byte(h, kPlayerActor, 0xE1);
        put_byte(h, kFreeCount, 10);
        put_byte(h, s + kBeh, 40);
        put_byte(h, s + kBeh2, 41);
        put_byte(h, s + kArg4, 12);
        put_byte(h, s + kWait6, c.mask);
        put_half(h, s + kWorld, 0xFFFE);
        put_half(h, s + kWorld + 2, 0x0100);
        put_half(h, s + kWorld + 4, 0x0203);
        h.write_scratchpad(0x3D4, "\x77\x77\x77\x77", 4);
        const RunReport r = run(h, c.entry);
        SCOPED_TRACE(testing::Message() << std::hex << c.entry << " " << c.mask << " " << c.result);
        EXPECT_EQ(seen, std::vector<u32>(c.tests, c.mask));
        EXPECT_EQ(byte_at(h, kPlayerActor), 0xE1u);
        EXPECT_EQ(byte_at(h, s + kBeh), c.bursts ? 0u : 40u);
        EXPECT_EQ(byte_at(h, s + kBeh2), c.bursts ? 0u : 41u);
        EXPECT_EQ(byte_at(h, kFreeCount), c.bursts ? 11u : 10u);
        u32 spawns = 0, frees = 0;
        for (const GuestCall& g : r.calls) {
            spawns += g.target == kFnAllocate;
            frees += g.target == kFnFreeSlot;
            if (g.target == kFnAllocate) {
                EXPECT_EQ(g.args[0], 12u);
            }
            if (g.target == kFnFreeSlot) {
                EXPECT_EQ(spawns, 1u);  // the spawn comes first
            }
        }
        EXPECT_EQ(spawns, c.bursts ? 1u : 0u);
        EXPECT_EQ(frees, c.bursts ? 1u : 0u);
        if (c.bursts) {
            EXPECT_EQ(player_at_spawn, c.mask);
        }
        EXPECT_EQ(h.read_word(kPosRecord), 0xFFFFFFFEu);
        EXPECT_EQ(h.read_word(kPosRecord + 8), 0x203u);
        if (c.entry == kBurstHit && !c.bursts) {
            EXPECT_EQ(h.read_word(kPosRecord + 4), 0x77777777u);
        }
        EXPECT_EQ(g_debug_last_store_pc, c.entry == kBurstHit ? 0x8001F184u : (c.result != 0 && c.mask == 0x21 ? 0x8001F0A0u : 0x8001F0D8u));
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
}

}  // namespace
}  // namespace gobjtest
