// The actor-helper fragments through the dispatcher, their callees
// stubbed: the turning helpers' window rule, the steering veer, the
// forward step's rounding and saturation, the state resets, the
// shift-register byte and the host-link stream reader over a scripted
// host file in both sector layouts.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "game_actor_rows.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

enum : u32 { V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7, SP = 29 };

constexpr u32 kCurrentActor = 0x800CAB14u, kActor = 0x80100000u;
constexpr u32 kAim = 0x8002C73Cu, kRotY = 0x8006D754u, kApply = 0x8006CB54u;

struct Help {
    GuestHarness h;
    Help() {
        h.load_text(0x8005B000u, std::vector<u8>(0x4000u, 0));
        h.cpu().gpr[SP] = GuestHarness::kStackTop;
        h.write_word(kCurrentActor, kActor);
    }
    RunReport run(u32 fn, std::vector<u32> args = {}) {
        RunReport r = h.call(fn, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        return r;
    }
    u32 u16at(u32 a) {
        u16 v;
        h.read_ram(a, &v, 2);
        return v;
    }
    i32 s16at(u32 a) { return static_cast<i16>(u16at(a)); }
    u32 u8at(u32 a) {
        u8 v;
        h.read_ram(a, &v, 1);
        return v;
    }
    void put16(u32 a, u32 v) {
        const u16 x = static_cast<u16>(v);
        h.write_ram(a, &x, 2);
    }
    void put8(u32 a, u32 v) {
        const u8 x = static_cast<u8>(v);
        h.write_ram(a, &x, 1);
    }
    void aim_at(u32 angle) {
        h.stub(kAim, [angle](CPUState& c) { c.gpr[V0] = angle; });
    }
};

// ---- turning -------------------------------------------------------------------

TEST(GameActorHelpTurn, TurnTestFollowsTheWindow) {
    struct Case {
        u32 facing, aim, step, turn;
    } cases[] = {
        {100, 36, 64, 0},                   // difference -64: inside
        {100, 164, 64, 64},                 // difference +64: positive
        {100, 2148, 64, 0xFFFFFFC0u},       // half a turn: negative
        {100, 2000, 0, 0},                  // step 0: never turns
        {100, 2148, 2048, 0},               // step 2048: always inside
        {100, 163, 64, 0},                  // difference +63: inside
        {4196, 100, 64, 0},                 // facing past 4095: low 12 bits
        {100, 1500, 1100, 0xFFFFFBB4u},     // steps above 1024 never turn positive
    };
    for (const Case& k : cases) {
        Help t;
        t.put16(kActor + 116, k.facing);
        t.aim_at(k.aim);
        t.h.write_word(0x80101000u, 11);
        t.h.write_word(0x80101008u, 22);
        RunReport r = t.run(0x8005C6D4u, {0x80101000u, k.step});
        EXPECT_EQ(t.h.cpu().gpr[V0], k.turn) << k.facing << "/" << k.aim << "/" << k.step;
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].args[0], 11u);
        EXPECT_EQ(r.calls[0].args[1], 22u);
        EXPECT_EQ(t.u16at(kActor + 116), k.facing);
        for (const auto& d : r.ram_diff) {  // only the routine's own stack frame
            EXPECT_GE(d.addr, GuestHarness::kStackTop - 24u) << std::hex << d.addr;
            EXPECT_LT(d.addr, GuestHarness::kStackTop) << std::hex << d.addr;
        }
    }
}

TEST(GameActorHelpTurn, TurnStepsThenSnaps) {
    Help t;
    t.put16(kActor + 116, 4000);
    t.aim_at(100);
    for (u32 want : {4064u, 4128u, 4192u, 100u}) {
        t.run(0x8005C760u, {0x80101000u, 64});
        EXPECT_EQ(t.u16at(kActor + 116), want);
        EXPECT_EQ(t.h.read_word(0x1F80001Cu), 100u);
    }
}

TEST(GameActorHelpTurn, NegativeStepTurnsAway) {
    // Facing 0, aim 2048 -> effective aim 0: the facing snaps to 0.
    Help a;
    a.put16(kActor + 116, 0);
    a.aim_at(2048);
    a.run(0x8005C760u, {0x80101000u, 0xFFC0u});
    EXPECT_EQ(a.u16at(kActor + 116), 0u);
    EXPECT_EQ(a.h.read_word(0x1F80001Cu), 0u);
}

TEST(GameActorHelpTurn, SteerStartsAndEndsAVeer) {
    Help t;
    const u32 flags = 0x80102000u, counter = 0x80102001u;
    t.put16(kActor + 194, 30);   // 2/3 = 20, 3/4 = 22
    t.put16(kActor + 358, 500);
    t.put16(kActor + 360, 0xFF00);
    t.put16(kActor + 116, 0);
    t.put8(0x800C867Au, 0x40);
    std::vector<GuestCall> aims;
    t.h.stub(kAim, [](CPUState& c) { c.gpr[V0] = 0; });
    t.h.write_word(GuestHarness::kStackTop + 16u, 0x102);  // limit 2 (low byte)
    // Near (10 < 20) three times: the counter passes the limit on the third.
    for (u32 k = 1; k <= 3; ++k) {
        RunReport r = t.run(0x8005C4D0u, {10, flags, counter, 8});
        EXPECT_EQ(t.h.cpu().gpr[V0], 0u);
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].args[0], 500u);
        EXPECT_EQ(r.calls[0].args[1], 0xFFFFFF00u);
    }
    EXPECT_EQ(t.u8at(flags), 0xC0u);
    EXPECT_EQ(t.u8at(counter), 0u);  // 2 / 6
    // Veering to the decreasing side; a near value not above 3/4 does not count.
    t.put16(kActor + 116, 100);
    RunReport r = t.run(0x8005C4D0u, {22, flags, counter, 8});
    EXPECT_EQ(t.h.cpu().gpr[V0], 1u);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(t.u16at(kActor + 116), 92u);
    EXPECT_EQ(t.u8at(counter), 0u);
    // A counting call wraps the counter to 255.
    t.run(0x8005C4D0u, {23, flags, counter, 8});
    EXPECT_EQ(t.u8at(counter), 255u);
    EXPECT_EQ(t.u8at(flags), 0xC0u);
    // Far from the point while steering clears both bytes.
    t.put8(flags, 0x3F);
    t.put8(counter, 9);
    t.run(0x8005C4D0u, {20, flags, counter, 8});
    EXPECT_EQ(t.u8at(flags), 0u);
    EXPECT_EQ(t.u8at(counter), 0u);
}

// ---- forward step ----------------------------------------------------------------

struct StepStubs {
    i32 c = 4096, s = 0;
    std::vector<u32> angles;
    void install(Help& t) {
        t.h.stub(kRotY, [this, &t](CPUState& cpu) {
            angles.push_back(cpu.gpr[A0]);
            i16 m[9];
            t.h.read_ram(cpu.gpr[A1], m, sizeof m);
            for (int j = 0; j < 3; ++j) {
                const i32 r0 = m[j], r2 = m[6 + j];
                m[j] = static_cast<i16>((c * r0 + s * r2) >> 12);
                m[6 + j] = static_cast<i16>((c * r2 - s * r0) >> 12);
            }
            t.h.write_ram(cpu.gpr[A1], m, sizeof m);
        });
        t.h.stub(kApply, [&t](CPUState& cpu) {
            i16 m[9], v[3], out[3];
            t.h.read_ram(cpu.gpr[A0], m, sizeof m);
            t.h.read_ram(cpu.gpr[A1], v, sizeof v);
            for (int i = 0; i < 3; ++i) {
                const i64 sum = (static_cast<i64>(m[3 * i]) * v[0] + static_cast<i64>(m[3 * i + 1]) * v[1] +
                                 static_cast<i64>(m[3 * i + 2]) * v[2]) >> 12;
                out[i] = static_cast<i16>(std::clamp<i64>(sum, -32768, 32767));
            }
            t.h.write_ram(cpu.gpr[A2], out, sizeof out);
        });
    }
};

TEST(GameActorHelpStep, StepRoundsDownAndSaturates) {
    struct Case {
        u32 speed, facing, offset;
        i32 c, s;
        u32 angle;
        i32 step[3];
    } cases[] = {
        {0, 0, 0, 4096, 0, 0, {0, 0, 0}},
        {1, 512, 0, 2896, 2896, 512, {0, 0, -1}},
        {100, 3900, 0x800, 4096, 0, 5948, {100, 0, 0}},
        {0x8000, 0, 0x00010000u, -4096, 0, 0, {32767, 0, 0}},
        {10, 0xFF9C, 0, 0, 4096, 0xFFFFFF9Cu, {0, 0, -10}},
    };
    for (const Case& k : cases) {
        Help t;
        StepStubs st{k.c, k.s, {}};
        st.install(t);
        // BaseMatrix: the identity.
        const i16 ident[16] = {4096, 0, 0, 0, 4096, 0, 0, 0, 4096, 0, 0, 0, 0, 0, 0, 0};
        t.h.write_ram(0x800B8B18u, ident, sizeof ident);
        t.put16(kActor + 194, k.speed);
        t.put16(kActor + 116, k.facing);
        t.h.write_word(kActor + 52, 1000);
        t.h.write_word(kActor + 56, 0xFFFFFFF0u);
        t.h.write_word(kActor + 60, 3000);
        t.run(0x8005DB20u, {k.offset});
        ASSERT_EQ(st.angles.size(), 1u);
        EXPECT_EQ(st.angles[0], k.angle);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(t.s16at(kActor + 120 + 2 * i), k.step[i]) << k.speed << " " << i;
        EXPECT_EQ(t.h.read_word(kActor + 52), static_cast<u32>(1000 + k.step[0]));
        EXPECT_EQ(t.h.read_word(kActor + 56), 0xFFFFFFF0u);
        EXPECT_EQ(t.h.read_word(kActor + 60), static_cast<u32>(3000 + k.step[2]));
        EXPECT_EQ(t.h.cpu().gpr[V0], 0xFFFFFFF0u);
        EXPECT_EQ(t.s16at(0x1F8003C8u), static_cast<i16>(k.speed));
    }
}

// ---- resets and the random byte ----------------------------------------------------

TEST(GameActorHelpReset, ClearsTheirStretches) {
    Help t;
    for (u32 a = 0x800C3000u; a < 0x800C8880u; a += 4) t.h.write_word(a, 0xA5A5A5A5u);
    t.h.write_word(0x800CF86Cu, 0xA5A5A5A5u);
    t.run(0x8005C06Cu);
    EXPECT_EQ(t.h.read_word(0x800C3018u), 0u);
    EXPECT_EQ(t.h.read_word(0x800C301Cu), 0xA5A5A5A5u);
    EXPECT_EQ(t.u8at(0x800C8665u), 0u);
    EXPECT_EQ(t.u8at(0x800C8664u), 0xA5u);
    t.run(0x8005C0A0u);
    EXPECT_EQ(t.u8at(0x800C301Cu), 2u);
    EXPECT_EQ(t.u8at(0x800CF86Du), 0u);
    EXPECT_EQ(t.u16at(0x800C8674u), 0xFFFFu);
    EXPECT_EQ(t.u16at(0x800C8676u), 0xFFFFu);
    t.h.write_word(0x800C300Cu, 7);
    t.run(0x8005C0FCu);
    EXPECT_EQ(t.h.read_word(0x800C300Cu), 0u);
    EXPECT_EQ(t.h.read_word(0x800C8670u), 0u);
    EXPECT_EQ(t.h.read_word(0x800C3008u), 0u);  // cleared before by the first helper
    EXPECT_EQ(t.h.read_word(0x800C3010u), 0u);
    t.run(0x8005C0D0u);
    EXPECT_EQ(t.h.read_word(0x800C3020u), 0u);
    EXPECT_EQ(t.h.read_word(0x800C845Cu), 0u);
    EXPECT_EQ(t.h.read_word(0x800C8460u), 0xA5A5A5A5u);
}

TEST(GameActorHelpReset, WordRangeWritesAtLeastOneWord) {
    struct Case {
        u32 from, to, words;
    } cases[] = {{0x80102000u, 0x80102000u, 1}, {0x80102000u, 0x80102006u, 2}, {0x80102010u, 0x80102000u, 1},
                 {0x80102000u, 0x80102010u, 4}};
    for (const Case& k : cases) {
        Help t;
        for (u32 a = 0x80102000u; a < 0x80102030u; a += 4) t.h.write_word(a, 0xFFFFFFFFu);
        RunReport r = t.run(0x8005C124u, {k.from, k.to});
        u32 cleared = 0;
        for (u32 a = 0x80102000u; a < 0x80102030u; a += 4) cleared += t.h.read_word(a) == 0u;
        EXPECT_EQ(cleared, k.words);
        EXPECT_EQ(t.h.read_word(k.from), 0u);
    }
}

TEST(GameActorHelpRandom, ShiftRegisterSteps) {
    struct Case {
        u32 state, next, byte;
    } cases[] = {{0x0000, 0x8000, 0x00}, {0x0002, 0x0001, 0x01}, {0x0202, 0x8101, 0x01},
                 {0xFFFF, 0xFFFF, 0xFF}, {0x1234, 0x091A, 0x1A}, {0x091A, 0x048D, 0x8D}};
    for (const Case& k : cases) {
        Help t;
        t.put16(0x800C867Au, k.state);
        t.run(0x8005E6C4u);
        EXPECT_EQ(t.u16at(0x800C867Au), k.next) << std::hex << k.state;
        EXPECT_EQ(t.h.cpu().gpr[V0], k.byte);
    }
}

// ---- host-link stream reader ---------------------------------------------------------

constexpr u32 kOpen = 0x8007CEA0u, kClose = 0x8007CEC0u, kSeek = 0x8007CED0u, kRead = 0x8007CEF4u;
constexpr u32 kBuf = 0x80110000u, kFrameCb = 0x80020000u, kEndCb = 0x80020100u;

// A scripted host file behind the host-file calls: reads copy bytes and
// return their count (0 at the end), seeks move the position.
struct HostFile {
    std::vector<u8> bytes;
    size_t pos = 0;
    u32 reads = 0;
    void install(Help& t) {
        t.h.stub(kOpen, [](CPUState& c) { c.gpr[V0] = 5; });
        t.h.stub(kClose);
        t.h.stub(kSeek, [this](CPUState& c) {
            EXPECT_EQ(c.gpr[A0], 5u);
            pos = c.gpr[A2] == 0 ? c.gpr[A1] : pos + c.gpr[A1];
            c.gpr[V0] = static_cast<u32>(pos);
        });
        t.h.stub(kRead, [this, &t](CPUState& c) {
            ++reads;
            const size_t n = pos >= bytes.size() ? 0 : std::min<size_t>(c.gpr[A2], bytes.size() - pos);
            if (n) t.h.write_ram(c.gpr[A1], bytes.data() + pos, static_cast<u32>(n));
            pos += n;
            c.gpr[V0] = static_cast<u32>(n);
        });
        t.h.stub(kFrameCb);
        t.h.stub(kEndCb);
    }
    // One sector: the subheader (subheader layout only), the 32-byte
    // header, 2,016 data bytes of value `fill`, the tail.
    void sector(bool sub, u8 submode, u32 index, u32 count, u32 frame, u8 fill) {
        if (sub) {
            const u8 sh[8] = {1, 1, submode, 0, 1, 1, submode, 0};
            bytes.insert(bytes.end(), sh, sh + 8);
            if (submode != 0x42) {
                bytes.insert(bytes.end(), 2328, 0xEE);
                return;
            }
        }
        u8 hdr[32] = {};
        hdr[4] = static_cast<u8>(index);
        hdr[6] = static_cast<u8>(count);
        std::memcpy(hdr + 8, &frame, 4);
        hdr[12] = 0x77;
        bytes.insert(bytes.end(), hdr, hdr + 32);
        bytes.insert(bytes.end(), 2016, fill);
        if (sub) bytes.insert(bytes.end(), 280, 0xDD);
    }
};

std::vector<u32> targets(const RunReport& r) {
    std::vector<u32> t;
    for (const GuestCall& c : r.calls) t.push_back(c.target);
    return t;
}

TEST(GameActorHelpStream, FramesInBothLayouts) {
    for (bool sub : {false, true}) {
        Help t;
        HostFile f;
        f.install(t);
        // Frame 0 (one sector), frame 1 (three video sectors with an audio
        // sector between in the subheader layout), frame 2 (one sector).
        f.sector(sub, 0x42, 0, 1, 0, 0x10);
        f.sector(sub, 0x42, 0, 3, 1, 0x21);
        if (sub) f.sector(sub, 0x64, 0, 0, 0, 0);
        f.sector(sub, 0x42, 1, 3, 1, 0x22);
        f.sector(sub, 0x42, 2, 3, 1, 0x23);
        f.sector(sub, 0x42, 0, 1, 2, 0x30);
        t.run(0x8005BBA8u, {kBuf, 11});
        t.h.write_word(GuestHarness::kStackTop + 16u, kEndCb);
        t.run(0x8005BD28u, {0, 1, 2, kFrameCb});
        t.h.write_ram(0x801FE000u, "movie.str", 10);
        RunReport r = t.run(0x8005BBCCu, {0x801FE000u});
        EXPECT_EQ(t.h.cpu().gpr[V0], 0u);
        EXPECT_EQ(t.h.read_word(0x800AF268u), sub ? 1u : 0u);
        EXPECT_EQ(r.calls.front().target, kOpen);
        EXPECT_EQ(r.calls.back().target, kFrameCb);
        // The pre-roll read frames 0 and 1 into half 0; frame 1's three
        // sectors lie back to back.
        EXPECT_EQ(t.u8at(kBuf), 0x21u);
        EXPECT_EQ(t.u8at(kBuf + 2016), 0x22u);
        EXPECT_EQ(t.u8at(kBuf + 4032), 0x23u);
        EXPECT_EQ(t.h.read_word(0x800AF228u), 1u);
        EXPECT_EQ(t.u16at(0x800AF224u), 2u);
        EXPECT_EQ(t.u8at(0x800AF22Cu), 0x77u);
        EXPECT_EQ(t.h.read_word(0x800AF290u), sub ? 4u : 3u);
        EXPECT_EQ(t.h.read_word(0x800AF28Cu), 0u);
        // The next frame reaches the end frame: delivered into half 1, then
        // both callbacks; the query names half 1 and slot 1.
        r = t.run(0x8005BD9Cu);
        EXPECT_EQ(t.h.cpu().gpr[V0], 0u);
        EXPECT_EQ(t.u8at(kBuf + 10240), 0x30u);
        EXPECT_EQ(t.h.read_word(0x800AF28Cu), 1u);
        const std::vector<u32> called = targets(r);
        ASSERT_GE(called.size(), 2u);
        EXPECT_EQ(std::vector<u32>(called.end() - 2, called.end()), (std::vector<u32>{kFrameCb, kEndCb}));
        t.run(0x8005BE5Cu, {0x801FE100u, 0x801FE104u});
        EXPECT_EQ(t.h.read_word(0x801FE100u), kBuf + 10240u);
        EXPECT_EQ(t.h.read_word(0x801FE104u), 0x800AF240u);
        // Ended: no reads, the index toggles, both callbacks again.
        const u32 reads = f.reads;
        r = t.run(0x8005BD9Cu);
        EXPECT_EQ(f.reads, reads);
        EXPECT_EQ(targets(r), (std::vector<u32>{kFrameCb, kEndCb}));
        EXPECT_EQ(t.h.read_word(0x800AF260u), 0u);
        r = t.run(0x8005BD74u);
        EXPECT_EQ(targets(r), std::vector<u32>{kClose});
        EXPECT_EQ(r.calls[0].args[0], 5u);
    }
}

TEST(GameActorHelpStream, EndOfFileAndFailedOpen) {
    {
        // The file ends inside a frame: the end flag, the count kept.
        Help t;
        HostFile f;
        f.install(t);
        f.sector(false, 0, 0, 2, 0, 0x10);
        t.run(0x8005BBA8u, {kBuf, 4});
        t.run(0x8005BD28u, {0, 0, 100, 0});
        t.h.write_word(0x800AF290u, 0x1234u);
        t.run(0x8005BBCCu, {0x801FE000u});
        EXPECT_EQ(t.h.read_word(0x800AF28Cu), 1u);
        EXPECT_EQ(t.h.read_word(0x800AF290u), 0x1234u);
    }
    {
        Help t;
        t.h.stub(kOpen, [](CPUState& c) { c.gpr[V0] = 0xFFFFFFFEu; });
        t.h.write_word(0x800AF268u, 9);
        RunReport r = t.run(0x8005BBCCu, {0x801FE000u});
        EXPECT_EQ(t.h.cpu().gpr[V0], 0xFFFFFFFFu);
        EXPECT_EQ(t.h.read_word(0x800AF264u), 0xFFFFFFFEu);
        EXPECT_EQ(t.h.read_word(0x800AF268u), 9u);
        EXPECT_EQ(targets(r), std::vector<u32>{kOpen});
    }
    {
        // The pre-roll never ends once the stream ended before the start frame.
        Help t;
        HostFile f;
        f.install(t);
        f.sector(false, 0, 0, 1, 0, 0x10);
        t.run(0x8005BD28u, {0, 50, 100, 0});
        t.h.set_dispatch_budget(3000);
        RunReport r = t.h.call(0x8005BBCCu, {0x801FE000u});
        EXPECT_EQ(r.stop, Stop::DispatchBudget);
    }
}

}  // namespace

namespace {

// The turn step selection: target point in the scratchpad, slot and
// state owned by the caller.
struct Select {
    Help t;
    u32 slot = 0x80102000u, state = 0x80102002u;
    std::vector<std::pair<u32, u32>> aims;
    Select(u32 facing, u32 slot_value, u32 state_value, u32 aim) {
        t.put16(kActor + 116, facing);
        t.put16(slot, slot_value);
        t.put8(state, state_value);
        t.h.write_word(0x1F8003D0u, 500);
        t.h.write_word(0x1F8003D8u, 600);
        t.h.write_word(kActor + 52, 100);
        t.h.write_word(kActor + 60, 200);
        t.h.stub(kAim, [this, aim](CPUState& c) {
            aims.emplace_back(c.gpr[A0], c.gpr[A1]);
            c.gpr[V0] = aim;
        });
    }
    u32 run(u32 step, u32 mode) {
        t.run(0x8005C81Cu, {step, mode, slot, state});
        return t.h.cpu().gpr[V0];
    }
};

TEST(GameActorHelpSelect, AimModeWindow) {
    struct Case {
        u32 facing, aim, step, turn;
    } cases[] = {{1000, 1064, 64, 0}, {1000, 1065, 64, 64}, {1000, 936, 64, 0}, {1000, 935, 64, 0xFFFFFFC0u},
                 {1000, 3048, 64, 0xFFFFFFC0u}, {1000, 3048, 0, 0}};
    for (const Case& k : cases) {
        Select s(k.facing, 77, 0x80, k.aim);
        EXPECT_EQ(s.run(k.step, 0), k.turn) << k.aim;
        EXPECT_EQ(s.t.u16at(s.slot), 0u);
        EXPECT_EQ(s.t.u8at(s.state), 0u);
        EXPECT_EQ(s.aims, (std::vector<std::pair<u32, u32>>{{500, 600}}));
    }
}

TEST(GameActorHelpSelect, CountingCallsTurnTowardTheSlot) {
    Select s(0, 100, 0x03, 3000);
    EXPECT_EQ(s.run(10, 0x100), 10u);  // mode's low byte 0
    EXPECT_EQ(s.t.u8at(s.state), 0x82u);
    EXPECT_EQ(s.t.u16at(s.slot), 10u);
}

TEST(GameActorHelpSelect, AxisModeCutsAtQuarterTurns) {
    struct Case {
        u32 facing, slot;
        u32 turn;
    } cases[] = {{1000, 40, 24}, {1030, 0xFFC0, 0xFFFFFFC6u}, {4090, 20, 6}, {100, 30, 30}};
    for (const Case& k : cases) {
        Select s(k.facing, k.slot, 0x00, 0);
        s.t.h.write_word(0x1F80001Cu, 0x1205u);
        EXPECT_EQ(s.run(64, 1), k.turn) << k.facing;
        EXPECT_EQ(s.t.u8at(s.state), 0x05u);
        EXPECT_EQ(s.aims.size(), 1u);
        if (s.t.h.cpu().gpr[V0] != k.slot && k.slot == 40) {
            EXPECT_EQ(static_cast<i32>(s.t.h.read_word(0x1F800008u)), 24);
        }
    }
}

TEST(GameActorHelpSelect, AxisModePicksADirection) {
    for (u32 flags : {0x10u, 0x00u}) {
        Select s(0, 0, 0x00, 1024);
        s.t.put8(kActor, flags);
        s.t.h.write_word(0x1F80001Cu, 0);
        s.run(64, 1);
        // Along x toward the point; without flag 0x10 replaced by the z axis.
        std::vector<std::pair<u32, u32>> want = {{500, 600}, {500, 200}};
        if (!flags) want.emplace_back(100, 600);
        EXPECT_EQ(s.aims, want);
        EXPECT_EQ(s.t.u16at(s.slot), 64u);  // t = 64 + 1024 - 0 <= 2048
    }
}

}  // namespace
