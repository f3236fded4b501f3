// A script selects entity 2, sends it to a point with opcode 0x83 and waits
// on the completion flag; each frame runs the interpreter and then the
// entity pass, whose behaviour for entity 2 is a guest routine calling the
// scripted action through the game's action table. The walk runs compiled;
// the square root is the compiled geometry routine; the turn, step,
// keyframe, speed and flag services are exact models of their own.
#include <cmath>

#include "game_ent28_fixture.h"

namespace gent28test {
namespace {

constexpr u32 kBehaviourAt = 0x80118000u, kIdleAt = 0x80118048u;
constexpr u32 kTextLo = 0x80024000u, kTextHi = 0x8006C000u;
constexpr u32 kActionTable = 0x8008D91Cu, kWalk = 0x800244ACu;
constexpr u32 kTable = 0x80100000u;
constexpr u32 kScript = 0x80110000u;
constexpr u32 kSqrtTable = 0x800A7F20u;
constexpr u32 kEnt = 0x800C52A4u + 2 * 396u;
constexpr u32 kFlag = 12u;
constexpr u32 kTurnQuery = 0x8005C6D4u, kTurnToward = 0x8005C760u, kKeyframeStep = 0x8002F7E4u;
constexpr u32 kSpeed = 0x800241C4u, kStepForward = 0x8005DB20u, kSound = 0x80052588u, kFlagSet = 0x80048F00u;
constexpr u32 kRoomProgram = 0x80048F78u;
constexpr double kPi = 3.14159265358979323846;

// The models.
u32 angle_to(i32 dx, i32 dz) { return static_cast<u32>(std::lround(std::atan2(dx, dz) * 2048.0 / kPi)) & 4095u; }
i32 step_of(i32 speed, u32 f, bool sine) {
    const double a = 2.0 * kPi * (f & 4095u) / 4096.0;
    return (speed * static_cast<i32>(std::lround(4096.0 * (sine ? std::sin(a) : std::cos(a))))) >> 12;
}
u32 turn_query(u32 a, u32 f, u32 limit) {
    const i32 s = static_cast<i16>(limit);
    const u32 u = (a - f + static_cast<u32>(s)) & 4095u;
    if (static_cast<i32>(u) < 2 * s) return 0;
    return u <= 2048 ? static_cast<u32>(s) : static_cast<u32>(-s);
}
u32 turn_toward(u32 a, u32 f, u32 step) {
    i32 s = static_cast<i16>(step);
    if (s < 0) {
        a = (a + 2048u) & 4095u;
        s = -s;
    }
    const u32 u = (a - f + static_cast<u32>(s)) & 4095u;
    if (static_cast<i32>(u) < 2 * s) return a;
    return (u <= 2048 ? f + s : f - s) & 0xFFFFu;
}

struct World {
    GuestHarness h;
    u32 frame = 0, resumed_at = 0;
    u64 interpreted = 0;  // guest instructions of the behaviour routine
    i32 pos(u32 off) { return static_cast<i32>(h.read_word(kEnt + off)); }
    u32 target_angle(u32 point) {
        return angle_to(static_cast<i32>(h.read_word(point)) - pos(52), static_cast<i32>(h.read_word(point + 8)) - pos(60));
    }
    World() {
        std::vector<u8> text(kTextHi - kTextLo, 0);
        const std::vector<u8> fixture = GuestHarness::read_fixture("ent28_behaviour.bin");
        h.load_text(kTextLo, text);
        h.write_ram(kBehaviourAt, fixture.data(), static_cast<u32>(fixture.size()));
        for (int m = 64; m < 256; ++m) {
            const u16 root = static_cast<u16>(std::lround(512.0 * std::sqrt(m)));
            h.write_ram(kSqrtTable + 2u * (m - 64), &root, 2);
        }
        h.write_word(kActionTable, kIdleAt);
        h.write_word(kActionTable + 4, kWalk);
        h.write_word(kBehaviourPtr, kTable);
        h.write_word(kTable + 4 * 5, kBehaviourAt);
        put8(h, kEnt, 1);
        put8(h, kEnt + 1, 5);
        put8(h, kEntityCount, 1);
        h.write_word(kEnt + 52, 1000);
        h.write_word(kEnt + 60, 1000);
        put16(h, kEnt + 116, 300);
        h.stub(kTurnQuery, [this](CPUState& c) {
            c.gpr[V0] = turn_query(target_angle(c.gpr[A0]), get16(h, kEnt + 116), c.gpr[A1]);
        });
        h.stub(kTurnToward, [this](CPUState& c) {
            put16(h, kEnt + 116, turn_toward(target_angle(c.gpr[A0]), get16(h, kEnt + 116), c.gpr[A1]));
        });
        h.stub(kKeyframeStep, [this](CPUState&) { put8(h, kEnt + 190, get8(h, kEnt + 190) + 1); });
        h.stub(kSpeed, [this](CPUState& c) { put16(h, kEnt + 194, c.gpr[A0]); });
        h.stub(kStepForward, [this](CPUState& c) {
            const u32 f = get16(h, kEnt + 116) + c.gpr[A0];
            const i32 speed = static_cast<i16>(get16(h, kEnt + 194));
            const i32 dx = step_of(speed, f, true), dz = step_of(speed, f, false);
            put16(h, kEnt + 120, static_cast<u32>(dx));
            put16(h, kEnt + 124, static_cast<u32>(dz));
            h.write_word(kEnt + 52, static_cast<u32>(pos(52) + dx));
            h.write_word(kEnt + 60, static_cast<u32>(pos(60) + dz));
        });
        h.stub(kSound);
        h.stub(kFlagSet, [this](CPUState& c) {
            const u32 w = c.gpr[A0] + 4 * (c.gpr[A1] >> 5);
            h.write_word(w, h.read_word(w) | (0x80000000u >> (c.gpr[A1] & 31)));
        });
        // Room-script condition 0x40: holds while its flag of RoomFlagBits is clear.
        h.write_word(kRoomHandlers + 4 * 0x40, 0x80112000u);
        h.stub(0x80112000u, [this](CPUState& c) {
            const u32 n = get8(h, h.read_word(kRoomScriptPtr) + 1);
            c.gpr[V0] = (h.read_word(0x800C3008u + 4 * (n >> 5)) & (0x80000000u >> (n & 31))) ? 0 : 1;
        });
        h.stub(kRoomProgram, [this](CPUState&) { resumed_at = frame; });
        // Opcode tables, the script and its context.
        const u32 control[10] = {0x80025DDC, 0x80025E0C, 0x80025E64, 0x80025EAC, 0x80025F00,
                                 0x80025F58, 0x80025FC8, 0x80026024, 0x800262B0, 0x800260BC};
        const u32 basic[10] = {0x8002612C, 0x8002613C, 0x8002614C, 0x8002619C, 0x800261C4,
                               0x800261D4, 0x800261E4, 0x800261F4, 0x80026204, 0x80026214};
        for (u32 i = 0; i < 10; ++i) {
            h.write_word(kControlTable + 4 * i, control[i]);
            h.write_word(kBasicTable + 4 * i, basic[i]);
        }
        h.write_word(kScriptTablePtr, kScript);
        h.write_word(kScript, kScript + 0x10);
        put_bytes(h, kScript + 0x10,
                  {0x04, 1, 2,                                            // owner: entity 2
                   0x01,                                                  // opcode set 1
                   0x83, 0x01, 0xE8, 0x03, 0x40, 0x06, kFlag,              // walk to (1000, 1600)
                   0x8B,                                                  // back to the basic set
                   0xFC, 5, 0x40, kFlag, 0, 0xFE, 0xFD,                   // yield while the flag is clear
                   0x06, 4, 0, 0,                                         // marker: the room program
                   0xFF});
        put16(h, kControl, 0x80);
        h.write_word(kCurrentActor, 0x800C5124u);
        expect_returned(h.call(0x80025CACu, {0, 0}));
    }
    void run_frame() {
        ++frame;
        RunReport a = h.call(0x80025D30u);
        ASSERT_EQ(a.stop, Stop::Returned) << a.fatal_reason;
        RunReport b = h.call(0x8002584Cu);
        ASSERT_EQ(b.stop, Stop::Returned) << b.fatal_reason;
        interpreted += b.interpreted;
    }
};

TEST(GameEnt28Integration, ScriptSendsEntityTwoToAPointAndResumesOnItsFlag) {
    World w;
    // The expected walk, from the scripted walk's steps and the same models.
    i32 x = 1000, z = 1000;
    u32 f = 300, speed = 93, arrival_frame = 0;
    const auto angle = [&] { return angle_to(1000 - x, 1600 - z); };
    f = (f + turn_query(angle(), f, 40)) & 0xFFFFu;  // frame 1: step 0 and 1
    u32 walk_from = turn_query(angle(), f, 362) == 0 ? 2 : 0;
    ASSERT_EQ(walk_from, 2u);
    for (u32 fr = 2; fr < 200; ++fr) {
        f = turn_toward(angle(), f, 40);
        x += step_of(static_cast<i32>(speed), f, true);
        z += step_of(static_cast<i32>(speed), f, false);
        const double d = std::sqrt(static_cast<double>(x - 1000) * (x - 1000) + static_cast<double>(z - 1600) * (z - 1600));
        if (static_cast<i32>(d) < 150) {
            arrival_frame = fr;
            break;
        }
    }
    ASSERT_GT(arrival_frame, 2u);
    for (u32 i = 0; i < arrival_frame + 2 && !HasFatalFailure(); ++i) w.run_frame();
    EXPECT_EQ(w.resumed_at, arrival_frame + 1);
    // The behaviour (18 instructions) every frame, the idle action (2) in the two after arrival.
    EXPECT_EQ(w.interpreted, 18u * (arrival_frame + 2) + 2u * 2u) << arrival_frame;
    EXPECT_EQ(w.pos(52), x);
    EXPECT_EQ(w.pos(60), z);
    EXPECT_EQ(get16(w.h, kEnt + 116), f);
    EXPECT_EQ(get16(w.h, kEnt + 134), 0u);  // the action ended on arrival
    EXPECT_NE(w.h.read_word(0x800C3008u) & (0x80000000u >> kFlag), 0u);
    EXPECT_EQ(get8(w.h, context(0) + 2), 0u);  // the script ran to its end
}

}  // namespace
}  // namespace gent28test
