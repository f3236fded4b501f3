// Opcode routines of the basic handlers and opcode set 3: owner selection,
// action-byte items, script starts and embedded room-script code.
#include "game_ent28_fixture.h"

namespace gent28test {
namespace {

constexpr u32 kOwnerSelect = 0x8002704Cu, kActionItem = 0x80026AE8u;
constexpr u32 kStartScript = 0x8002713Cu, kRestart = 0x800271A4u, kProgram = 0x800271D8u, kInstruction = 0x80027234u;
constexpr u32 kRoomProgram = 0x80048F78u;
constexpr u32 kP = 0x8010A003u;
constexpr u32 kScripts = 0x8010B000u;
constexpr u32 kOldOwner = 0x800C52A4u + 396u * 7;

// The running context 1 at p, its owner entity 7, script n at kScripts + 0x40 n.
void running(GuestHarness& h, const std::vector<u8>& bytes) {
    prepare(h);
    h.write_word(kCurrentContext, context(1));
    h.write_word(context(1) + 4, kOldOwner);
    h.write_word(context(1) + 8, kP);
    put8(h, context(1) + 2, 1);
    put_bytes(h, kP, bytes);
    h.write_word(kScriptTablePtr, 0x8010C000u);
    for (u32 n = 0; n < 8; ++n) h.write_word(0x8010C000u + 4 * n, kScripts + 0x40 * n);
    h.write_word(kCurrentActor, 0x800C5124u);
}

TEST(GameEnt28Basic, OwnerSelection) {
    struct Case {
        u32 selector, index, owner;
    } cases[] = {{0, 9, 0x800C5124u}, {1, 2, 0x800C55BCu}, {2, 1, 0x80123400u}, {3, 0, 0x80124500u}, {7, 1, kOldOwner}};
    for (const Case& k : cases) {
        GuestHarness h;
        running(h, {0x04, static_cast<u8>(k.selector), static_cast<u8>(k.index)});
        h.write_word(0x800B88C8u + 4, 0x80123400u);
        h.write_word(0x800B7F88u, 0x80124500u);
        expect_returned(h.call(kOwnerSelect));
        EXPECT_EQ(h.read_word(context(1) + 4), k.owner) << k.selector;
        EXPECT_EQ(h.read_word(context(1) + 8), kP + 3);
        EXPECT_EQ(h.cpu().gpr[V0], kP + 3);
    }
}

TEST(GameEnt28Basic, ActionItemRestartsTheStepOnlyForANewAction) {
    for (u32 b : {5u, 6u}) {
        GuestHarness h;
        running(h, {static_cast<u8>(b), 0x77});
        put8(h, kOldOwner + 134, 5);
        put8(h, kOldOwner + 135, 3);
        expect_returned(h.call(kActionItem));
        EXPECT_EQ(get8(h, kOldOwner + 134), b);
        EXPECT_EQ(get8(h, kOldOwner + 135), b == 5 ? 3u : 0u);
        EXPECT_EQ(get16(h, 0x800C8680u), 0xFFu);
        EXPECT_EQ(h.read_word(context(1) + 8), kP + 2);
        EXPECT_EQ(h.cpu().gpr[V0], 1u);
    }
}

TEST(GameEnt28Basic, StartScriptInAnotherContextOrItself) {
    {
        GuestHarness h;
        running(h, {0x05, 2, 5, 0});
        put8(h, context(2) + 2, 1);
        RunReport r = h.call(kStartScript);
        expect_returned(r);
        EXPECT_EQ(h.read_word(context(2) + 8), kScripts + 0x140);
        EXPECT_EQ(h.read_word(context(2) + 4), 0x800C5124u);
        EXPECT_EQ(get8(h, context(2) + 3), 0xFFu);
        EXPECT_EQ(h.read_word(context(1) + 8), kP + 4);
    }
    {
        GuestHarness h;
        running(h, {0x05, 1, 3, 0});
        expect_returned(h.call(kStartScript));
        EXPECT_EQ(h.read_word(context(1) + 8), kScripts + 0xC0 + 3);  // the new script from its fourth byte
    }
}

TEST(GameEnt28Basic, RestartTakesTheCurrentActorAsOwner) {
    GuestHarness h;
    running(h, {0x08, 4});
    put8(h, context(1), 2);
    put8(h, context(1) + 3, 1);
    expect_returned(h.call(kRestart));
    EXPECT_EQ(h.read_word(context(1) + 8), kScripts + 0x100);
    EXPECT_EQ(h.read_word(context(1) + 4), 0x800C5124u);
    EXPECT_EQ(get8(h, context(1)), 0u);
    EXPECT_EQ(get8(h, context(1) + 3), 0xFFu);
}

TEST(GameEnt28Basic, EmbeddedRoomScriptCode) {
    {
        GuestHarness h;
        running(h, {0x06, 9});
        h.stub(kRoomProgram);
        RunReport r = h.call(kProgram);
        expect_returned(r);
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].args[0], kP + 2);
        EXPECT_EQ(h.read_word(context(1) + 8), kP + 9);
    }
    {
        constexpr u32 kHandler = 0x8010D000u;
        GuestHarness h;
        running(h, {0x07, 6, 0x21, 0, 0, 0});
        h.write_word(kRoomHandlers + 4 * 0x21, kHandler);
        u32 pc_seen = 0;
        h.stub(kHandler, [&](CPUState& c) {
            pc_seen = h.read_word(context(1) + 8);
            h.write_word(kRoomScriptPtr, h.read_word(kRoomScriptPtr) + 4);
            c.gpr[V0] = 0x55;
        });
        expect_returned(h.call(kInstruction));
        EXPECT_EQ(pc_seen, kP + 6);
        EXPECT_EQ(h.read_word(kRoomScriptPtr), kP + 2 + 4);
        EXPECT_EQ(h.read_word(context(1) + 8), kP + 6);
        EXPECT_EQ(h.cpu().gpr[V0], 0x55u);
    }
}

}  // namespace
}  // namespace gent28test
