// Sequence open and header parse, the work-area assignment and sound
// start-up, through the dispatcher with the other libraries stubbed.
#include "snd_seq_fixture.h"

namespace sndseqtest {
namespace {

// A sub-sequence header: form 1 (file header, first byte id), form 2 (no
// file header) or form 3 (a later sub-sequence), then the given body.
std::vector<u8> header(int form, u8 id, u32 res, u32 tempo, const std::vector<u8>& body, u8 version = 0) {
    std::vector<u8> v;
    if (form == 1) v = {id, 0x11, 0x22, 0x33, 0x44, version, 0x55, 0x66};
    if (form == 3) v = {id, 0x77};
    v.push_back(static_cast<u8>(res >> 8));
    v.push_back(static_cast<u8>(res));
    v.push_back(static_cast<u8>(tempo >> 16));
    v.push_back(static_cast<u8>(tempo >> 8));
    v.push_back(static_cast<u8>(tempo));
    v.push_back(0xAA);
    v.push_back(0xBB);
    const u32 len = static_cast<u32>(body.size());
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<u8>(len >> s));
    v.insert(v.end(), body.begin(), body.end());
    return v;
}

struct Opened {
    GuestHarness h;
    Opened() {
        prepare(h);
        // Records filled with a pattern: the parse must leave what it does not own.
        std::vector<u8> fill(3 * kRecordSize, 0xEE);
        h.write_ram(kArea, fill.data(), static_cast<u32>(fill.size()));
    }
    RunReport open(const std::vector<u8>& data, u32 bank, u32 subs) {
        h.write_ram(kData, data.data(), static_cast<u32>(data.size()));
        RunReport r = h.call(kOpen, {kData, bank, subs});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
};

TEST(SndSeqOpen, HeaderFormsTempoAndTickQuantities) {
    struct Case {
        int form;
        u8 id;
        u32 res, tempo, rate;
        u32 bpm, countdown, units, hdr;
    } cases[] = {
        {1, 0x53, 480, 500000, 60, 120, 0xFFFF, 160, 19},  {1, 0x70, 480, 500000, 60, 120, 0xFFFF, 160, 19},
        {2, 0x50, 480, 700000, 60, 86, 0xFFFF, 115, 11},   {2, 0x10, 96, 600001, 60, 100, 0xFFFF, 27, 11},
        {2, 0x10, 480, 0, 60, 0, 0xFFFF, 0xFFFF, 11},      {2, 0x00, 1, 1000000, 60, 60, 600, 600, 11},
        {2, 0x00, 9, 1000000, 60, 60, 0xFFFF, 1, 11},      {2, 0x00, 480, 500000, 50, 120, 0xFFFF, 192, 11},
    };
    for (const Case& k : cases) {
        Opened o;
        o.h.write_word(kTicksPerSecond, k.rate);
        const std::vector<u8> body = {0x83, 0x60, 0x90, 0x3C, 0x40};
        std::vector<u8> data = header(k.form, k.id, k.res, k.tempo, body);
        RunReport r = o.open(data, 0x10005, 1);
        EXPECT_EQ(o.h.cpu().gpr[V0], 0u);
        const u32 rec = record(0, 0);
        const u32 events = kData + k.hdr + 2;
        EXPECT_EQ(gets16(o.h, rec + kResolution), static_cast<i32>(k.res)) << k.tempo;
        EXPECT_EQ(o.h.read_word(rec + kInitialTempo), k.bpm) << k.tempo;
        EXPECT_EQ(o.h.read_word(rec + kTempo), k.bpm);
        EXPECT_EQ(get16(o.h, rec + kTickCountdown), k.countdown) << k.tempo << " " << k.res;
        EXPECT_EQ(get16(o.h, rec + kUnitsPerTick), k.units) << k.tempo << " " << k.res;
        EXPECT_EQ(get16(o.h, rec + kInitialUnits), k.units);
        for (u32 f : {kReadPtr, kStartPtr, kLoopPtr}) EXPECT_EQ(o.h.read_word(rec + f), events);
        for (u32 f : {kInitialTime, kPosition, kTimeToNext}) EXPECT_EQ(o.h.read_word(rec + f), 4800u);
        EXPECT_EQ(get16(o.h, rec + kBankId), 5u);
        EXPECT_EQ(get16(o.h, rec + kLastVelocity), 127u);
        for (u32 c = 0; c < 16; ++c) {
            EXPECT_EQ(get8(o.h, rec + kPan + c), 64u);
            EXPECT_EQ(get8(o.h, rec + kProgram + c), c);
            EXPECT_EQ(get16(o.h, rec + kVolume + 2 * c), 127u);
        }
        for (u32 f = kLoopCountSet; f <= kLoopMark; ++f) EXPECT_EQ(get8(o.h, rec + f), 0u);
        for (u32 f = kLoopFlag; f <= kPlayState; ++f) EXPECT_EQ(get8(o.h, rec + f), 0u);
        // What the open does not own keeps its bytes.
        for (u32 f : {kNextSub, kNextSeq}) EXPECT_EQ(get8(o.h, rec + f), 0xEEu);
        for (u32 f : {kPlayCount, kVolumeLeft, kVolumeRight, kSlideAmount}) EXPECT_EQ(get16(o.h, rec + f), 0xEEEEu);
        EXPECT_EQ(o.h.read_word(rec + kRequest), 0xEEEEEEEEu);
        EXPECT_EQ(o.h.read_word(kOpenMask), 1u);
        EXPECT_TRUE(calls_to(r, kPrint).empty());
    }
}

TEST(SndSeqOpen, LaterPartsUseTheirOwnFormAndFollowEachOther) {
    Opened o;
    o.h.write_word(kOpenMask, 0x0000000B);
    std::vector<u8> data = header(2, 0x01, 96, 500000, {0x00, 0xFF, 0x2F});
    const u32 second = static_cast<u32>(data.size());
    std::vector<u8> b = header(3, 0x53, 48, 500000, {0x81, 0x00, 0xFF, 0x2F});
    data.insert(data.end(), b.begin(), b.end());
    const u32 third = static_cast<u32>(data.size());
    std::vector<u8> c = header(3, 0x70, 24, 1000000, {0x01, 0xFF, 0x2F});
    data.insert(data.end(), c.begin(), c.end());
    o.h.write_word(kRecordTable + 8, kArea);  // slot 2 uses the same area
    o.open(data, 7, 3);
    EXPECT_EQ(o.h.cpu().gpr[V0], 2u);
    EXPECT_EQ(o.h.read_word(kOpenMask), 0x0000000Fu);
    EXPECT_EQ(o.h.read_word(record(0, 0) + kStartPtr), kData + 11 + 1);
    EXPECT_EQ(o.h.read_word(record(0, 0) + kTimeToNext), 0u);
    EXPECT_EQ(o.h.read_word(record(0, 1) + kStartPtr), kData + second + 13 + 2);
    EXPECT_EQ(gets16(o.h, record(0, 1) + kResolution), 48);
    EXPECT_EQ(o.h.read_word(record(0, 1) + kTimeToNext), 1280u);
    EXPECT_EQ(o.h.read_word(record(0, 2) + kStartPtr), kData + third + 13 + 1);
    EXPECT_EQ(gets16(o.h, record(0, 2) + kResolution), 24);
    EXPECT_EQ(o.h.read_word(record(0, 2) + kTempo), 60u);
}

TEST(SndSeqOpen, FailuresKeepTheGuestsBehaviour) {
    {  // Byte 5 not 0: diagnostic, -1, the slot's bit stays set.
        Opened o;
        std::vector<u8> data = header(1, 0x70, 480, 500000, {0x00}, 1);
        RunReport r = o.open(data, 3, 1);
        EXPECT_EQ(o.h.cpu().gpr[V0], 0xFFFFFFFFu);
        const auto p = calls_to(r, kPrint);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].args[0], 0x80011958u);
        EXPECT_EQ(p[0].args[1], 0x03930000u);
        EXPECT_EQ(p[0].args[2], 3u);
        EXPECT_EQ(p[0].args[3], kData);
        EXPECT_EQ(o.h.read_word(kOpenMask), 1u);
        EXPECT_EQ(o.h.read_word(record(0, 0) + kReadPtr), kData + 6);
        EXPECT_EQ(get16(o.h, record(0, 0) + kTickCountdown), 1u);
    }
    {  // Every slot open: diagnostic, -1, nothing written.
        Opened o;
        o.h.write_word(kOpenMask, 0xFFFFFFFF);
        RunReport r = o.open(header(2, 0, 480, 500000, {0x00}), 3, 1);
        EXPECT_EQ(o.h.cpu().gpr[V0], 0xFFFFFFFFu);
        const auto p = calls_to(r, kPrint);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].args[0], 0x80011970u);
        EXPECT_EQ(p[0].args[1], 0xFFFFFFFFu);
        for (const auto& d : r.ram_diff) EXPECT_GE(d.addr, GuestHarness::kStackTop - 0x100) << std::hex << d.addr;
    }
    {  // A count of 0 takes the slot and writes no record.
        Opened o;
        o.open(header(2, 0, 480, 500000, {0x00}), 3, 0x10000);
        EXPECT_EQ(o.h.cpu().gpr[V0], 0u);
        EXPECT_EQ(o.h.read_word(kOpenMask), 1u);
        EXPECT_EQ(o.h.read_word(record(0, 0) + kReadPtr), 0xEEEEEEEEu);
    }
}

TEST(SndSeqOpen, DeltaTimes) {
    struct Case {
        std::vector<u8> bytes;
        u32 value, consumed;
    } cases[] = {{{0x00, 0x05}, 0, 1}, {{0x7F}, 1270, 1}, {{0x81, 0x00}, 1280, 2},
                 {{0x83, 0x60}, 4800, 2}, {{0x80, 0x00}, 0, 2}, {{0x81, 0x80, 0x80, 0x80, 0x00}, 0xA0000000u, 5}};
    for (const Case& k : cases) {
        GuestHarness h;
        prepare(h);
        const u32 rec = record(0, 1);
        h.write_ram(kData, k.bytes.data(), static_cast<u32>(k.bytes.size()));
        h.write_word(rec + kReadPtr, kData);
        h.write_word(rec + kPosition, 7);
        RunReport r = h.call(kDelta, {0x10000, 0xFFFF0001u});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], k.value);
        EXPECT_EQ(h.read_word(rec + kReadPtr), kData + k.consumed);
        EXPECT_EQ(h.read_word(rec + kPosition), 7 + k.value);
    }
}

TEST(SndSeqStartUp, StartUpAndWorkArea) {
    GuestHarness h;
    prepare(h);
    for (u32 k = 0; k < 8; ++k) put16(h, kVoiceTemplate + 2 * k, 0x100 + k);
    for (u32 i = 0; i < 16; ++i) put16(h, kCommonTemplate + 2 * i, 0x200 + i);
    for (u32 i = 0; i < 512; ++i) h.write_word(kCallbackTable + 4 * i, 0x12345678);
    h.write_word(kBusyFlag, 1);
    h.write_word(kOpenMask, 5);
    h.stub(kGetVideoMode, [](CPUState& c) { c.gpr[V0] = 1; });
    for (u32 mode : {0u, 7u}) {
        RunReport r = h.call(kStartUpBody, {mode});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 1u);
        EXPECT_THAT(targets(r), testing::ElementsAre(kIrqSystemStart, mode ? kSpuStart1 : kSpuStart0, kVoiceStart,
                                                     kGetVideoMode));
        EXPECT_EQ(calls_to(r, kVoiceStart)[0].args[0], 24u);
    }
    u32 voice_writes = 0;
    for (const auto& m : h.call(kStartUp).mmio) {
        if (!m.write) continue;
        if (m.phys < 0x1F801D80u) {
            EXPECT_EQ(m.value, 0x100 + ((m.phys - 0x1F801C00u) & 15u) / 2) << std::hex << m.phys;
            EXPECT_EQ(m.phys, 0x1F801C00u + 2 * voice_writes);
            ++voice_writes;
        } else {
            EXPECT_EQ(m.value, 0x200 + (m.phys - 0x1F801D80u) / 2) << std::hex << m.phys;
        }
    }
    EXPECT_EQ(voice_writes, 192u);
    for (u32 i = 0; i < 512; ++i) ASSERT_EQ(h.read_word(kCallbackTable + 4 * i), 0u);
    EXPECT_EQ(h.read_word(kTicksPerSecond), 60u);
    EXPECT_EQ(h.read_word(kOpenMask), 0u);
    EXPECT_EQ(h.read_word(kTickIrq), 0xFFFFFFFFu);
    EXPECT_EQ(h.read_word(kVideoMode), 1u);
    EXPECT_EQ(h.read_word(kBusyFlag), 0u);

    // Assignment: one slot of three records; the table's other entries stay.
    h.write_word(kRecordTable + 4, 0xABCD0000u);
    RunReport r = h.call(kAssign, {kArea, 0x00010001, 3});
    expect_returned(r);
    EXPECT_EQ(h.read_word(kRecordTable), kArea);
    EXPECT_EQ(h.read_word(kRecordTable + 4), 0xABCD0000u);
    EXPECT_EQ(get16(h, kSeqCount), 1u);
    for (u32 j = 0; j < 3; ++j) {
        const u32 rec = kArea + kRecordSize * j;
        EXPECT_EQ(get8(h, rec + kNextSeq), 0xFFu);
        for (u32 f : {kVolumeLeft, kVolumeRight, kAuxLeft, kAuxRight}) EXPECT_EQ(get16(h, rec + f), 127u);
    }
    EXPECT_EQ(record(0, 2), 0x800B73C8u);
    // n > 0, m <= 0: every entry the area, no record reset.
    h.write_word(kArea + kRequest, 9);
    expect_returned(h.call(kAssign, {kArea, 2, 0xFFFF}));
    EXPECT_EQ(h.read_word(kRecordTable + 4), kArea);
    EXPECT_EQ(h.read_word(kArea + kRequest), 9u);
}

}  // namespace
}  // namespace sndseqtest
