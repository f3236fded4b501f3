// Part storage and rest pose through the dispatcher: the carve of a
// PartState array from the room work area (record size rounded down to
// four, only the low 16 bits and the count's low byte counting), the rest
// pose of every part from the IdentityMatrix and the rest offsets, and the
// one-part reset.
#include <gmock/gmock.h>

#include <vector>

#include "runtime/core/compiled_unit.h"
#include "generated/game/units/game_item_frame.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace gitem;

constexpr u32 kRestPose = 0x8002FD7Cu, kResetPart = 0x8002FE54u, kCarve = 0x80030000u;
constexpr u32 kAnimLo = 0x8002FD7Cu, kAnimHi = 0x80031294u;
constexpr u32 kActor = 0x80100000u;
constexpr u32 kParts = 0x80101000u;
constexpr u32 kKeyframes = 0x80102000u;

u32 part(u32 i) { return kParts + kPartBytes * i; }

struct Rest {
    GuestHarness h;
    void put8(u32 a, u32 v) {
        const u8 x = static_cast<u8>(v);
        h.write_ram(a, &x, 1);
    }
    void put16(u32 a, u32 v) {
        const u16 x = static_cast<u16>(v);
        h.write_ram(a, &x, 2);
    }
    u32 u8at(u32 a) {
        u8 x;
        h.read_ram(a, &x, 1);
        return x;
    }
    u32 u16at(u32 a) {
        u16 x;
        h.read_ram(a, &x, 2);
        return x;
    }
    Rest() {
        h.load_text(kAnimLo, std::vector<u8>(kAnimHi - kAnimLo, 0));
        h.write_word(kCurrentActor, kActor);
        h.write_word(kActor + kActKeyframes, kKeyframes);
        h.write_word(kActor + kActPartStates, kParts);
        const u32 identity[8] = {0x1000, 0, 0x1000, 0, 0x1000, 0, 0, 0};
        h.write_ram(kIdentityMatrix, identity, sizeof identity);
        // Rest offsets of part i: (10i - 10, 10i + 1, 10i + 2).
        for (u32 i = 0; i < 3; ++i)
            for (u32 c = 0; c < 3; ++c) put16(kKeyframes + kKfRest + 6u * i + 2u * c, 10u * i + c - (c == 0 ? 10u : 0u));
    }
    void call(u32 fn, std::vector<u32> args = {}) {
        RunReport r = h.call(fn, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
    }
};

TEST(GameAnimRest, CarveRoundsTheRecordAndKeepsLowBytes) {
    struct Case {
        u32 count, size, parts, bytes;
    } cases[] = {
        {3, 124, 3, 372}, {3, 126, 3, 372}, {3, 0x1007C, 3, 372}, {0, 124, 0, 0}, {0x102, 124, 2, 248}, {256, 124, 0, 0},
    };
    for (const Case& k : cases) {
        Rest r;
        r.h.write_word(kActor + kActPartStates, 0);
        r.h.write_word(kWorkBufferPointer, 0x80140002u);
        r.put16(kKeyframes + kKfPartCount, k.count);
        r.call(kCarve, {kActor, k.size});
        EXPECT_EQ(r.u8at(kActor + kActParts), k.parts) << k.count << "/" << k.size;
        EXPECT_EQ(r.h.read_word(kActor + kActPartStates), 0x80140002u);
        EXPECT_EQ(r.h.read_word(kWorkBufferPointer), 0x80140002u + k.bytes) << k.count << "/" << k.size;
        EXPECT_EQ(r.h.cpu().gpr[V0], 0x80140002u + k.bytes);
    }
}

TEST(GameAnimRest, RestPoseOfEveryPart) {
    Rest r;
    r.put8(kActor + kActParts, 3);
    for (u32 i = 0; i < 4; ++i) {
        for (u32 b = 0; b < kPartBytes; b += 4) r.h.write_word(part(i) + b, 0x5A5A5A5Au);
        r.put8(part(i) + kPartFlags, 0x1F);
    }
    r.call(kRestPose);
    EXPECT_EQ(r.u8at(kActor + kActRefPart), 1u);
    for (u32 i = 0; i < 3; ++i) {
        for (u32 w = 0; w < 5; ++w) EXPECT_EQ(r.h.read_word(part(i) + kPartMatrix + 4u * w), w % 2 ? 0u : 0x1000u);
        EXPECT_EQ(static_cast<i32>(r.h.read_word(part(i) + kPartTx)), static_cast<i32>(10 * i) - 10) << i;
        EXPECT_EQ(r.h.read_word(part(i) + kPartTy), 10u * i + 1u);
        EXPECT_EQ(r.h.read_word(part(i) + kPartTz), 10u * i + 2u);
        for (u32 c = 0; c < 3; ++c) {
            EXPECT_EQ(r.u16at(part(i) + kPartAngles + 2u * c), 0u);
            EXPECT_EQ(r.u16at(part(i) + kPartExtra + 2u * c), 0u);
        }
        EXPECT_EQ(r.u8at(part(i) + kPartFlags), 0x1Fu);
        EXPECT_EQ(r.u16at(part(i) + 112u), 0x5A5Au);  // extras +112..+116 stay
    }
    EXPECT_EQ(r.h.read_word(part(3) + kPartMatrix), 0x5A5A5A5Au);  // past the count
}

TEST(GameAnimRest, NoPartsOnlySetsTheReferencePart) {
    Rest r;
    r.h.write_word(part(0) + kPartMatrix, 0x5A5A5A5Au);
    r.call(kRestPose);
    EXPECT_EQ(r.u8at(kActor + kActRefPart), 1u);
    EXPECT_EQ(r.h.read_word(part(0) + kPartMatrix), 0x5A5A5A5Au);
}

TEST(GameAnimRest, ResetPartHandsItBack) {
    Rest r;
    r.put8(part(1) + kPartFlags, 0x1F);
    r.put16(part(1) + kPartAngles, 321);
    r.call(kResetPart, {0x301});  // low byte: part 1
    EXPECT_EQ(r.u8at(part(1) + kPartFlags), 0x0Bu);
    EXPECT_EQ(r.h.read_word(part(1) + kPartTx), 0u);
    EXPECT_EQ(r.h.read_word(part(1) + kPartTy), 11u);
    EXPECT_EQ(r.h.read_word(part(1) + kPartTz), 12u);
    EXPECT_EQ(r.u16at(part(1) + kPartAngles), 321u);
}

}  // namespace
