// Program selection and the program and tone attribute routines through
// the dispatcher (the selection runs as the attribute routines' real
// callee): the refusals, the selection's globals and note-context bytes,
// the fields copied and kept, and the copies through the previous
// selection when the routine's own selection is refused.
#include <gmock/gmock.h>

#include "snd_voice_fixture.h"

namespace sndvtest {
namespace {

constexpr u32 kProgAttr = 0x8008262Cu, kSelect = 0x80082738u, kToneRead = 0x8008280Cu, kToneWrite = 0x80082C58u;
constexpr u32 kCtxSlot = kCtx + 1u, kCtxProgram = kCtx + 6u;
constexpr u32 kRec = 0x80130000u;

// Two banks: slot 3 (header A) and slot 2 (header B), both open; program p
// of a bank has bytes 0x10 * bank + p + i and toneBlockIndex p % 4; tone
// record bytes are distinct per bank.
struct Banks : Unit {
    static u32 header(u32 slot) { return 0x80100000u + 0x10000u * slot; }
    static u32 programs(u32 slot) { return header(slot) + 0x20u; }
    static u32 tones(u32 slot) { return programs(slot) + 16u * 128u; }
    Banks() {
        put_half(h, kProgramLimit, 128);
        for (u32 slot : {2u, 3u}) {
            put_byte(h, kSlotState + slot, 1);
            h.write_word(kSlotHeader + 4u * slot, header(slot));
            h.write_word(kSlotProgramTable + 4u * slot, programs(slot));
            h.write_word(kSlotToneTable + 4u * slot, tones(slot));
            for (u32 p = 0; p < 128; ++p) {
                for (u32 i = 0; i < 8; ++i) put_byte(h, programs(slot) + 16u * p + i, 0x10u * slot + p + i);
                h.write_word(programs(slot) + 16u * p + 8u, p % 4u);
            }
            for (u32 i = 0; i < 32u * 64u; ++i) put_byte(h, tones(slot) + i, (i * 7u + slot * 3u) & 0xFFu);
            put_byte(h, header(slot) + 0x18u, 0x42);
        }
    }
    void selection_is(u32 slot, u32 program, u32 block, const char* what) {
        EXPECT_EQ(h.read_word(kCurBankHeader), header(slot)) << what;
        EXPECT_EQ(h.read_word(kCurProgramTable), programs(slot)) << what;
        EXPECT_EQ(h.read_word(kCurToneTable), tones(slot)) << what;
        EXPECT_EQ(byte(h, kCtxSlot), slot) << what;
        EXPECT_EQ(byte(h, kCtxProgram), program & 0xFFu) << what;
        EXPECT_EQ(byte(h, kCtxToneBlock), block) << what;
    }
};

TEST(SndVoiceSelect, SelectionAndItsRefusals) {
    struct Case {
        const char* what;
        u32 slot, program, limit, result;
    } cases[] = {
        {"slot 16", 16, 1, 128, 0xFFFFFFFF},         {"slot 0xFFFF", 0xFFFF, 1, 128, 0xFFFFFFFF},
        {"slot -1", 0xFFFFFFFF, 1, 128, 0xFFFFFFFF}, {"slot not open", 5, 1, 128, 0xFFFFFFFF},
        {"program 127", 3, 127, 128, 0},             {"program 128", 3, 128, 128, 0xFFFFFFFF},
        {"program 64 under limit 64", 3, 64, 64, 0xFFFFFFFF},
        {"upper bits of slot and program ignored", 0x70003, 0x50005, 128, 0},
    };
    for (const Case& k : cases) {
        Banks b;
        put_half(b.h, kProgramLimit, k.limit);
        put_byte(b.h, kSlotState + 5u, 2);
        ASSERT_EQ(b.call(kSelect, {2, 6}), 0u);
        EXPECT_EQ(b.call(kSelect, {k.slot, k.program}), k.result) << k.what;
        if (k.result == 0)
            b.selection_is(3, k.program, (k.program & 0xFFFFu) % 4u, k.what);
        else
            b.selection_is(2, 6, 2, k.what);
    }
    // Program -1: the tone block from byte +8 of the 16 bytes in front of
    // the program table, the header's byte +0x18.
    Banks b;
    EXPECT_EQ(b.call(kSelect, {3, 0xFFFF}), 0u);
    b.selection_is(3, 0xFF, 0x42, "program -1");
}

TEST(SndVoiceSelect, ProgramAttributesCopyTheirFieldsOnly) {
    Banks b;
    for (u32 i = 0; i < 16; ++i) put_byte(b.h, kRec + i, 0xEE);
    EXPECT_EQ(b.call(kProgAttr, {3, 5, kRec}), 0u);
    const u32 src = Banks::programs(3) + 16u * 5u;
    for (u32 i : {0u, 1u, 2u, 3u, 4u, 6u, 7u}) EXPECT_EQ(byte(b.h, kRec + i), byte(b.h, src + i)) << i;
    for (u32 i : {5u, 8u, 9u, 12u, 15u}) EXPECT_EQ(byte(b.h, kRec + i), 0xEEu) << i;
    b.selection_is(3, 5, 1, "after the read");
    EXPECT_EQ(b.h.cpu().gpr[SP], GuestHarness::kStackTop);

    // The selection refused (program 100 under limit 64, and slot 16 whose
    // byte past the state table is 1): copied through slot 3's selection.
    put_half(b.h, kProgramLimit, 64);
    EXPECT_EQ(b.call(kProgAttr, {2, 100, kRec}), 0u);
    EXPECT_EQ(byte(b.h, kRec), byte(b.h, Banks::programs(3) + 1600u));
    b.selection_is(3, 5, 1, "refused by the limit");
    put_half(b.h, kProgramLimit, 128);
    put_byte(b.h, kSlotState + 16u, 1);
    EXPECT_EQ(b.call(kProgAttr, {16, 7, kRec}), 0u);
    EXPECT_EQ(byte(b.h, kRec + 1u), byte(b.h, Banks::programs(3) + 16u * 7u + 1u));
    // A state byte other than 1: -1 and no selection call.
    RunReport r;
    EXPECT_EQ(b.call(kProgAttr, {9, 7, kRec}, &r), 0xFFFFFFFFu);
    for (u32 a : r.dispatches) EXPECT_NE(a, kSelect);
}

TEST(SndVoiceSelect, ToneAttributesReadAndWriteInPlace) {
    Banks b;
    for (u32 i = 0; i < 32; ++i) put_byte(b.h, kRec + i, 0xEE);
    // Program 5 has tone block 1: tone 1 is record 17, at +0x220.
    EXPECT_EQ(b.call(kToneRead, {3, 5, 1, kRec}), 0u);
    const u32 tone = Banks::tones(3) + 32u * 17u;
    for (u32 i = 0; i < 32; ++i) {
        const bool copied = i < 0x0E || (i >= 0x10 && i < 0x18);
        EXPECT_EQ(byte(b.h, kRec + i), copied ? byte(b.h, tone + i) : 0xEEu) << i;
    }
    // Written back unchanged: the bank as it was; the kept bytes untouched.
    std::vector<u8> before(32);
    b.h.read_ram(tone, before.data(), 32);
    put_byte(b.h, kRec + 1u, 2);  // mode 2, as a controller below 64 sets it
    EXPECT_EQ(b.call(kToneWrite, {3, 5, 1, kRec}), 0u);
    for (u32 i = 0; i < 32; ++i) EXPECT_EQ(byte(b.h, tone + i), i == 1 ? 2u : before[i]) << i;
    b.selection_is(3, 5, 1, "after the write");
    EXPECT_EQ(b.h.cpu().gpr[SP], GuestHarness::kStackTop);
    // A tone number past the program's block reaches into the blocks after it.
    EXPECT_EQ(b.call(kToneRead, {3, 1, 16 + 2, kRec}), 0u);
    EXPECT_EQ(byte(b.h, kRec), byte(b.h, Banks::tones(3) + 32u * (16u + 16u + 2u)));
}

}  // namespace
}  // namespace sndvtest
