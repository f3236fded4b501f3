// The sound voices on the real SPU library, the compiled RAM kernel, the
// system library's DMA interrupt handling and the real SPU and DMA channel
// 4: a bank opened into slot 0 and its body transferred into sound RAM and
// seen complete; a note selected, allocated, prepared, pitched and given
// its volume, checked against the values its formulas give; the noise
// voice routine and the noise voice start on the SPU's registers. The
// transfer's completion event goes through the CD-ROM library's B0:07h stub
// and the kernel.
#include <gmock/gmock.h>

#include <cstring>
#include <vector>

#include "runtime/core/compiled_unit.h"
#include "generated/game/units/snd_voice_common.h"
#include "spu_lib_fixture.h"
#include "tests/runtime/bios/kernel_fixture.h"

namespace sndvint {
namespace {

using spulibtest::GuestHarness;
using spulibtest::RunReport;
using spulibtest::Stop;

constexpr u32 kSdkTextLo = 0x8005F000u;
constexpr u32 kStartup = 0x80087C38u, kTableSetup = 0x800891D4u, kTableAddr = 0x800B62E0u;
constexpr u32 kOpenAt = 0x8008205Cu, kTransfer = 0x8008250Cu, kDone = 0x800825DCu;
constexpr u32 kSelect = 0x80082738u, kAlloc = 0x80082E24u, kPrepare = 0x80083580u;
constexpr u32 kPitch = 0x80083E20u, kNoteVolume = 0x800830A0u, kNoiseVolume = 0x800837B4u;
constexpr u32 kNoiseStart = 0x80083C78u;
constexpr u32 kHdr = 0x80100000u, kBody = 0x80120000u, kSeqRecord = 0x80124000u;
constexpr u32 kBodySize = 0x1000u, kSoundRam = 0x2000u;
constexpr u32 kSpuControl = 0x1F801DAAu, kNoiseLo = 0x1F801D94u, kNoiseHi = 0x1F801D96u;

void put_half(GuestHarness& h, u32 a, u32 v) { spulibtest::put_half(h, a, v); }
u32 half(GuestHarness& h, u32 a) { return spulibtest::half(h, a); }
void put_byte(GuestHarness& h, u32 a, u32 v) {
    const u8 b = static_cast<u8>(v);
    h.write_ram(a, &b, 1);
}

struct Machine {
    GuestHarness h;
    Machine() {
        spulibtest::prepare(h);
        kernel_test::boot_kernel(h);
        kernel_test::plant_call_vectors(h);
        h.load_text(kSdkTextLo, std::vector<u8>(spulibtest::kTextHi - kSdkTextLo, 0));
        // The system library's pointer words and its interrupt-service table.
        h.write_word(0x800AE2A8u, 0x800AE288u);
        h.write_word(0x800AE288u + 8u, 0x8007C724u);
        h.write_word(0x800AE288u + 12u, 0x8007C460u);
        h.write_word(0x800AE288u + 16u, 0x8007C878u);
        h.write_word(0x800AE288u + 24u, 0x8007C924u);
        h.write_word(0x800AE288u + 28u, 0x800AD220u);
        h.write_word(0x800AE2ACu, 0x1F801070u);
        h.write_word(0x800AE2B0u, 0x1F801074u);
        h.write_word(0x800AE2B4u, spulibtest::kDpcr);
        h.write_word(0x800AE2E0u, 0x1F801114u);
        h.write_word(0x800AE2E4u, spulibtest::kDicr);
        h.write_word(0x800AE308u, 0x1F801080u);
        h.write_word(0x800AD210u, 0x1F801814u);
        h.write_word(0x800AD214u, 0x1F801110u);
        h.write_ram(spulibtest::kZeroBlock, std::vector<u8>(1024, 0).data(), 1024);
        h.cpu().cop0[PSX_COP0_SR] = 0x401u;
        h.set_dispatch_budget(50000000);
        h.set_cycle_budget(2000000000);
        h.write_word(sndv::kSpuRegBase, 0x1F801C00u);
        sndv::g_blk_overrun = sndv::g_blk_underrun = 0;
        sndv::g_blk_open_pc = sndv::g_blk_open_end = 0;
    }
    ~Machine() {
        EXPECT_EQ(sndv::g_blk_overrun, 0u);
        EXPECT_EQ(sndv::g_blk_underrun, 0u) << std::hex << sndv::g_blk_underrun;
    }
    u32 run(u32 entry, std::vector<u32> args) {
        RunReport r = h.call(entry, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << entry;
        return h.cpu().gpr[2];
    }
};

// The pitch table: an index-encoded table stands in for the game's data.
u32 table_element(u32 r, u32 c) { return 0x1000u + 16u * r + c; }

TEST(SndVoiceIntegration, BankNoteAndNoiseOnTheLibraryKernelAndSpu) {
    Machine m;
    GuestHarness& h = m.h;
    m.run(kStartup, {0});
    EXPECT_EQ(m.run(kTableSetup, {32, kTableAddr}), 32u);
    m.run(sndv::kFnLock, {0});  // no transfer pending, as the voice layer's start-up leaves it

    // A bank of one program with one tone and one sample of 0x1000 bytes.
    h.write_ram(kHdr, std::vector<u8>(0x1000, 0).data(), 0x1000);
    h.write_word(kHdr, 0x56414270u);
    h.write_word(kHdr + 4u, 5);
    put_half(h, kHdr + 0x12u, 1);
    put_byte(h, kHdr + 0x16u, 1);
    put_byte(h, kHdr + 0x18u, 127);
    const u32 prog = kHdr + 0x20u, tone = prog + 16u * 128u, sizes = tone + 512u;
    put_byte(h, prog, 1);
    put_byte(h, prog + 1u, 100);
    put_byte(h, prog + 4u, 64);
    put_half(h, tone + 0x10u, 0x80FFu);
    put_half(h, tone + 0x12u, 0x1FC0u);
    put_half(h, tone + 0x16u, 1);
    put_half(h, sizes, 0);
    put_half(h, sizes + 2u, kBodySize / 8u);
    std::vector<u8> body(kBodySize);
    for (u32 i = 0; i < kBodySize; ++i) body[i] = static_cast<u8>(i * 29u + 3u);
    h.write_ram(kBody, body.data(), kBodySize);

    EXPECT_EQ(m.run(kOpenAt, {kHdr, 0, kSoundRam}), 0u);
    EXPECT_EQ(m.run(kTransfer, {kBody, 0}), 0u);
    EXPECT_EQ(h.read_word(spulibtest::kTransferDone), 0u);
    u32 polls = 0;
    while (m.run(kDone, {0}) == 0 && polls < 200) {
        ++polls;
        psx_cycle_count += 2000;
    }
    EXPECT_GT(polls, 0u);
    EXPECT_LT(polls, 200u);
    EXPECT_EQ(m.run(kDone, {0}), 1u);
    EXPECT_EQ(std::memcmp(spu_get_ram() + kSoundRam, body.data(), kBodySize), 0);

    // A note: selection, the note context as the note-on fills it,
    // allocation, key-on preparation, pitch and volume.
    for (u32 r = 0; r < 12; ++r)
        for (u32 c = 0; c < 16; ++c) put_half(h, sndv::kPitchTable + 2u * (16u * r + c), table_element(r, c));
    put_byte(h, sndv::kVoiceCount, 24);
    EXPECT_EQ(m.run(kSelect, {0, 0}), 0u);
    const u32 velocity = 100, note = 75;
    put_byte(h, sndv::kCtxPriority, 50);
    put_byte(h, sndv::kCtxNote, note);
    put_byte(h, sndv::kCtxVelocity, velocity);
    put_byte(h, sndv::kCtxKeyPan, 64);
    put_byte(h, sndv::kCtxProgramVolume, 100);
    put_byte(h, sndv::kCtxProgramPan, 64);
    put_byte(h, sndv::kCtxToneIndex, 0);
    put_byte(h, sndv::kCtxToneVolume, 127);
    put_byte(h, sndv::kCtxTonePan, 64);
    put_byte(h, sndv::kCtxCentreNote, 60);
    put_byte(h, sndv::kCtxFineTune, 24);
    put_half(h, sndv::kCtxOwner, 33);
    put_half(h, sndv::kCtxToneSample, 1);
    const u32 voice = m.run(kAlloc, {0});
    EXPECT_EQ(voice, 0u);
    put_half(h, sndv::kCtxVoice, voice);
    m.run(kPrepare, {});
    const u32 pitch = m.run(kPitch, {});
    m.run(kNoteVolume, {0, pitch});

    // The formulas: n = 75 + 60 - 60 = 75, q = 6, r = 3, column 24 / 8 = 3,
    // one octave up; base = 100 * 127 * 16383 / 16129, level = base * 100 *
    // 127 / 16129, both sides level squared / 16383.
    const u32 want_pitch = (table_element(3, 3) << 1) & 0xFFFFu;
    const u32 base = velocity * (127u * 16383u) / 16129u;
    const u32 level = base * 100u * 127u / 16129u;
    const u32 side = level * level / 16383u;
    const u32 sh = sndv::kVoiceShadow + 16u * voice;
    EXPECT_EQ(pitch, want_pitch);
    EXPECT_EQ(half(h, sh + 0u), side);
    EXPECT_EQ(half(h, sh + 2u), side);
    EXPECT_EQ(half(h, sh + 4u), want_pitch);
    EXPECT_EQ(half(h, sh + 6u), kSoundRam / 8u);
    EXPECT_EQ(half(h, sh + 8u), 0x80FFu);
    EXPECT_EQ(half(h, sh + 0x0Au), 0x1FC0u);
    EXPECT_EQ(h.read_word(sndv::kUpdateFlags) & 0xFFu, 0x3Fu);
    EXPECT_EQ(half(h, sndv::kKeyOnLo), 1u);

    // The noise voice routine: control bits 8..13 and the noise-mode enable
    // registers; the noise start: the enable registers alone.
    h.write_word(sndv::kSequenceTable + 4u * 33u, kSeqRecord);
    put_half(h, kSeqRecord + 0x74u, 127);
    put_half(h, kSeqRecord + 0x76u, 127);
    put_byte(h, sndv::kCtxNote, 70);
    const u32 control = spu_read(kSpuControl);
    m.run(kNoiseVolume, {5});
    EXPECT_EQ(spu_read(kSpuControl), (control & 0xC0FFu) | 0x0A00u);
    EXPECT_EQ(spu_read(kNoiseLo), 1u << 5);
    EXPECT_EQ(spu_read(kNoiseHi), 0u);
    m.run(kNoiseStart, {20, 0x3FFF, 0x3FFF});
    EXPECT_EQ(spu_read(kSpuControl), (control & 0xC0FFu) | 0x0A00u);
    EXPECT_EQ(spu_read(kNoiseLo), 0u);
    EXPECT_EQ(spu_read(kNoiseHi), 1u << 4);

    // The next open is accepted now that the completion has been seen.
    EXPECT_EQ(m.run(kOpenAt, {kHdr, 1, 0x4000}), 1u);
}

}  // namespace
}  // namespace sndvint
