// The command stream reader and its behaviours, sequence entry selection,
// spawning and cloning, child spawning and the timed command advances, run
// through the dispatcher on prepared RAM with the allocator and the random
// routine stubbed.
#include <cstring>

#include "game_obj_fixture.h"
#include "runtime/core/dispatch_table.h"

namespace gobjtest {
namespace {

constexpr u32 kTimed6 = 0x8001BFD0u, kAdvance18 = 0x8001C06Cu, kEndHold = 0x8001BFA4u, kToggle = 0x8001C02Cu;
constexpr u32 kNextEntry = 0x8001C0C4u, kRandomEntry = 0x8001C250u, kSpawnLike = 0x8001C3D8u;
constexpr u32 kClone = 0x8001C4CCu, kSpawnBeh = 0x8001C9D0u, kTimedFlags = 0x8001CFA8u;
constexpr u32 kTimedShift = 0x8001CFF4u, kTimedPlain = 0x8001D0B8u;
constexpr u32 kStream = 0x80100001u;  // command streams at an odd address

// A slot whose current command is command 0 of a stream of `n` commands
// (command k has bytes 16k, 16k+1, ...), with distinct +3 and +22.
void plant_stream(GuestHarness& h, u32 slot, u32 n, u32 stream = kStream) {
    for (u32 k = 0; k < n; ++k) {
        const Command c = command(static_cast<u8>(16 * k));
        h.write_ram(stream + 24 * k, c.data(), 24);
    }
    const Command c0 = command(0);
    h.write_ram(slot, c0.data(), 24);
    put_byte(h, slot + kSize, 0xA3);
    put_half(h, slot + kHeading, 0xBEEF);
    h.write_word(slot + kStreamFirst, stream);
    h.write_word(slot + kCmdCur, stream);
}

// The slot's +0..+23 after reading command k: its bytes but +3 and +22..+23.
std::vector<u8> expected_after(u32 k) {
    Command c = command(static_cast<u8>(16 * k));
    c[3] = 0xA3;
    c[22] = 0xEF;
    c[23] = 0xBE;
    return {c.begin(), c.end()};
}

TEST(GameObjReader, OddStreamKeepsSizeAndHeading) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    const u32 s = slot_addr(9);
    set_current(h, 9);
    plant_stream(h, s, 3);
    // A wait of 0 reads on the first call.
    put_byte(h, s + kWait6, 0);
    run(h, kTimed6);
    EXPECT_EQ(bytes_at(h, s, 24), expected_after(1));
    EXPECT_EQ(h.read_word(s + kCmdCur), kStream + 24);
    EXPECT_EQ(h.cpu().gpr[A3], kCurrentIndex);
}

TEST(GameObjReader, WaitCounterHoldsForItsValuePlusOne) {
    struct Case {
        u32 wait;
        u32 calls_held;
    };
    for (const Case c : {Case{0, 0}, Case{2, 2}, Case{255, 255}}) {
        GuestHarness h;
        Rig rig;
        prepare(h, rig);
        const u32 s = slot_addr(63);
        set_current(h, 63);
        plant_stream(h, s, 2);
        put_byte(h, s + kWait6, c.wait);
        for (u32 k = 0; k < c.calls_held; ++k) {
            run(h, kTimed6);
            ASSERT_EQ(h.read_word(s + kCmdCur), kStream) << c.wait << " call " << k;
            ASSERT_EQ(byte_at(h, s + kWait6), c.wait - 1 - k);
        }
        run(h, kTimed6);
        EXPECT_EQ(h.read_word(s + kCmdCur), kStream + 24) << c.wait;
        EXPECT_EQ(byte_at(h, s + kWait6), 16 + 6) << c.wait;  // the new command's byte 6
    }
}

TEST(GameObjReader, AdvanceLowersHalfword18) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    const u32 s = slot_addr(0);
    set_current(h, 0);
    plant_stream(h, s, 2);
    put_half(h, kStream + 24 + 18, 0x0010);
    run(h, kAdvance18);
    EXPECT_EQ(half(h, s + kVelY), 0xFFF8u);
    // A command whose byte 0 is 0 frees the slot without raising the count.
    put_byte(h, kFreeCount, 7);
    put_byte(h, kStream + 48, 0);
    run(h, kAdvance18);
    EXPECT_EQ(byte_at(h, s + kBeh), 0u);
    EXPECT_EQ(byte_at(h, kFreeCount), 7u);
}

TEST(GameObjSequence, SelectionAndDisplaySteps) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    const u32 s = slot_addr(4), type = 0x80110000u;
    set_current(h, 4);
    h.write_word(s + kSeqFirst, type + 8);
    h.write_word(s + kFrameFirst, type + 8 + 4 * 16);
    for (u32 e = 0; e < 16; ++e) h.write_word(type + 8 + 4 * e, (e * 3) | ((10 + e) << 8));
    // Entry index 0 selects the first entry; 5 the sixth.
    for (u32 e : {0u, 5u}) {
        put_byte(h, s + kArg4, e);
        run(h, kFnSelectEntry);
        EXPECT_EQ(h.read_word(s + kSeqCur), type + 8 + 4 * e);
        EXPECT_EQ(byte_at(h, s + kHold), 10 + e);
        EXPECT_EQ(h.read_word(s + kFrameCur), type + 8 + 64 + 4 * (e * 3));
    }
    // Random moves by r mod 3: the draws of seed 0x12345678.
    u32 seed = rig.seed, cur = 5;
    for (u32 k = 0; k < 4; ++k) {
        cur += next_random(seed) % 3;
        run(h, kRandomEntry);
        EXPECT_EQ(h.read_word(s + kSeqCur), type + 8 + 4 * cur) << k;
        EXPECT_EQ(h.read_word(s + kFrameCur), type + 8 + 64 + 4 * (cur * 3)) << k;
        EXPECT_EQ(byte_at(h, s + kHold), 10 + cur);
    }
    EXPECT_EQ(rig.draws.size(), 4u);
    EXPECT_EQ(rig.seed, seed);
    // One entry on without the frame record, hold cleared; then the hold alone.
    const u32 frame = h.read_word(s + kFrameCur);
    run(h, kNextEntry);
    EXPECT_EQ(h.read_word(s + kSeqCur), type + 8 + 4 * (cur + 1));
    EXPECT_EQ(h.read_word(s + kFrameCur), frame);
    EXPECT_EQ(byte_at(h, s + kHold), 0u);
    put_byte(h, s + kHold, 9);
    run(h, kEndHold);
    EXPECT_EQ(byte_at(h, s + kHold), 0u);
    // The toggle: bit 15 alone, back after two visits.
    put_half(h, s + kFlags, 0x1234);
    run(h, kToggle);
    EXPECT_EQ(half(h, s + kFlags), 0x9234u);
    run(h, kToggle);
    EXPECT_EQ(half(h, s + kFlags), 0x1234u);
}

TEST(GameObjSequence, RandomRemainderEdges) {
    // A draw of 0x7FFF (remainder 1) moves one on; 3 (remainder 0) stays.
    for (const auto& [draw, step] : {std::pair<u32, u32>{0x7FFF, 1}, {3, 0}}) {
        GuestHarness h;
        Rig rig;
        prepare(h, rig);
        h.stub(kFnRandom, [draw](CPUState& c) { c.gpr[V0] = draw; });
        const u32 s = slot_addr(1), seq = 0x80110008u;
        set_current(h, 1);
        h.write_word(s + kSeqCur, seq);
        h.write_word(seq + 4, 0x0702);
        h.write_word(seq, 0x0501);
        run(h, kRandomEntry);
        EXPECT_EQ(h.read_word(s + kSeqCur), seq + 4 * step);
        EXPECT_EQ(byte_at(h, s + kHold), step ? 7u : 5u);
    }
}

// The allocator calls of the spawners: arguments, stack words, the fourth
// position word kept.
TEST(GameObjSpawn, AllocatorArguments) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    const u32 s = slot_addr(12);
    set_current(h, 12);
    plant_stream(h, s, 2);
    h.write_scratchpad(0x3DC, "\x11\x22\x33\x44", 4);
    put_half(h, s + kWorld, 100);
    put_half(h, s + kWorld + 2, 0xFFFB);
    put_half(h, s + kWorld + 4, 0x8000);
    put_byte(h, s + kArg4, 0x21);
    put_byte(h, s + kArg5, 0xF3);
    put_half(h, s + kHeading, 0xF000);
    rig.alloc_result = 0xFFFFFFFFu;
    RunReport r = run(h, kFnSpawnStep);
    ASSERT_EQ(r.calls.size(), 1u);
    const GuestCall& c = r.calls[0];
    EXPECT_EQ(c.target, kFnAllocate);
    EXPECT_EQ((std::vector<u32>{c.args[0], c.args[1], c.args[2], c.args[3]}),
              (std::vector<u32>{0x21, 0xF3, 0xFFFFF000u, 0}));
    EXPECT_EQ(c.stack_args[0], kPosRecord);
    EXPECT_EQ(c.stack_args[1], 0u);
    EXPECT_EQ(c.sp, GuestHarness::kStackTop - 32);
    EXPECT_EQ(h.read_word(kPosRecord), 100u);
    EXPECT_EQ(h.read_word(kPosRecord + 4), 0xFFFFFFFBu);
    EXPECT_EQ(h.read_word(kPosRecord + 8), 0xFFFF8000u);
    EXPECT_EQ(h.read_word(kPosRecord + 12), 0x44332211u);
    EXPECT_EQ(h.read_word(kResultWord), 0xFFFFFFFFu);
    EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
    EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);

    // The behaviour form reads the next command whatever the allocator did,
    // and leaves the result word alone.
    h.write_word(kResultWord, 0x5A5A5A5Au);
    r = run(h, kSpawnBeh);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].args[0], 0x21u);
    EXPECT_EQ(h.read_word(kResultWord), 0x5A5A5A5Au);
    EXPECT_EQ(h.read_word(s + kCmdCur), kStream + 24);

    // The spawner like itself: type, variant, heading, matrix, base position.
    plant_stream(h, s, 2);
    put_byte(h, s + kWait6, 0);
    put_byte(h, s + kType, 7);
    put_byte(h, s + kVariant, 2);
    h.write_word(s + kSrcMatrix, 0x800B0000u);
    put_half(h, s + kBase, 0xFF00);
    put_half(h, s + kBase + 2, 5);
    put_half(h, s + kBase + 4, 6);
    r = run(h, kSpawnLike);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ((std::vector<u32>{r.calls[0].args[0], r.calls[0].args[1], r.calls[0].args[2], r.calls[0].args[3]}),
              (std::vector<u32>{7, 2, 0xFFFFBEEFu, 0x800B0000u}));
    EXPECT_EQ(r.calls[0].stack_args[0], kPosRecord);
    EXPECT_EQ(r.calls[0].stack_args[1], 0u);
    EXPECT_EQ(h.read_word(kPosRecord), 0xFFFFFF00u);
    EXPECT_EQ(h.read_word(kPosRecord + 12), 0x44332211u);
    EXPECT_EQ(byte_at(h, s + kWait6), 16 + 6);
    // With a wait left it only counts.
    put_byte(h, s + kWait6, 1);
    r = run(h, kSpawnLike);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(byte_at(h, s + kWait6), 0u);
}

// The clone: waits out +4, then the highest free slot takes the current
// object's data and the command after its current one.
TEST(GameObjClone, IntoHighestFreeSlot) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    for (u32 i = 0; i < 64; ++i) put_byte(h, slot_addr(i), 0x40);
    for (u32 i : {3u, 17u, 40u, 50u, 51u}) put_byte(h, slot_addr(i), 0);
    put_byte(h, kFreeCount, 5);
    const u32 s = slot_addr(20), n = slot_addr(51);
    set_current(h, 20);
    plant_stream(h, s, 3);
    for (u32 k = 24; k < 84; ++k) put_byte(h, n + k, 0xEE);
    for (u32 k = 84; k < 132; ++k) put_byte(h, s + k, static_cast<u8>(k));
    h.write_word(s + kCmdCur, kStream);
    put_byte(h, s + kArg4, 3);
    for (u32 k = 0; k < 3; ++k) {
        run(h, kClone);
        EXPECT_EQ(byte_at(h, s + kArg4), 2 - k);
        EXPECT_EQ(byte_at(h, kFreeCount), 5u);
    }
    run(h, kClone);
    EXPECT_EQ(byte_at(h, kFreeCount), 4u);
    EXPECT_EQ(byte_at(h, s + kBeh), 1u);
    EXPECT_EQ(h.read_word(s + kCmdCur), kStream);
    const Command next = command(16);
    EXPECT_EQ(bytes_at(h, n, 24), std::vector<u8>(next.begin(), next.end()));
    EXPECT_EQ(h.read_word(n + kCmdCur), kStream + 24);
    for (u32 off : {24u, 26u, 28u, 32u, 34u, 36u, 46u, 48u, 56u, 64u}) EXPECT_EQ(half(h, n + off), 0u) << off;
    for (u32 off : {68u, 72u, 76u, 80u}) EXPECT_EQ(h.read_word(n + off), 0u) << off;
    EXPECT_EQ(half(h, n + 30), 0xEEEEu);  // hold and step keep the free slot's bytes
    EXPECT_EQ(half(h, n + 66), 0xEEEEu);
    EXPECT_EQ(bytes_at(h, n + 84, 20), bytes_at(h, s + 84, 20));
    EXPECT_EQ(h.read_word(n + kSeqCur), h.read_word(s + kSeqFirst));
    EXPECT_EQ(h.read_word(n + kFrameCur), h.read_word(s + kFrameFirst));
    EXPECT_EQ(h.read_word(n + kStreamFirst), h.read_word(s + kStreamFirst));
    EXPECT_EQ(half(h, n + kBase), half(h, s + 84));
    EXPECT_EQ(half(h, n + kBase + 4), half(h, s + 92));

    // No free slot counted: only the behaviour number changes.
    put_byte(h, kFreeCount, 0);
    put_byte(h, s + kBeh, 9);
    put_byte(h, s + kArg4, 0);
    run(h, kClone);
    EXPECT_EQ(byte_at(h, s + kBeh), 1u);
    EXPECT_EQ(byte_at(h, kFreeCount), 0u);
}

TEST(GameObjClone, CountAndTableDisagree) {
    // The count says 1 but every slot is taken: the scan walks on past slot
    // 0 to "slot" 255 and down, and the first zero byte it meets there (the
    // player's flags byte, "slot" 64) takes the clone.
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    for (u32 i = 0; i < 64; ++i) put_byte(h, slot_addr(i), 0x40);
    for (u32 i = 65; i < 256; ++i) put_byte(h, slot_addr(i), 0x01);
    put_byte(h, kPlayerActor, 0);
    put_byte(h, kFreeCount, 1);
    const u32 s = slot_addr(2);
    set_current(h, 2);
    plant_stream(h, s, 2);
    put_byte(h, s + kBeh, 0x40);
    put_byte(h, s + kArg4, 0);
    const RunReport r = run(h, kClone);
    EXPECT_EQ(byte_at(h, kFreeCount), 0u);
    EXPECT_EQ(h.read_word(kPlayerActor + kCmdCur), kStream + 24);
    EXPECT_EQ(byte_at(h, kPlayerActor), 16u);
    EXPECT_GT(r.irq_check_count, 64u * 2);  // every pass of the scan checks interrupts

    // With no zero byte anywhere the scan never ends; it still passes its
    // interrupt checks and is stopped by the budget.
    put_byte(h, kPlayerActor, 0x40);
    put_byte(h, kFreeCount, 1);
    put_byte(h, s + kBeh, 0x40);
    put_byte(h, s + kArg4, 0);
    h.set_cycle_budget(2000000);
    const RunReport r2 = h.call(kClone);
    EXPECT_EQ(r2.stop, Stop::CycleBudget);
    EXPECT_GT(r2.irq_check_count, 1000u);
}

// The timed advances on +7.
TEST(GameObjTimed, WaitByteAndWhatEachDoesOnReading) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    const u32 s = slot_addr(30), mat = 0x80120000u;
    set_current(h, 30);
    for (u32 k = 0; k < 8; ++k) h.write_word(mat + 4 * k, 0x01010101u * (k + 1));
    for (u32 entry : {kTimedPlain, kTimedShift, kFnTimedMatrix, kTimedFlags}) {
        plant_stream(h, s, 3);
        h.write_word(s + kSrcMatrix, mat);
        for (u32 k = 48; k < 80; ++k) put_byte(h, s + k, 0xCC);
        put_half(h, s + kBase, 0x8000);
        put_byte(h, s + kWait7, 2);
        put_byte(h, kPlayerActor, 0x5D);
        for (u32 k = 0; k < 2; ++k) {
            run(h, entry);
            EXPECT_EQ(byte_at(h, s + kWait7), 1 - k) << std::hex << entry;
            EXPECT_EQ(h.read_word(s + kCmdCur), kStream);
            EXPECT_EQ(byte_at(h, s + 48), 0xCCu);  // no refresh while counting
            if (entry == kTimedFlags) {
                EXPECT_EQ(byte_at(h, s + kWait6), 0x5Du);
                put_byte(h, s + kWait6, 0);
            }
        }
        run(h, entry);
        EXPECT_EQ(h.read_word(s + kCmdCur), kStream + 24) << std::hex << entry;
        EXPECT_EQ(byte_at(h, s + kWait7), 16 + 7) << std::hex << entry;
        const bool refresh = entry == kFnTimedMatrix || entry == kTimedFlags;
        EXPECT_EQ(h.read_word(s + 64), refresh ? 0x05050505u : 0xCCCCCCCCu) << std::hex << entry;
        EXPECT_EQ(h.read_word(s + 76), refresh ? 0x08080808u : 0xCCCCCCCCu);
        const bool shift = entry == kTimedShift;
        EXPECT_EQ(half(h, s + kBase), shift ? 0x7F06u : 0x8000u) << std::hex << entry;
        EXPECT_EQ(byte_at(h, s + kSize), shift ? 30u : 0xA3u) << std::hex << entry;
        if (entry == kTimedFlags) {
            EXPECT_EQ(byte_at(h, s + kWait6), 0x5Du);
        }
        EXPECT_EQ(h.cpu().gpr[S0], 0u);
    }
}

TEST(GameObjTimed, Wait255HoldsFor256Calls) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    const u32 s = slot_addr(8);
    set_current(h, 8);
    plant_stream(h, s, 2);
    put_byte(h, s + kWait7, 255);
    for (u32 k = 0; k < 255; ++k) h.call(kTimedPlain);
    EXPECT_EQ(h.read_word(s + kCmdCur), kStream);
    EXPECT_EQ(byte_at(h, s + kWait7), 0u);
    run(h, kTimedPlain);
    EXPECT_EQ(h.read_word(s + kCmdCur), kStream + 24);
}

TEST(GameObjRows, EveryRowResumesAndEveryBlockKeepsItsCount) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    set_current(h, 5);
    plant_stream(h, slot_addr(5), 2);
    put_byte(h, kFreeCount, 1);  // the clone's scan finds slot 63 at once
    std::vector<std::string> missed;
    for (const std::string& m : harness::rows_not_resumed(h, k_psx_game_tables, [](u32 a) { return a >= 0x8001BFA4u && a < 0x80020004u; })) {
        const u32 addr = static_cast<u32>(std::stoul(m, nullptr, 16));
        if (addr >= 0x8001BFA4u && addr < 0x80020004u) missed.push_back(m);
    }
    EXPECT_THAT(missed, testing::IsEmpty());
    EXPECT_EQ(g_blk_miscounted, 0u) << std::hex << "block miscounted: 0x" << g_blk_miscounted;
}

}  // namespace
}  // namespace gobjtest
