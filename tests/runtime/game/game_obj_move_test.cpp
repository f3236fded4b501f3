// The random command branch, the fixed base-matrix set-up, the room-box
// contact routines and the landings, through the dispatcher on prepared RAM
// with the box test and the sound call stubbed.
#include "game_obj_fixture.h"
#include "game_obj_rows.h"

namespace gobjtest {
namespace {

constexpr u32 kBranch = 0x8001CB8Cu, kFixedMatrix = 0x8001CE34u, kContactStop = 0x8001D114u;
constexpr u32 kBounce = 0x8001D214u;
constexpr u32 kStream = 0x80100003u;
constexpr u32 kMat = 0x80120000u;

void plant_matrix(GuestHarness& h, u32 s, u32 fill) {
    for (u32 k = 0; k < 8; ++k) h.write_word(kMat + 4 * k, fill + k);
    h.write_word(s + kSrcMatrix, kMat);
}

TEST(GameObjBranch, FrameRandomBitChoosesAndStreamSkipsBoth) {
    struct Case {
        u32 random;
        u32 chosen;  // command index taken
    };
    for (const Case c : {Case{0x7FFE, 1}, Case{0x0001, 2}, Case{0xFFFF, 2}}) {
        GuestHarness h;
        Rig rig;
        prepare(h, rig);
        const u32 s = slot_addr(33), seq = 0x80110000u;
        set_current(h, 33);
        for (u32 k = 0; k < 4; ++k) {
            Command cmd = command(static_cast<u8>(0x20 * k));
            cmd[22] = 0x00;
            cmd[23] = 0x20;  // heading field 0x2000
            h.write_ram(kStream + 24 * k, cmd.data(), 24);
        }
        h.write_word(s + kCmdCur, kStream);
        put_byte(h, s + kArg4, 2);
        put_byte(h, s + kSize, 0x77);
        put_byte(h, s + kWait7, 0x66);
        put_half(h, s + kHeading, 0xF000);
        h.write_word(s + kSeqFirst, seq);
        h.write_word(s + kFrameFirst, seq + 0x40);
        h.write_word(seq + 8, 0x0903);
        put_half(h, kFrameRandom, c.random);
        plant_matrix(h, s, 0x11110000u);
        const RunReport r = run(h, kBranch);
        EXPECT_TRUE(r.calls.empty());
        Command want = command(static_cast<u8>(0x20 * c.chosen));
        want[3] = 0x77;
        want[7] = 0x66;
        want[22] = 0x00;
        want[23] = 0x10;  // 0xF000 + 0x2000
        EXPECT_EQ(bytes_at(h, s, 24), std::vector<u8>(want.begin(), want.end())) << c.random;
        EXPECT_EQ(h.read_word(s + kCmdCur), kStream + 48) << c.random;
        // The sequence entry of the command current before the branch.
        EXPECT_EQ(h.read_word(s + kSeqCur), seq + 8);
        EXPECT_EQ(byte_at(h, s + kHold), 9u);
        EXPECT_EQ(h.read_word(s + kFrameCur), seq + 0x40 + 12);
        EXPECT_EQ(h.read_word(s + 48), 0x11110000u);
        EXPECT_EQ(h.read_word(s + 76), 0x11110007u);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
}

// With the tail's guest text changed the branch does not call it: it leaves
// its address in pc for the dispatcher, without an interrupt check there.
TEST(GameObjBranch, SeamLeavesAChangedTailToTheDispatcher) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    const u32 s = slot_addr(1);
    set_current(h, 1);
    h.write_word(s + kCmdCur, kStream);
    put_byte(h, s + kWait7, 0x66);
    h.use_tables(&k_psx_game_tables);
    h.cpu().write_word(0x8001CD44u, 0x24020001u);  // a guest store: the tail's text has changed
    h.cpu().gpr[SP] = GuestHarness::kStackTop - 24;
    h.cpu().pc = 0x8001CB9Cu;  // resumed after the sequence selection
    func_8001CB8C(&h.cpu());
    EXPECT_EQ(h.cpu().pc, 0x8001CD40u);
    EXPECT_EQ(byte_at(h, s + kWait7), 0u);  // the chosen (zero) command's byte, not yet restored
    EXPECT_EQ(h.cpu().gpr[T1], 0x66u);       // carried to the tail in t1
    EXPECT_EQ(h.cpu().gpr[A0], kCurrentIndex);
    EXPECT_EQ(h.cpu().gpr[V0], kSlotSize);
    EXPECT_EQ(h.cpu().gpr[AT], 0x800C0000u + kSlotSize);
    EXPECT_EQ(g_psx_cyc_bb_defer, 0);
}

TEST(GameObjFixedMatrix, SizeFromTableAndOneCopy) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    const u32 s = slot_addr(7);
    set_current(h, 7);
    const u8 table[10] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    h.write_ram(0x8001015Cu, table, 10);
    h.load_text(kTextLo, bytes_at(h, kTextLo, kTextHi - kTextLo));
    put_byte(h, GuestHarness::kStackTop - 16 + 12, 0xAB);  // beyond the copied bytes
    put_byte(h, s + kBeh, 0x31);
    for (const auto& [index, size] : {std::pair<u32, u32>{0, 10}, {9, 19}, {12, 0xAB}}) {
        plant_matrix(h, s, 0x100 * index);
        put_byte(h, s + kArg4, index);
        run(h, kFixedMatrix);
        EXPECT_EQ(byte_at(h, s + kSize), size) << index;
        EXPECT_EQ(h.read_word(s + 48), 0x100 * index);
        EXPECT_EQ(h.read_word(s + 76), 0x100 * index + 7);
    }
    EXPECT_EQ(byte_at(h, s + kBeh), 0x31u);
    EXPECT_EQ(byte_at(h, s + kBeh2), 1u);
    EXPECT_EQ(byte_at(h, s + kMatMode), 2u);
    EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
}

struct Contact {
    u32 result = 0;
    std::vector<std::vector<u32>> tests;  // a0-a2 and the point and offset at each call
};

void stub_box(GuestHarness& h, Contact& ct) {
    h.stub(kFnBoxTest, [&ct, &h](CPUState& c) {
        ct.tests.push_back({c.gpr[A0], c.gpr[A1], c.gpr[A2], h.read_word(kPosRecord), h.read_word(kPosRecord + 4),
                            h.read_word(kPosRecord + 8), h.read_word(kPosOffset), half(h, kPosOffset + 4)});
        c.gpr[V0] = ct.result;
    });
}

TEST(GameObjContact, StopReturnsOneOnAnyContact) {
    for (u32 result : {0u, 1u, 0x0200u, 0x0300u}) {
        GuestHarness h;
        Rig rig;
        prepare(h, rig);
        Contact ct;
        ct.result = result;
        stub_box(h, ct);
        const u32 s = slot_addr(60);
        set_current(h, 60);
        put_byte(h, s + kBeh, 5);
        put_half(h, s + kWorld, 0xFFFF);
        put_half(h, s + kWorld + 2, 0x8000);
        put_half(h, s + kWorld + 4, 1004);
        for (u32 k = 0; k < 3; ++k) put_half(h, s + kVel + 2 * k, 0x1111 * (k + 1));
        h.write_scratchpad(0x3C8, "\x01\x02\x03\x04\x05\x06", 6);
        h.cpu().gpr[S0] = 0xAAAA;
        h.cpu().gpr[S1] = 0xBBBB;
        run(h, kContactStop);
        ASSERT_EQ(ct.tests.size(), 1u);
        EXPECT_EQ(ct.tests[0], (std::vector<u32>{kPosRecord, kPosOffset, 4, 0xFFFFFFFFu, 0xFFFF8000u, 1004, 0, 0}));
        EXPECT_EQ(h.cpu().gpr[V0], result ? 1u : 0u) << result;
        EXPECT_EQ(byte_at(h, s + kBeh), result ? 1u : 5u);
        EXPECT_EQ(half(h, s + kVel), result ? 0u : 0x1111u);
        EXPECT_EQ(half(h, s + kVelZ), result ? 0u : 0x3333u);
        EXPECT_EQ(h.cpu().gpr[S0], 0xAAAAu);
        EXPECT_EQ(h.cpu().gpr[S1], 0xBBBBu);
    }
}

TEST(GameObjContact, BounceReversesAndPlaysOnKey) {
    struct Case {
        u32 result, vel, player_key, key;
        bool sound;
    };
    for (const Case c : {Case{0, 100, 5, 3, false}, Case{0x100, 0x8000, 5, 3, true}, Case{0x100, 0, 5, 4, false},
                         Case{0x300, 7, 0, 0xFE, false}, Case{0x200, 7, 1, 0xFF, false}}) {
        GuestHarness h;
        Rig rig;
        prepare(h, rig);
        Contact ct;
        ct.result = c.result;
        stub_box(h, ct);
        const u32 s = slot_addr(2);
        set_current(h, 2);
        put_byte(h, s + kBeh, 20);
        put_half(h, s + kVel, c.vel);
        put_byte(h, s + kWait7, c.key);
        put_byte(h, kPlayerActor + 2, c.player_key);
        put_half(h, s + kWorld, 10);
        put_half(h, s + kWorld + 2, 0xFFF0);
        put_half(h, s + kWorld + 4, 30);
        const RunReport r = run(h, kBounce);
        const bool hit = c.result != 0;
        EXPECT_EQ(byte_at(h, s + kBeh), hit ? 1u : 20u) << c.result;
        EXPECT_EQ(byte_at(h, s + kArg4), hit ? 2u : 0u);
        EXPECT_EQ(byte_at(h, s + kWait6), hit ? 1u : 0u);
        EXPECT_EQ(half(h, s + kVel), hit ? (0x10000u - c.vel) & 0xFFFFu : c.vel);
        ASSERT_EQ(r.calls.size(), c.sound ? 2u : 1u) << c.result << " " << c.key;
        if (c.sound) {
            EXPECT_EQ(r.calls[1].target, kFnSound);
            EXPECT_EQ((std::vector<u32>{r.calls[1].args[0], r.calls[1].args[1], r.calls[1].args[2], r.calls[1].args[3]}),
                      (std::vector<u32>{1, 10, 0, kPosRecord}));
            EXPECT_EQ(h.read_word(kPosRecord + 4), 0xFFFFFFF0u);
        }
    }
}

}  // namespace
}  // namespace gobjtest
