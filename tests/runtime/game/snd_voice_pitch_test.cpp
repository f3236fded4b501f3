// Note pitch through the dispatcher on an index-encoded pitch table
// (element (r, c) = 0x1000 + 16r + c, so a result names the element it
// came from): octaves, shifts of 16 or more, negative rows read in front
// of the table, fine tunes past the row, fine offsets and bends; and the
// unit's rows: every resume row resumes its function.
#include <gmock/gmock.h>

#include "runtime/core/dispatch_table.h"
#include "snd_voice_fixture.h"

namespace sndvtest {
namespace {

constexpr u32 kCtxPitch = 0x80083E20u, kFinePitch = 0x80083EDCu, kBend = 0x80083FDCu;
constexpr u32 kEmpty1 = 0x80084194u, kEmpty2 = 0x8008419Cu;
constexpr u32 kTones = 0x80101000u;
constexpr u32 kBefore = 0x800AE2D0u;  // row -4, column 0

u32 element(u32 r, u32 c) { return 0x1000u + 16u * r + c; }

struct Pitch : Unit {
    Pitch() {
        for (u32 r = 0; r < 12; ++r)
            for (u32 c = 0; c < 16; ++c) put_half(h, kPitchTable + 2u * (16u * r + c), element(r, c));
        put_half(h, kBefore, 0x7777u);
        h.write_word(kCurToneTable, kTones);
    }
    // The tone of block 1, index 2.
    void tone(u32 centre, u32 fine, u32 down = 0, u32 up = 0) {
        const u32 t = kTones + 32u * (16u + 2u);
        put_byte(h, t + 4u, centre);
        put_byte(h, t + 5u, fine);
        put_byte(h, t + 0x0Cu, down);
        put_byte(h, t + 0x0Du, up);
    }
};

TEST(SndVoicePitch, NoteContextPitch) {
    struct Case {
        u32 note, centre, fine, pitch;
    } cases[] = {
        {60, 60, 0, 0x1000},                             // element (0, 0)
        {72, 60, 0, 0x2000},                             // an octave up
        {59, 60, 8, element(11, 1) >> 1},                // a semitone down: row 11 halved
        {133, 60, 0, (element(1, 0) << 6) & 0xFFFF},     // s = 6, low 16 bits
        {252, 0, 0, 0},                                  // s = 21
        {60, 60, 200, element(0, 15)},                   // fine past the row: column 15
        {0, 100, 0, 0x7777u >> 8},                       // row -4 in front of the table
    };
    for (const Case& k : cases) {
        Pitch p;
        put_byte(p.h, kCtxNote, k.note);
        put_byte(p.h, kCtxCentreNote, k.centre);
        put_byte(p.h, kCtxFineTune, k.fine);
        EXPECT_EQ(p.call(kCtxPitch), k.pitch) << k.note << "/" << k.centre << "/" << k.fine;
    }
}

TEST(SndVoicePitch, NoteAndFineOffsetPitch) {
    struct Case {
        u32 note, offset, fine, pitch;
    } cases[] = {
        {60, 0, 0, 0x1000},
        {0x10000u + 60, 0x10010u, 0, element(0, 2)},  // low 16 bits of each argument
        {71, 0, 200, element(0, 9) << 1},              // c = 25: next semitone, next octave
        {64, 0x7F, 0, element(4, 15)},
    };
    for (const Case& k : cases) {
        Pitch p;
        p.tone(60, k.fine);
        put_byte(p.h, kCtxToneBlock, 1);
        put_byte(p.h, kCtxToneIndex, 2);
        EXPECT_EQ(p.call(kFinePitch, {k.note, k.offset}), k.pitch) << k.note << "/" << k.offset;
    }
}

TEST(SndVoicePitch, PitchBendIntoTheVoiceShadow) {
    struct Case {
        u32 bend, down, up, pitch;
    } cases[] = {
        {0, 2, 2, element(0, 0)},            // note N, fine 0
        {127, 2, 2, element(2, 0)},          // N + 2, fine 0
        {64, 2, 2, element(1, 0)},           // N + 1, fine 1
        {0xFFFF, 2, 2, element(11, 15) >> 1},  // N - 1, fine 127
        {0xFF81, 2, 2, element(9, 15) >> 1},   // -127: N - 3, fine 125
        {0xFFFB, 0, 2, element(11, 15) >> 1},  // range 0: N - 1, fine 127
    };
    for (const Case& k : cases) {
        Pitch p;
        p.tone(60, 0, k.down, k.up);
        const u32 v = 5;
        put_half(p.h, record(v) + 0x08u, 60);
        put_half(p.h, record(v) + 0x0Cu, 0x301);
        put_half(p.h, record(v) + 0x10u, 0x402);
        put_byte(p.h, kUpdateFlags + v, 0x21);
        EXPECT_EQ(p.call(kBend, {0x300u | v, 0x70000u | k.bend}), 0x25u) << k.bend;
        EXPECT_EQ(half(p.h, shadow(v) + 4u), k.pitch) << k.bend;
        EXPECT_EQ(byte(p.h, kCtxToneBlock), 1u);
        EXPECT_EQ(byte(p.h, kCtxToneIndex), 2u);
        EXPECT_EQ(half(p.h, kCtxVoice), v);
        EXPECT_EQ(p.h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
    for (u32 v : {24u, 255u}) {
        Pitch p;
        RunReport r;
        EXPECT_EQ(p.call(kBend, {v, 1}, &r), 0u);
        for (const harness::ByteDiff& d : r.ram_diff) EXPECT_GE(d.addr, GuestHarness::kStackTop - 32u);
    }
}

TEST(SndVoicePitch, EmptyRoutinesReturn) {
    for (u32 fn : {kEmpty1, kEmpty2}) {
        Pitch p;
        p.h.cpu().gpr[V0] = 0x1234;
        EXPECT_EQ(p.call(fn), 0x1234u);
    }
}

TEST(SndVoiceRows, EveryRowResumesItsFunction) {
    Pitch p;
    put_byte(p.h, kVoiceCount, 4);
    u32 rows = 0;
    for (u32 i = 0; i < k_psx_game_tables.row_count; ++i) {
        const PsxDispatchRow& row = k_psx_game_tables.rows[i];
        rows += row.addr >= kUnitLo && row.addr < kUnitHi;
    }
    EXPECT_EQ(rows, 415u);
    std::vector<std::string> missed;
    for (const std::string& m : harness::rows_not_resumed(p.h, k_psx_game_tables)) {
        const u32 addr = static_cast<u32>(std::stoul(m, nullptr, 16));
        if (addr >= kUnitLo && addr < kUnitHi) missed.push_back(m);
    }
    EXPECT_THAT(missed, testing::IsEmpty());
}

}  // namespace
}  // namespace sndvtest
