// Actor part drawing under the room's lights through stand-ins of the
// lights, the part effects, the matrix routines, the zone test and the
// model drawers; the relative-matrix routine's calls and translation.
#include <gmock/gmock.h>

#include "game_text_fixture.h"

namespace gtexttest {
namespace {

constexpr u32 kDrawActor = 0x80030A18u, kRelative = 0x80030D38u;
constexpr u32 kLights = 0x8002A8E4u, kThrown = 0x8005C25Cu, kBreak = 0x8005D558u, kCompose = 0x80067C68u;
constexpr u32 kSetRotTrans = 0x80067B68u, kMulRot = 0x8006C3D4u, kSetLight = 0x8006CD44u, kZone = 0x80017FF8u;
constexpr u32 kUnlit = 0x8006FA14u, kLit = 0x8006FB30u, kTranspose = 0x8006D1E4u, kMulVec = 0x8006C644u;
constexpr u32 kCurrent = 0x800CAB14u, kZonePtr = 0x800CAB0Cu, kMode = 0x1F80001Cu;
constexpr u32 kActor = 0x80140000u, kOther = 0x80140200u, kParts = 0x80141000u, kObj = 0x80142000u;
constexpr u32 kPackets = 0x80143000u, kZoneRec = 0x80144000u;

inline u32 part(u32 i) { return kParts + 124u * i; }

struct Actor {
    GuestHarness h;
    u32 zone_answer = 1;
    Actor(u32 type, u32 byte3, const std::vector<u8>& flags, u32 current = kActor, u32 current_byte2 = 0) {
        prepare(h);
        for (u32 f : {kLights, kThrown, kBreak, kCompose, kSetRotTrans, kMulRot, kSetLight, kUnlit, kLit}) h.stub(f);
        h.stub(kZone, [this](CPUState& c) { c.gpr[V0] = zone_answer; });
        put8(h, kActor + 1, type);
        put8(h, kActor + 3, byte3);
        put8(h, kActor + 141, static_cast<u32>(flags.size()));
        h.write_word(kActor + 152, kParts);
        put8(h, current + 1, type);
        put8(h, current + 2, current_byte2);
        h.write_word(kCurrent, current);
        h.write_word(kZonePtr, kZoneRec);
        put8(h, kBufferIndex, 1);
        for (u32 i = 0; i < flags.size(); ++i) {
            put8(h, part(i), flags[i]);
            h.write_word(part(i) + 20, kObj);
            h.write_word(part(i) + 24, kPackets + 0x100u * i);
        }
        h.write_word(kObj + 0, 0x80150000u);
        h.write_word(kObj + 8, 0x80151000u);
        h.write_word(kObj + 16, 0x80152000u);
        h.write_word(kObj + 20, 12);
        h.write_word(kMode, 0xAAAAAAAAu);
    }
    RunReport run() {
        RunReport r = h.call(kDrawActor, {kActor});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
};

std::vector<u32> targets(const RunReport& r) {
    std::vector<u32> t;
    for (const GuestCall& c : r.calls) t.push_back(c.target);
    return t;
}

TEST(ActorParts, CurrentActorHiddenDrawsNothing) {
    Actor t(18, 1, {0x01}, kOther, 1);
    const RunReport r = t.run();
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(t.h.read_word(kMode), 0xAAAAAAAAu);
}

// Draw mode 0: part 2 breaks, part 1 is thrown off and fails the zone
// test, part 0 is drawn by the lit drawer; from the last part down.
TEST(ActorParts, DrawModeZeroWithEffects) {
    Actor t(3, 0x01, {0x01, 0x05, 0x20});
    t.zone_answer = 0;
    const RunReport r = t.run();
    EXPECT_EQ(targets(r), (std::vector<u32>{kLights, kBreak, kThrown, kCompose, kMulRot, kZone, kCompose, kMulRot,
                                            kSetLight, kSetRotTrans, kLit}));
    EXPECT_EQ(t.h.read_word(kMode), 0u);
    EXPECT_EQ(r.calls[0].args[0], kActor + 52);
    EXPECT_EQ(r.calls[1].args[0], part(2));
    EXPECT_EQ((std::vector<u32>(r.calls[2].args, r.calls[2].args + 4)),
              (std::vector<u32>{part(1), 0xFFFFFFDDu, 0xFFFFFF9Cu, 1}));
    EXPECT_EQ(half(t.h, part(1) + 4), 0xFFECu);
    EXPECT_EQ(half(t.h, part(1) + 6), 200u);
    EXPECT_EQ(half(t.h, 0x1F8003CA), 30u);
    EXPECT_EQ(r.calls[3].args[0], 0x800B8B70u);
    EXPECT_EQ(r.calls[3].args[1], part(1) + 68);
    EXPECT_EQ(r.calls[4].args[0], 0x800B7F68u);
    EXPECT_EQ(r.calls[4].args[2], 0x1F8003E0u);
    EXPECT_EQ(r.calls[5].args[0], part(1) + 88);
    EXPECT_EQ(r.calls[5].args[1], kZoneRec);
    const GuestCall& d = r.calls[10];
    EXPECT_EQ((std::vector<u32>(d.args, d.args + 4)),
              (std::vector<u32>{0x80152000u, 0x80150000u, 0x80151000u, kPackets + 8u + 40u}));
    EXPECT_EQ((std::vector<u32>(d.stack_args, d.stack_args + 3)), (std::vector<u32>{12, 4, 0x800C88C8u + 20u}));
    EXPECT_EQ(r.calls[8].args[0], 0x1F8003E0u);
    EXPECT_EQ(r.calls[9].args[0], r.calls[3].args[2]);
    EXPECT_EQ(t.h.read_word(0x1F800038), kObj);
}

// Draw mode 1: parts without a zone bit are skipped; a zone part inside
// the zone is drawn, by the unlit drawer with 0x80. Types 13 and 18 light
// every part at its own position.
TEST(ActorParts, DrawModeOneAndPartLights) {
    Actor t(13, 0x80, {0xC1, 0x01});
    const RunReport r = t.run();
    EXPECT_EQ(t.h.read_word(kMode), 1u);
    EXPECT_EQ(targets(r), (std::vector<u32>{kLights, kLights, kCompose, kMulRot, kLights, kCompose, kMulRot, kZone,
                                            kSetLight, kSetRotTrans, kUnlit}));
    EXPECT_EQ(r.calls[1].args[0], part(1) + 88);
    EXPECT_EQ(r.calls[4].args[0], part(0) + 88);
}

// A part count of 0 walks all 256 parts, from part 255 down.
TEST(ActorParts, CountZeroWalksEveryPart) {
    Actor t(3, 0x01, std::vector<u8>(256, 0));
    put8(t.h, kActor + 141, 0);
    put8(t.h, part(255), 0x20);
    put8(t.h, part(0), 0x20);
    const RunReport r = t.run();
    EXPECT_EQ(targets(r), (std::vector<u32>{kLights, kBreak, kBreak}));
    EXPECT_EQ(r.calls[1].args[0], part(255));
    EXPECT_EQ(r.calls[2].args[0], part(0));
}

TEST(ActorParts, RelativeMatrix) {
    GuestHarness h;
    prepare(h);
    constexpr u32 kA = 0x80140000u, kB = 0x80140100u, kC = 0x80140200u;
    for (u32 f : {kTranspose, kMulRot}) h.stub(f);
    // The stand-in for the vector product leaves D as it is (A = unit).
    h.stub(kMulVec, [&h](CPUState& c) { EXPECT_EQ(c.gpr[A1], c.gpr[A2]); });
    h.write_word(kA + 20, 5);
    h.write_word(kA + 24, 0x80000000u);
    h.write_word(kA + 28, 0);
    h.write_word(kB + 20, 12);
    h.write_word(kB + 24, 1);
    h.write_word(kB + 28, 0xFFFFFFFFu);
    const RunReport r = h.call(kRelative, {kA, kB, kC});
    expect_returned(r);
    EXPECT_EQ(targets(r), (std::vector<u32>{kTranspose, kMulRot, kMulVec}));
    const u32 t = r.calls[0].args[1];
    EXPECT_EQ(r.calls[0].args[0], kA);
    EXPECT_EQ((std::vector<u32>(r.calls[1].args, r.calls[1].args + 3)), (std::vector<u32>{t, kB, kC}));
    EXPECT_EQ(h.read_word(kC + 20), 7u);
    EXPECT_EQ(h.read_word(kC + 24), 0x80000001u);
    EXPECT_EQ(h.read_word(kC + 28), 0xFFFFFFFFu);
    EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
}

}  // namespace
}  // namespace gtexttest
