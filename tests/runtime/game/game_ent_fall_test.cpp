// The impact step and the falling object behaviours of unit "game_ent",
// through the dispatcher on prepared RAM with the box test, the hit test,
// the allocator and the sound call stubbed.
#include "game_obj_fixture.h"

namespace gobjtest {
namespace {

constexpr u32 kDrop = 0x8001E554u, kContact = 0x8001E610u, kFloor = 0x8001E708u, kImpact = 0x8001E7A8u;
constexpr u32 kSeq = 0x80110000u, kFrames = 0x80110100u;

u32 prepare_mover(GuestHarness& h, u32 index, u32 effect) {
    const u32 s = slot_addr(index);
    set_current(h, index);
    h.write_word(s + kSeqFirst, kSeq);
    h.write_word(s + kFrameFirst, kFrames);
    h.write_word(kSeq + 20, 0x00000C06u);  // entry 5: frame 6, hold 12
    put_byte(h, s + kBeh, 22);
    put_byte(h, s + kBeh2, 3);
    put_byte(h, s + kArg5, effect);
    put_byte(h, s + kWait7, 0x2A);
    for (u32 k = 0; k < 3; ++k) {
        put_half(h, s + kAccel + 2 * k, 0x10 + k);
        put_half(h, s + kVel + 2 * k, 0x20 + k);
    }
    put_half(h, s + kWorld, 0xFF00);
    put_half(h, s + kWorld + 2, 0xFFF6);
    put_half(h, s + kWorld + 4, 40);
    return s;
}

void expect_impacted(GuestHarness& h, u32 s) {
    EXPECT_EQ(byte_at(h, s + kBeh), 1u);
    EXPECT_EQ(byte_at(h, s + kBeh2), 1u);
    EXPECT_EQ(h.read_word(s + kSeqCur), kSeq + 20);
    EXPECT_EQ(byte_at(h, s + kStep), 6u);
    EXPECT_EQ(byte_at(h, s + kHold), 12u);
    EXPECT_EQ(h.read_word(s + kFrameCur), kFrames + 24);
    EXPECT_EQ((std::vector<u32>{half(h, s + 8), half(h, s + 10), half(h, s + 12), half(h, s + 16), half(h, s + 18),
                                half(h, s + 20)}),
              (std::vector<u32>{0, 0, 0x12, 0, 0, 0x22}));
}

TEST(GameEntImpact, WithAndWithoutTheEffect) {
    for (const u32 effect : {0u, 1u}) {
        GuestHarness h;
        Rig rig;
        prepare(h, rig);
        const u32 s = prepare_mover(h, 14, effect);
        h.write_scratchpad(0x3D0, "\x5A\x5A\x5A\x5A", 4);
        const RunReport r = run(h, kImpact);
        expect_impacted(h, s);
        if (!effect) {
            EXPECT_TRUE(r.calls.empty());
            EXPECT_EQ(h.read_word(kPosRecord), 0x5A5A5A5Au);
            continue;
        }
        ASSERT_EQ(r.calls.size(), 2u);
        EXPECT_EQ((std::vector<u32>{r.calls[0].target, r.calls[0].args[0], r.calls[0].args[1], r.calls[0].args[2],
                                    r.calls[0].args[3], r.calls[0].stack_args[0], r.calls[0].stack_args[1]}),
                  (std::vector<u32>{kFnAllocate, 9, 1, 0, 0, kPosRecord, 0x2A}));
        EXPECT_EQ((std::vector<u32>{r.calls[1].target, r.calls[1].args[0], r.calls[1].args[1], r.calls[1].args[2],
                                    r.calls[1].args[3]}),
                  (std::vector<u32>{kFnSound, 2, 8, 0, kPosRecord}));
        EXPECT_EQ((std::vector<u32>{h.read_word(kPosRecord), h.read_word(kPosRecord + 4), h.read_word(kPosRecord + 8)}),
                  (std::vector<u32>{0xFFFFFF00u, 0xFFFFFFF6u, 40}));
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
}

TEST(GameEntFall, DelayedDropCountsThenFalls) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    u32 box_tests = 0;
    h.stub(kFnBoxTest, [&box_tests](CPUState& c) {
        ++box_tests;
        c.gpr[V0] = 0;
    });
    h.stub(kFnHitPoint, [](CPUState& c) { c.gpr[V0] = 0; });
    const u32 s = prepare_mover(h, 3, 0);
    put_byte(h, s + kArg4, 1);
    put_byte(h, s + kWait6, 0x80);
    run(h, kDrop);
    EXPECT_EQ(byte_at(h, s + kArg4), 0u);
    EXPECT_EQ(byte_at(h, s + kBeh), 22u);
    EXPECT_EQ(half(h, s + kVelY), 0x21u);
    put_byte(h, s + kBeh, 30);
    run(h, kDrop);
    EXPECT_EQ(byte_at(h, s + kArg4), 255u);
    EXPECT_EQ(byte_at(h, s + kBeh), 22u);
    EXPECT_EQ(half(h, s + kVelY), 0u);
    EXPECT_EQ(half(h, s + kAccel + 2), 128u);
    EXPECT_EQ(box_tests, 2u);
}

TEST(GameEntFall, ContactRunsTheImpactForEachTest) {
    struct Case {
        u32 box, hit, impacts;
    };
    for (const Case c : {Case{0, 0, 0}, Case{0x200, 0, 1}, Case{0, 1, 1}, Case{0x100, 1, 2}}) {
        GuestHarness h;
        Rig rig;
        prepare(h, rig);
        std::vector<u32> hit_args;
        h.stub(kFnBoxTest, [c](CPUState& cpu) { cpu.gpr[V0] = c.box; });
        h.stub(kFnHitPoint, [c, &hit_args](CPUState& cpu) {
            hit_args = {cpu.gpr[A0], cpu.gpr[A1], cpu.gpr[A2]};
            cpu.gpr[V0] = c.hit;
        });
        const u32 s = prepare_mover(h, 50, 1);
        h.write_scratchpad(0x3C8, "\x01\x02\x03\x04\x05\x06", 6);
        const RunReport r = run(h, kContact);
        EXPECT_EQ(hit_args, (std::vector<u32>{600, 0xFFFFFF00u, 40}));
        u32 allocations = 0;
        for (const GuestCall& g : r.calls) allocations += g.target == kFnAllocate;
        EXPECT_EQ(allocations, c.impacts) << c.box << " " << c.hit;
        if (c.impacts) {
            expect_impacted(h, s);
        } else {
            EXPECT_EQ(byte_at(h, s + kBeh), 22u);
        }
        EXPECT_EQ(h.read_word(kPosRecord + 4), 0xFFFFFFF6u);
        EXPECT_EQ(h.read_word(kPosOffset), 0u);
        EXPECT_EQ(half(h, kPosOffset + 4), 0u);
    }
}

TEST(GameEntFall, FloorLanding) {
    for (const u32 vy : {10u, 9u}) {
        GuestHarness h;
        Rig rig;
        prepare(h, rig);
        const u32 s = prepare_mover(h, 0, 0);
        put_half(h, s + kVelY, vy);
        put_half(h, s + kFlags, 0x0180);
        run(h, kFloor);
        if (vy == 10) {
            expect_impacted(h, s);
            EXPECT_EQ(half(h, s + kFlags), 0x4187u);
        } else {
            EXPECT_EQ(byte_at(h, s + kBeh), 22u);
            EXPECT_EQ(half(h, s + kFlags), 0x0180u);
        }
    }
}

TEST(GameEntRows, EveryRowResumesAndEveryBlockKeepsItsCount) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    prepare_mover(h, 5, 0);
    std::vector<std::string> missed;
    for (const std::string& m : harness::rows_not_resumed(h, k_psx_game_tables, [](u32 a) { return a >= 0x8001E20Cu && a < 0x80020004u; })) {
        const u32 addr = static_cast<u32>(std::stoul(m, nullptr, 16));
        if (addr >= 0x8001E20Cu && addr < 0x80020004u) missed.push_back(m);
    }
    EXPECT_THAT(missed, testing::IsEmpty());
    EXPECT_EQ(g_blk_miscounted, 0u) << std::hex << "block miscounted: 0x" << g_blk_miscounted;
}

}  // namespace
}  // namespace gobjtest
