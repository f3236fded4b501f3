// The keyframe step through the dispatcher on a prepared actor: a model of
// two parts, five FrameRecords and two animations (a four-key list whose
// offset carries low bits, and a one-key list). The geometry library's
// rotation builder is a recording stub; its two-weight mix is a stub that
// computes the mix (F(current x old weight) + F(key x new weight), each
// weight its low 16 bits, saturated), so the blends can be checked by value.
#include <gmock/gmock.h>

#include <algorithm>
#include <vector>

#include "runtime/core/compiled_unit.h"
#include "runtime/core/dispatch_table.h"
#include "generated/game/units/game_item_frame.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace gitem;

constexpr u32 kStep = 0x8002F7E4u;
constexpr u32 kUnitLo = 0x8002CD78u, kUnitHi = 0x8002FD7Cu;
constexpr u32 kActor = 0x80100000u;
constexpr u32 kParts = 0x80101000u;
constexpr u32 kKeyframes = 0x80102000u;
constexpr u32 kAnims = 0x80103000u;
constexpr u32 kFrameOffset = 32u, kFrameBytes = 24u;  // 12 + 6 x 2 parts

u32 part(u32 i) { return kParts + kPartBytes * i; }
u32 record(u32 k) { return kKeyframes + kFrameOffset + kFrameBytes * k; }

struct Keyframe {
    GuestHarness h;
    std::vector<u32> mixes;  // stack argument of each mix call

    void put16(u32 a, u32 v) {
        const u16 x = static_cast<u16>(v);
        h.write_ram(a, &x, 2);
    }
    void put8(u32 a, u32 v) {
        const u8 x = static_cast<u8>(v);
        h.write_ram(a, &x, 1);
    }
    i32 s16(u32 a) {
        i16 x;
        h.read_ram(a, &x, 2);
        return x;
    }
    u32 u8at(u32 a) {
        u8 x;
        h.read_ram(a, &x, 1);
        return x;
    }
    i32 s32(u32 a) { return static_cast<i32>(h.read_word(a)); }

    // Record k: root (100k + 1, 100k + 2, 100k + 3), second vector 0,
    // part i's angles (10k + 3i + 1, + 2, + 3).
    void plant_record(u32 k) {
        for (u32 c = 0; c < 3; ++c) put16(record(k) + 2u * c, 100u * k + c + 1u);
        for (u32 i = 0; i < 2; ++i)
            for (u32 c = 0; c < 3; ++c) put16(record(k) + 12u + 6u * i + 2u * c, 10u * k + 3u * i + c + 1u);
    }

    Keyframe() {
        h.load_text(kUnitLo, std::vector<u8>(kUnitHi - kUnitLo, 0));
        h.write_word(kCurrentActor, kActor);
        put8(kActor + kActParts, 2);
        h.write_word(kActor + kActPartStates, kParts);
        put16(kKeyframes + 2u, kFrameOffset + 3u);  // (35 / 4) x 4 = 32
        put16(kKeyframes + 4u, 2);
        put16(kKeyframes + 6u, kFrameBytes + 1u);   // 25 / 2 = 12 halfwords
        for (u32 k = 0; k < 5; ++k) plant_record(k);
        // Animation 0: four keys at offset 0x13 (used as 0x10); frames 1..4.
        put16(kAnims + 0u, 4);
        put16(kAnims + 2u, 0x13);
        const u32 holds[4] = {0x0103, 0, 2, 0};
        for (u32 k = 0; k < 4; ++k) {
            put16(kAnims + 0x10u + 4u * k, k + 1u);
            put16(kAnims + 0x12u + 4u * k, holds[k]);
        }
        // Animation 1: one key (frame 0, hold 0) at 0x20.
        put16(kAnims + 4u, 1);
        put16(kAnims + 6u, 0x20);
        h.stub(kFnRotMatrix);
        h.stub(kFnInterpolate, [this](CPUState& c) { mix(c); });
    }

    void mix(CPUState& c) {
        const u32 dest = h.read_word(c.gpr[SP] + 16u);
        mixes.push_back(dest);
        const i32 w_old = static_cast<i16>(c.gpr[A2]), w_new = static_cast<i16>(c.gpr[A3]);
        i32 out[3];
        for (u32 axis = 0; axis < 3; ++axis) {
            const i32 cur = s16(c.gpr[A0] + 2u * axis), key = s16(c.gpr[A1] + 2u * axis);
            const i32 v = ((cur * w_old) >> 12) + ((key * w_new) >> 12);
            out[axis] = std::clamp(v, -32768, 32767);
        }
        for (u32 axis = 0; axis < 3; ++axis) put16(dest + 2u * axis, static_cast<u32>(out[axis]));
        put16(dest + 6u, out[2] < 0 ? 0xFFFFu : 0u);
    }

    void start(u32 anim, u32 key, u32 hold, u32 blend) {
        put8(kActor + kActAnim, anim);
        put8(kActor + kActKey, key);
        put8(kActor + kActHold, hold);
        put8(kActor + kActBlend, blend);
    }

    u32 step(u32 backwards, u32 blend_step, RunReport* out = nullptr) {
        mixes.clear();
        RunReport r = h.call(kStep, {backwards, kKeyframes, kAnims, blend_step});
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        if (out) *out = r;
        return h.cpu().gpr[V0];
    }

    // The FrameRecord on display: part 0's x angle names it.
    u32 shown() { return static_cast<u32>(s16(part(0) + kPartAngles) - 1) / 10u; }
};

std::vector<GuestCall> calls_to(const RunReport& r, u32 target) {
    std::vector<GuestCall> out;
    for (const GuestCall& c : r.calls)
        if (c.target == target) out.push_back(c);
    return out;
}

TEST(GameItemKeyframe, HoldCountsDownOnly) {
    Keyframe f;
    f.start(0, 1, 5, 0);
    RunReport r;
    EXPECT_EQ(f.step(0, 0x400, &r), 0u);
    EXPECT_EQ(f.u8at(kActor + kActHold), 4u);
    EXPECT_TRUE(r.calls.empty());
    // Only the hold counter and the frame's saved words change.
    for (const auto& d : r.ram_diff) {
        const bool frame = d.addr >= GuestHarness::kStackTop - 64u && d.addr < GuestHarness::kStackTop;
        EXPECT_TRUE(frame || d.addr == kActor + kActHold) << std::hex << d.addr;
    }
}

TEST(GameItemKeyframe, AppliesKeyWithoutBlend) {
    Keyframe f;
    f.start(0, 0, 1, 0);
    RunReport r;
    EXPECT_EQ(f.step(0, 0x400, &r), 0u);
    // Key 0 shows FrameRecord 1.
    EXPECT_EQ(f.s32(part(0) + kPartTx), 101);
    EXPECT_EQ(f.s32(part(0) + kPartTy), 102);
    EXPECT_EQ(f.s32(part(0) + kPartTz), 103);
    for (u32 i = 0; i < 2; ++i)
        for (u32 c = 0; c < 3; ++c) EXPECT_EQ(f.s16(part(i) + kPartAngles + 2u * c), static_cast<i32>(10 + 3 * i + c + 1));
    const auto rot = calls_to(r, kFnRotMatrix);
    ASSERT_EQ(rot.size(), 2u);
    for (u32 i = 0; i < 2; ++i) {
        EXPECT_EQ(rot[i].args[0], part(i) + kPartAngles);
        EXPECT_EQ(rot[i].args[1], part(i) + kPartRotation);
    }
    EXPECT_EQ(f.u8at(kActor + kActHold), 3u);  // hold 0x0103: low byte
    EXPECT_EQ(f.u8at(kActor + kActKey), 1u);
    EXPECT_EQ(f.h.read_word(0x1F800000u), 12u);
}

TEST(GameItemKeyframe, ForwardsReportsTheLastKey) {
    Keyframe f;
    f.start(0, 0, 0, 0);
    std::vector<u32> shown, results;
    for (int call = 0; call < 5; ++call) {
        f.put8(kActor + kActHold, 0);
        results.push_back(f.step(0, 0x400));
        shown.push_back(f.shown());
    }
    EXPECT_THAT(shown, testing::ElementsAre(1, 2, 3, 4, 1));
    EXPECT_THAT(results, testing::ElementsAre(0, 0, 0, 1, 0));
}

TEST(GameItemKeyframe, BackwardsShowsKeysFromTheEnd) {
    Keyframe f;
    f.start(0, 0, 0, 0);
    std::vector<u32> shown, results;
    for (int call = 0; call < 4; ++call) {
        f.put8(kActor + kActHold, 1);
        results.push_back(f.step(0x100 | 1u, 0x400));  // only the low byte counts
        shown.push_back(f.shown());
    }
    EXPECT_THAT(shown, testing::ElementsAre(4, 3, 2, 1));
    EXPECT_THAT(results, testing::ElementsAre(0, 0, 0, 1));
    EXPECT_EQ(f.u8at(kActor + kActKey), 0u);
}

TEST(GameItemKeyframe, OneKeyWithHoldZeroEndsEveryCall) {
    Keyframe f;
    f.start(1, 0, 0, 0);
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(f.step(0, 0x400), 1u);
        EXPECT_EQ(f.u8at(kActor + kActKey), 0u);
        EXPECT_EQ(f.s32(part(0) + kPartTx), 1);
    }
}

TEST(GameItemKeyframe, PartKeepingItsAnglesIsSkipped) {
    Keyframe f;
    f.start(0, 2, 0, 0);
    f.put8(part(0) + kPartFlags, kPartKeepsAngles);
    f.put16(part(0) + kPartAngles, 777);
    RunReport r;
    f.step(0, 0x400, &r);
    EXPECT_EQ(f.s16(part(0) + kPartAngles), 777);
    EXPECT_EQ(f.s16(part(1) + kPartAngles), 30 + 3 + 1);  // part 1 reads its own angles
    const auto rot = calls_to(r, kFnRotMatrix);
    ASSERT_EQ(rot.size(), 1u);
    EXPECT_EQ(rot[0].args[0], part(1) + kPartAngles);
    EXPECT_EQ(f.s32(part(0) + kPartTx), 301);  // the root still follows the key
}

TEST(GameItemKeyframe, OddGeometryPlacesRecordsAtTheStart) {
    Keyframe f;
    f.put16(kKeyframes + 2u, 0xFFFE);  // (-2 / 4) x 4 = 0
    f.put16(kKeyframes + 6u, 0xFFFF);  // -1 / 2 = 0 halfwords
    f.put16(kKeyframes + 0u, 0x1234);
    f.start(0, 3, 0, 0);
    f.step(0, 0x400);
    EXPECT_EQ(f.s32(part(0) + kPartTx), 0x1234);
    EXPECT_EQ(f.h.read_word(0x1F800000u), 0u);
}

// Blends with step 0x400: part 0 x from 4000 toward key 100, y from -101
// toward 201; the root height from -101 toward 201.
struct BlendCase {
    u32 r;
    i32 x, y, height;
    u32 unwrap_axis_word;
};

TEST(GameItemKeyframe, BlendsAndUnwrapsOnTheFirstChangeOnly) {
    const BlendCase cases[] = {
        {3, -47, -26, -25, 0xFFFFFFFFu},  // r = q - 1: 4000 becomes -96 first
        {2, 2050, 49, 50, 0x5A5A5A5Au},   // no unwrapping: F(-101 x 2048) = -51
    };
    for (const BlendCase& k : cases) {
        Keyframe f;
        f.h.write_word(0x1F80001Cu, 0x5A5A5A5Au);
        f.put16(record(1) + 12u, 100);
        f.put16(record(1) + 14u, 201);
        f.put16(record(1) + 16u, 0);
        f.put16(record(1) + 2u, 201);
        f.put16(part(0) + kPartAngles, 4000);
        f.put16(part(0) + kPartAngles + 2u, static_cast<u32>(-101));
        f.put16(part(0) + kPartAngles + 4u, 0);
        f.h.write_word(part(0) + kPartTy, static_cast<u32>(-101));
        f.start(0, 0, 0, k.r);
        RunReport r;
        EXPECT_EQ(f.step(0, 0xFFFF0400u, &r), 0u) << k.r;  // the step's low 16 bits
        EXPECT_EQ(f.s16(part(0) + kPartAngles), k.x) << k.r;
        EXPECT_EQ(f.s16(part(0) + kPartAngles + 2u), k.y) << k.r;
        EXPECT_EQ(f.s32(part(0) + kPartTy), k.height) << k.r;
        EXPECT_EQ(f.s32(part(0) + kPartTx), 101) << k.r;  // x and z are never blended
        EXPECT_EQ(f.s32(part(0) + kPartTz), 103) << k.r;
        EXPECT_EQ(f.u8at(kActor + kActBlend), k.r - 1u);
        EXPECT_EQ(f.h.read_word(0x1F80001Cu), k.unwrap_axis_word) << k.r;
        const auto mix = calls_to(r, kFnInterpolate);
        ASSERT_EQ(mix.size(), 2u);
        EXPECT_EQ(mix[0].args[0], part(0) + kPartAngles);
        EXPECT_EQ(mix[0].args[1], 0x1F8003C8u);
        EXPECT_EQ(mix[0].args[2], 1024u * k.r);
        EXPECT_EQ(mix[0].args[3], 1024u * (4u - k.r));
        EXPECT_THAT(f.mixes, testing::ElementsAre(part(0) + kPartAngles, part(1) + kPartAngles));
        // The rotation is rebuilt after each mix.
        ASSERT_EQ(r.calls.size(), 4u);
        EXPECT_EQ(r.calls[1].target, kFnRotMatrix);
        EXPECT_EQ(r.calls[1].args[1], part(0) + kPartRotation);
    }
}

TEST(GameItemKeyframe, ZeroBlendStepDoesNotTrap) {
    Keyframe f;
    f.start(0, 0, 0, 1);
    f.step(0, 0, nullptr);
    EXPECT_EQ(f.u8at(kActor + kActBlend), 0u);
}

TEST(GameItemRows, EveryRowResumesItsFunction) {
    Keyframe f;
    f.start(0, 0, 0, 0);
    std::vector<std::string> missed;
    for (const std::string& m : harness::rows_not_resumed(f.h, k_psx_game_tables, [](u32 a) { return a >= kUnitLo && a < kUnitHi; })) {
        const u32 addr = static_cast<u32>(std::stoul(m, nullptr, 16));
        if (addr >= kUnitLo && addr < kUnitHi) missed.push_back(m);
    }
    EXPECT_THAT(missed, testing::IsEmpty());
}

}  // namespace
