// The control-change dispatcher through two layouts of the game's table,
// the controller handlers (loops played through the real step), the data
// entry, the attribute decoder with envelope packing, and the volumes.
#include "snd_seq_fixture.h"

namespace sndseqtest {
namespace {

constexpr u32 kRec = 0x800B7270u;
constexpr u32 kLabels[14] = {0x8007DE08, 0x8007DE20, 0x8007DE40, 0x8007DEBC, 0x8007DF38, 0x8007DFBC, 0x8007DFE8,
                             0x8007E008, 0x8007E01C, 0x8007E03C, 0x8007E05C, 0x8007E07C, 0x8007E09C, 0x8007E0B8};
constexpr u32 kDataEntry = 0x8007E91Cu, kToneModeH = 0x8007E374u, kAttrParamH = 0x8007E5A8u;
constexpr u32 kLoopMarkH = 0x8007E6DCu, kNrpnHighH = 0x8007E824u, kNrpnLowH = 0x8007E8A0u, kResetH = 0x8007E4DCu;
constexpr u32 kByte8H = 0x8007E0FCu;
constexpr u32 kDecode = 0x8007EEFCu, kUnpack = 0x8007F688u, kPack = 0x8007F6E4u;
constexpr u32 kCtlMode0 = 0x80082608u, kCtlMode2 = 0x80082618u, kProgramAttr = 0x8008262Cu;
constexpr u32 kToneRead = 0x8008280Cu, kToneWrite = 0x80082C58u, kReverbOn = 0x80082A4Cu;
constexpr u32 kReverbOff = 0x80082A6Cu, kReverbType = 0x80082A8Cu, kReverbDepth = 0x80082B40u;
constexpr u32 kReverbFeedback = 0x80082BD8u, kReverbDelay = 0x80082C18u;
constexpr u32 kMixerGet = 0x8008ACCCu, kMixerSet = 0x8008A938u, kReverbSet = 0x8008A4DCu;

// Layout A: controller i names label i (i < 14); layout B the reverse.
void plant_controller_table(GuestHarness& h, bool reversed) {
    for (u32 i = 0; i < 122; ++i)
        h.write_word(kControllerTable + 4 * i, i < 14 ? kLabels[reversed ? 13 - i : i] : kLabels[13]);
}
u32 ctl_for(u32 label_index, bool reversed) { return reversed ? 13 - label_index : label_index; }

void stub_bank(GuestHarness& h) {
    for (u32 a : {kCtlMode0, kCtlMode2, kProgramAttr, kToneRead, kToneWrite, kReverbOn, kReverbOff, kReverbType,
                  kReverbDepth, kReverbFeedback, kReverbDelay, kMixerGet, kMixerSet, kReverbSet})
        h.stub(a, [](CPUState& c) { c.gpr[V0] = 0; });
}

struct Ctl {
    GuestHarness h;
    bool reversed;
    explicit Ctl(bool rev) : reversed(rev) {
        prepare(h);
        stub_bank(h);
        plant_controller_table(h, rev);
        open_sequence(h, {0x00, 0x00, 0x00, 0x00});
        put8(h, kRec + kChannel, 3);
    }
    // The controller of label i with value v; delta 5 after it.
    RunReport run(u32 label, u32 value, u32 ctl = 0xFFFFFFFF) {
        put_bytes(h, kData + 0x40, {static_cast<u8>(value), 0x05});
        h.write_word(kRec + kReadPtr, kData + 0x40);
        h.write_word(kRec + kTimeToNext, 0xAAAA);
        RunReport r = h.call(kControl, {0x10000, 0x20000, ctl == 0xFFFFFFFF ? 0x300 | ctl_for(label, reversed) : ctl});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
};

TEST(SndSeqControl, LabelsThroughEitherLayout) {
    for (bool rev : {false, true}) {
        {
            Ctl c(rev);
            c.run(0, 200);
            EXPECT_EQ(get16(c.h, kRec + kBankId), 200u);
            EXPECT_EQ(c.h.read_word(kRec + kTimeToNext), 50u);
            EXPECT_EQ(c.h.read_word(kRec + kReadPtr), kData + 0x42);
        }
        struct Vol {
            u32 label, value, velocity, volume;
            u32 stored_volume, stored_pan, passed_volume, passed_pan;
        } vols[] = {{2, 100, 100, 0, 100, 64, 78, 64}, {2, 127, 64, 0, 127, 64, 64, 64},
                    {3, 30, 0, 90, 90, 30, 0, 30},     {3, 200, 127, 90, 90, 200, 90, 200}};
        for (const Vol& k : vols) {
            Ctl c(rev);
            put16(c.h, kRec + kLastVelocity, k.velocity);
            put16(c.h, kRec + kVolume + 6, k.volume);
            put8(c.h, kRec + kProgram + 3, 9);
            RunReport r = c.run(k.label, k.value);
            EXPECT_EQ(get16(c.h, kRec + kVolume + 6), k.stored_volume);
            EXPECT_EQ(get8(c.h, kRec + kPan + 3), k.stored_pan);
            const auto v = calls_to(r, kVoiceVolume);
            ASSERT_EQ(v.size(), 1u);
            EXPECT_THAT(v[0].args, testing::ElementsAre(0u, 2u, 9u, k.passed_volume));
            EXPECT_EQ(v[0].stack_args[0], k.passed_pan);
            EXPECT_EQ(c.h.read_word(kRec + kTimeToNext), 50u);
        }
        for (u32 program_byte : {100u, 0xFFFFFFFFu}) {
            Ctl c(rev);
            c.h.stub(kProgramByte, [program_byte](CPUState& cpu) { cpu.gpr[V0] = program_byte; });
            put16(c.h, kRec + kLastVelocity, 3);
            RunReport r = c.run(4, 127);
            const u32 want = program_byte == 100 ? 100u : 0xFFFFFFFFu;
            EXPECT_EQ(get16(c.h, kRec + kVolume + 6), want & 0xFFFF);
            EXPECT_EQ(calls_to(r, kVoiceVolume)[0].args[3], want);
        }
        for (u32 v : {63u, 64u}) {
            Ctl c(rev);
            EXPECT_THAT(targets(c.run(5, v)), testing::ElementsAre(v < 64 ? kCtlMode0 : kCtlMode2));
        }
        {
            Ctl c(rev);
            RunReport r = c.run(7, 99);
            EXPECT_THAT(calls_to(r, kReverbDepth)[0].args, testing::ElementsAre(99u, 99u, testing::_, testing::_));
        }
        // Handler labels: the handler reads the delta itself.
        const u32 handlers[] = {kDataEntry, kToneModeH, kAttrParamH, kLoopMarkH, kNrpnHighH, kNrpnLowH, kResetH};
        const u32 labels[] = {1, 6, 8, 9, 10, 11, 12};
        for (int i = 0; i < 7; ++i) {
            Ctl c(rev);
            c.h.stub(handlers[i]);
            RunReport r = c.run(labels[i], 77);
            ASSERT_EQ(r.calls.size(), 1u);
            EXPECT_EQ(r.calls[0].target, handlers[i]);
            EXPECT_EQ(r.calls[0].args[0], 0u);
            EXPECT_EQ(r.calls[0].args[1], 0u);
            if (handlers[i] != kResetH) {
                EXPECT_EQ(r.calls[0].args[2], 77u);
            }
            EXPECT_EQ(c.h.read_word(kRec + kTimeToNext), 0xAAAAu);
        }
    }
    for (u32 ctl : {122u, 200u, 0x1FFu}) {
        Ctl c(false);
        RunReport r = c.run(0, 5, ctl);
        EXPECT_TRUE(r.calls.empty());
        EXPECT_EQ(c.h.read_word(kRec + kReadPtr), kData + 0x42);
        EXPECT_EQ(c.h.read_word(kRec + kTimeToNext), 50u);
        EXPECT_EQ(get16(c.h, kRec + kBankId), 2u);
    }
}

// A track with a controller loop around one note; counts the notes played.
u32 notes_of_loop(u32 count, bool use_data_entry, u32 tick_limit = 400) {
    GuestHarness h;
    prepare(h);
    stub_bank(h);
    plant_controller_table(h, false);
    const u8 count_ctl = use_data_entry ? 1 : 8;
    open_sequence(h, {0x00, 0xB0, 9, 20, 0x00, 0xB0, count_ctl, static_cast<u8>(count), 0x00, 0x90, 0x3C, 0x40, 0x01,
                      0xB0, 9, 30, 0x00, 0xFF, 0x2F});
    put16(h, kRec + kPlayCount, 1);
    put8(h, kRec + kNextSeq, 0xFF);
    h.write_word(kRec + kRequest, 1);
    u32 notes = 0;
    for (u32 tick = 0; tick < tick_limit && (h.read_word(kRec + kRequest) & 1); ++tick) {
        RunReport r = h.call(kStep, {0, 0});
        EXPECT_EQ(r.stop, Stop::Returned);
        notes += static_cast<u32>(calls_to(r, kNoteOn).size());
        if (notes > 50) break;
    }
    EXPECT_EQ(get8(h, kRec + kLoopFlag), 1u);
    if (count < 127) {
        EXPECT_EQ(get8(h, kRec + kLoopCount), 0u);
        EXPECT_EQ(get8(h, kRec + kLoopCountSet), 0u);
    }
    return notes;
}

TEST(SndSeqControl, ControllerLoopsPlayTheirCount) {
    for (bool de : {false, true}) {
        EXPECT_EQ(notes_of_loop(0, de), 1u);
        EXPECT_EQ(notes_of_loop(1, de), 1u);
        EXPECT_EQ(notes_of_loop(3, de), 3u);
        EXPECT_GT(notes_of_loop(127, de), 50u);
    }
}

struct Handler {
    GuestHarness h;
    std::vector<std::vector<u8>> written;  // tone records stored, in order
    u32 tones = 2;
    Handler() {
        prepare(h);
        stub_bank(h);
        open_sequence(h, {0x00, 0x05, 0x05});
        put8(h, kRec + kChannel, 4);
        put8(h, kRec + kProgram + 4, 6);
        h.write_word(kRec + kReadPtr, kData + 12);
        h.stub(kProgramAttr, [this](CPUState& c) {
            put8(h, c.gpr[A2], tones);
            c.gpr[V0] = 0;
        });
        h.stub(kToneRead, [this](CPUState& c) {
            for (u32 i = 0; i < 24; ++i) put8(h, c.gpr[A3] + i, 0x10 * c.gpr[A2] + i);
            c.gpr[V0] = 0;
        });
        h.stub(kToneWrite, [this](CPUState& c) {
            std::vector<u8> v(24);
            h.read_ram(c.gpr[A3], v.data(), 24);
            written.push_back(v);
            c.gpr[V0] = 0;
        });
    }
    RunReport call(u32 fn, u32 value) {
        RunReport r = h.call(fn, {0, 0, value});
        expect_returned(r);
        EXPECT_EQ(h.read_word(kRec + kTimeToNext), 50u);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
};

TEST(SndSeqHandlers, ToneAttributeHandlers) {
    struct Case {
        u32 fn, value, offset, expect;  // expect 0x100: byte unchanged
    } cases[] = {{kToneModeH, 63, 1, 2},      {kToneModeH, 64, 1, 0},      {kToneModeH, 127, 1, 0},
                 {kToneModeH, 128, 1, 0x100}, {kToneModeH, 255, 1, 0x100}, {kByte8H, 200, 8, 200},
                 {0x8007E238u, 7, 11, 7}};
    for (const Case& k : cases) {
        Handler t;
        RunReport r = t.call(k.fn, k.value);
        ASSERT_EQ(t.written.size(), 2u);
        for (u32 tone = 0; tone < 2; ++tone)
            for (u32 i = 0; i < 24; ++i) {
                const u32 before = 0x10 * tone + i;
                EXPECT_EQ(t.written[tone][i], i == k.offset && k.expect != 0x100 ? k.expect : before) << i;
            }
        EXPECT_EQ(calls_to(r, kToneRead)[1].args[1], 6u);
    }
    Handler none;
    none.tones = 0;
    EXPECT_THAT(targets(none.call(kToneModeH, 1)), testing::ElementsAre(kProgramAttr));
}

TEST(SndSeqHandlers, ResetNrpnAndMarkCallback) {
    {
        Handler t;
        put8(t.h, kRec + kNrpnHigh, 3);
        put8(t.h, kRec + kNrpnCount, 7);
        put8(t.h, kRec + kChannel, 5);
        put16(t.h, kRec + kVolume + 10, 3);
        EXPECT_THAT(targets(t.call(kResetH, 0)), testing::ElementsAre(kReverbOff, kCtlMode0));
        EXPECT_EQ(get8(t.h, kRec + kProgram + 5), 5u);
        EXPECT_EQ(get16(t.h, kRec + kVolume + 10), 127u);
        EXPECT_EQ(get8(t.h, kRec + kPan + 5), 64u);
        EXPECT_EQ(get8(t.h, kRec + kNrpnHigh), 0u);
        EXPECT_EQ(get8(t.h, kRec + kNrpnCount), 7u);
    }
    {
        Handler t;
        put8(t.h, kRec + kNrpnCount, 255);
        t.call(kNrpnHighH, 0x1AB);
        EXPECT_EQ(get8(t.h, kRec + kNrpnHigh), 0xABu);
        EXPECT_EQ(get8(t.h, kRec + kNrpnCount), 0u);
        t.h.write_word(kRec + kReadPtr, kData + 12);
        t.call(kNrpnLowH, 4);
        EXPECT_EQ(get8(t.h, kRec + kNrpnLow), 4u);
        EXPECT_EQ(get8(t.h, kRec + kNrpnCount), 1u);
    }
    {  // Mark 40, then a parameter value: stored, counted, and handed to the slot's routine.
        Handler t;
        t.h.write_word(kCallbackTable + 0, 0x80040000u);
        t.h.stub(0x80040000u, [&t](CPUState&) { EXPECT_EQ(t.h.read_word(kRec + kTimeToNext), 0u); });
        t.call(kLoopMarkH, 40);
        t.h.write_word(kRec + kReadPtr, kData + 12);
        t.h.write_word(kRec + kTimeToNext, 0);
        RunReport r = t.call(kAttrParamH, 9);
        const auto cb = calls_to(r, 0x80040000u);
        ASSERT_EQ(cb.size(), 1u);
        EXPECT_THAT(cb[0].args, testing::ElementsAre(0u, 0u, 9u, testing::_));
        EXPECT_EQ(cb[0].ra, 0x8007E6A8u);
        EXPECT_EQ(get8(t.h, kRec + kAttrParam), 9u);
        EXPECT_EQ(get8(t.h, kRec + kAttrCount), 2u);
    }
    {  // Mark 20 with the count stored: nothing but the delta.
        Handler t;
        put8(t.h, kRec + kLoopMark, 20);
        put8(t.h, kRec + kLoopCountSet, 1);
        put8(t.h, kRec + kLoopFlag, 1);
        t.call(kAttrParamH, 9);
        EXPECT_EQ(get8(t.h, kRec + kAttrParam), 0u);
        EXPECT_EQ(get8(t.h, kRec + kAttrCount), 0u);
    }
}

TEST(SndSeqDataEntry, ParameterNumberAndAttributeValue) {
    {  // (0, 0): both bend ranges of every tone.
        Handler t;
        put8(t.h, kRec + kLoopMark, 20);
        put8(t.h, kRec + kLoopCountSet, 1);
        put8(t.h, kRec + kNrpnCount, 2);
        t.call(kDataEntry, 200);
        ASSERT_EQ(t.written.size(), 2u);
        for (const auto& w : t.written) {
            EXPECT_EQ(w[0x0C], 72u);
            EXPECT_EQ(w[0x0D], 72u);
            EXPECT_EQ(w[0x0B], 0x0Bu + (&w == &t.written[1] ? 0x10u : 0u));
        }
        EXPECT_EQ(get8(t.h, kRec + kNrpnCount), 0u);
    }
    for (u32 high : {1u, 2u, 3u}) {  // (1, 0), (2, 0): stored back as read; others nothing
        Handler t;
        put8(t.h, kRec + kLoopMark, 30);
        put8(t.h, kRec + kNrpnCount, 2);
        put8(t.h, kRec + kNrpnHigh, high);
        t.call(kDataEntry, 5);
        EXPECT_EQ(t.written.size(), high < 3 ? 2u : 0u);
        if (high < 3) {
            EXPECT_EQ(t.written[1][0x0C], 0x1Cu);
        }
        EXPECT_EQ(get8(t.h, kRec + kNrpnCount), 0u);
    }
    {  // Attribute value: the decoder with the loop mark as tone index.
        Handler t;
        t.h.stub(kDecode);
        put8(t.h, kRec + kLoopMark, 20);
        put8(t.h, kRec + kLoopCountSet, 1);
        put8(t.h, kRec + kNrpnCount, 1);
        put8(t.h, kRec + kAttrCount, 2);
        put8(t.h, kRec + kAttrParam, 13);
        const u32 frame = GuestHarness::kStackTop - 0x108;
        for (u32 i = 0; i < 52; i += 4) t.h.write_word(frame + 0x58 + i, 0x01010101u * (i + 1));
        RunReport r = t.call(kDataEntry, 0x85);
        const auto d = calls_to(r, kDecode);
        ASSERT_EQ(d.size(), 1u);
        EXPECT_THAT(d[0].args, testing::ElementsAre(2u, 6u, 20u, 0x01010101u));
        EXPECT_EQ(d[0].stack_args[0], 0x05050505u);
        EXPECT_EQ(t.h.read_word(frame + 0x3C) & 0xFFFF, 0x3131u);
        EXPECT_EQ(t.h.read_word(frame + 0x40), 13u);
        EXPECT_EQ(t.h.read_word(frame + 0x44), 0x85u);
        EXPECT_EQ(get8(t.h, kRec + kAttrCount), 0u);
        EXPECT_EQ(get8(t.h, kRec + kNrpnCount), 1u);
    }
    {  // Right after open every value is an attribute parameter; a loop start takes a count.
        Handler t;
        put8(t.h, kRec + kNrpnCount, 2);
        t.call(kDataEntry, 11);
        EXPECT_EQ(get8(t.h, kRec + kAttrParam), 11u);
        EXPECT_EQ(get8(t.h, kRec + kAttrCount), 1u);
        put8(t.h, kRec + kLoopFlag, 1);
        t.h.write_word(kRec + kReadPtr, kData + 12);
        t.call(kDataEntry, 0);
        EXPECT_EQ(get8(t.h, kRec + kLoopCount), 0u);
        EXPECT_EQ(get8(t.h, kRec + kLoopCountSet), 1u);
        EXPECT_TRUE(t.written.empty());
    }
    {  // Bank not loaded: the tone count is the frame's unwritten byte.
        Handler t;
        t.h.stub(kProgramAttr, [](CPUState& c) { c.gpr[V0] = 0xFFFFFFFFu; });
        t.h.stub(kToneRead, [](CPUState& c) { c.gpr[V0] = 0xFFFFFFFFu; });
        t.h.stub(kToneWrite, [](CPUState& c) { c.gpr[V0] = 0xFFFFFFFFu; });
        put8(t.h, GuestHarness::kStackTop - 0x108 + 0x48, 3);
        put8(t.h, kRec + kLoopMark, 20);
        put8(t.h, kRec + kLoopCountSet, 1);
        put8(t.h, kRec + kNrpnCount, 2);
        RunReport r = t.call(kDataEntry, 1);
        EXPECT_EQ(calls_to(r, kToneRead).size(), 3u);
    }
}

// ---------------------------------------------------------------------------

constexpr u32 kOuter[5] = {0x8007EF94, 0x8007EF9C, 0x8007F00C, 0x8007F014, 0x8007F040};
constexpr u32 kEnvelope[11] = {0x8007F084, 0x8007F090, 0x8007F0A0, 0x8007F0A8, 0x8007F0B0, 0x8007F0BC,
                               0x8007F0CC, 0x8007F0D8, 0x8007F0E8, 0x8007F11C, 0x8007F124};
constexpr u32 kReverbCases[4] = {0x8007F164, 0x8007F174, 0x8007F188, 0x8007F198};

u32 shuffled(u32 p) { return p < 4 ? 3 - p : (p >= 15 && p < 19) ? 33 - p : p; }

struct Decoder {
    GuestHarness h;
    std::vector<std::vector<u8>> written;
    u16 w1, w2;
    Decoder(u16 low, u16 high, bool reversed = false) : w1(low), w2(high) {
        prepare(h);
        stub_bank(h);
        // Layout A: params 0..3 bytes, 4..14 envelope, 15..18 reverb, 19..22
        // epilogue; layout B reverses the byte and the reverb cases.
        for (u32 p = 0; p < 23; ++p) {
            const u32 q = reversed ? shuffled(p) : p;
            u32 e = q < 4 ? kOuter[q] : q < 15 ? kOuter[4] : q < 19 ? kReverbCases[q - 15] : 0x8007F1A0u;
            h.write_word(0x80011B7Cu + 4 * p, e);
        }
        for (u32 i = 0; i < 11; ++i) h.write_word(0x80011BDCu + 4 * (reversed ? 10 - i : i), kEnvelope[i]);
        h.stub(kToneRead, [this](CPUState& c) {
            for (u32 i = 0; i < 14; ++i) put8(h, c.gpr[A3] + i, 0x40 + i);
            put16(h, c.gpr[A3] + 0x10, w1);
            put16(h, c.gpr[A3] + 0x12, w2);
        });
        h.stub(kToneWrite, [this](CPUState& c) {
            std::vector<u8> v(24);
            h.read_ram(c.gpr[A3], v.data(), 24);
            written.push_back(v);
        });
    }
    RunReport call(u32 param, u32 value) {
        const u32 sp = GuestHarness::kStackTop;
        h.write_word(sp + 0x40, param);
        h.write_word(sp + 0x44, value);
        RunReport r = h.call(kDecode, {0x10003, 5, 0x20001, 0x99999999u});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[SP], sp);
        return r;
    }
    u32 low() const { return written.at(0)[0x10] | (written.at(0)[0x11] << 8); }
    u32 high() const { return written.at(0)[0x12] | (written.at(0)[0x13] << 8); }
};

TEST(SndSeqDecoder, CasesThroughEitherLayout) {
    for (bool rev : {false, true}) {
        auto p = [rev](u32 param) { return rev ? shuffled(param) : param; };
        auto ep = [rev](u32 index) { return 4 + (rev ? 10 - index : index); };
        {
            Decoder d(0, 0, rev);
            RunReport r = d.call(p(2), 0x33);
            ASSERT_EQ(d.written.size(), 1u);
            EXPECT_EQ(d.written[0][6], 0x33u);
            EXPECT_EQ(calls_to(r, kToneRead)[0].args[0], 3u);
            EXPECT_EQ(calls_to(r, kToneRead)[0].args[2], 1u);
        }
        for (u32 mode : {0u, 4u, 2u}) {
            Decoder d(0, 0, rev);
            RunReport r = d.call(p(1), mode);
            EXPECT_EQ(d.written.at(0)[1], mode);
            std::vector<u32> want = {kToneRead, kToneWrite};
            if (mode == 0) want.push_back(kReverbOff);
            if (mode == 4) want.push_back(kReverbOn);
            EXPECT_EQ(targets(r), want);
        }
        {  // Attack mode 1 with 0x85: bit 15 and rate 5; bit 5 of the high word dropped.
            Decoder d(0x000F, 0x0020, rev);
            d.call(ep(1), 0x85);
            EXPECT_EQ(d.low(), 0x850Fu);
            EXPECT_EQ(d.high(), 0u);
        }
        {  // Decay 16 wraps to 0; release mode 1 with 3: rate 3, bit 5 still 0.
            {
                Decoder d(0x00F0, 0, rev);
                d.call(ep(2), 16);
                EXPECT_EQ(d.low(), 0u);
            }
            Decoder e(0, 0, rev);
            e.call(ep(7), 3);
            EXPECT_EQ(e.high(), 3u);
        }
        for (auto [v, start, want] : {std::tuple{0u, 0x4000u, 0x4000u}, {63u, 0x4000u, 0u}, {64u, 0u, 0x4000u},
                                      {127u, 0u, 0x4000u}, {128u, 0u, 0u}}) {
            Decoder d(0, static_cast<u16>(start), rev);
            d.call(ep(8), v);
            EXPECT_EQ(d.high(), want) << v;
        }
        {
            Decoder d(0, 0, rev);
            d.call(ep(9), 0xEE);
            EXPECT_EQ(d.written.at(0)[9], 0xEEu);
        }
        {  // Reverb depth: no store.
            Decoder d(0, 0, rev);
            RunReport r = d.call(p(16), 127);
            EXPECT_TRUE(d.written.empty());
            EXPECT_THAT(calls_to(r, kReverbDepth)[0].args, testing::ElementsAre(127u, 127u, testing::_, testing::_));
        }
    }
    for (u32 param : {23u, 255u, 0xFFFFu, 19u}) {
        Decoder d(0, 0);
        RunReport r = d.call(param, 1);
        EXPECT_THAT(targets(r), testing::ElementsAre(kToneRead)) << param;
    }
}

TEST(SndSeqDecoder, UnpackAndPack) {
    GuestHarness h;
    prepare(h);
    constexpr u32 kFields = 0x80130000u;
    expect_returned(h.call(kUnpack, {0xFFFF, 0xFFFF, kFields}));
    std::vector<u32> f;
    for (u32 i = 0; i < 9; ++i) f.push_back(get16(h, kFields + 2 * i));
    EXPECT_THAT(f, testing::ElementsAre(0x7Fu, 0xFu, 0xFu, 0x7Fu, 0x1Fu, 0x8000u, 0x8000u, 0x20u, 0x4000u));
    expect_returned(h.call(kPack, {kFields, kFields + 0x40, kFields + 0x42}));
    EXPECT_EQ(get16(h, kFields + 0x40), 0xFFFFu);
    EXPECT_EQ(get16(h, kFields + 0x42), 0xDFDFu);
}

// ---------------------------------------------------------------------------

struct Mixer {
    GuestHarness h;
    std::vector<u8> record;
    Mixer() {
        prepare(h);
        stub_bank(h);
        for (u32 a : {kMixerSet, kReverbSet})
            h.stub(a, [this](CPUState& c) {
                record.resize(40);
                h.read_ram(c.gpr[A0], record.data(), 40);
            });
    }
    u32 word(u32 off) const { return record[off] | record[off + 1] << 8 | record[off + 2] << 16 | record[off + 3] << 24; }
    u32 half(u32 off) const { return record[off] | record[off + 1] << 8; }
};

TEST(SndSeqVolumes, MasterDepthAndInputs) {
    {
        Mixer m;
        expect_returned(m.h.call(0x8007D04Cu, {127, 0x10040}));
        EXPECT_EQ(m.word(0), 3u);
        EXPECT_EQ(m.half(4), 0x3FFFu);
        EXPECT_EQ(m.half(6), 8256u);
        m.h.stub(kMixerGet, [&m](CPUState& c) {
            put16(m.h, c.gpr[A0] + 4, 0x3FFF);
            put16(m.h, c.gpr[A0] + 6, static_cast<u32>(-8256));
        });
        expect_returned(m.h.call(0x8007CFCCu, {0x80130000u}));
        EXPECT_EQ(get16(m.h, 0x80130000u), 127u);
        EXPECT_EQ(gets16(m.h, 0x80130002u), -64);
    }
    for (auto [l, r, wl, wr] : {std::tuple{127u, 64u, 32767u, 16512u}, {0xFFFFu, 1u, 0xFEFEu, 258u}}) {
        Mixer m;
        RunReport rep = m.h.call(0x8007D09Cu, {l, r});
        expect_returned(rep);
        EXPECT_EQ(m.word(0), 6u);
        EXPECT_EQ(m.half(8), wl);
        EXPECT_EQ(m.half(10), wr);
    }
    {
        Mixer m;
        expect_returned(m.h.call(0x8007D1B8u, {0x100, 200, 127}));
        EXPECT_EQ(m.word(0), 0xC0u);
        EXPECT_EQ(m.half(0x10), 32767u);
        EXPECT_EQ(m.half(0x12), 32767u);
        expect_returned(m.h.call(0x8007D1B8u, {1, 0xFFFB, 126}));
        EXPECT_EQ(m.word(0), 0xC00u);
        EXPECT_EQ(m.half(0x1C), static_cast<u32>(-1290) & 0xFFFF);
        EXPECT_EQ(m.half(0x1E), 32508u);
    }
    for (auto [in, sw, st, mask, off, val] : {std::tuple{0u, 1u, 0x100u, 0x100u, 0x14u, 0u}, {1u, 0u, 1u, 0x2000u, 0x24u, 1u},
                                              {0u, 0u, 7u, 0x200u, 0x18u, 7u}, {1u, 1u, 0u, 0x1000u, 0x20u, 0u}}) {
        Mixer m;
        expect_returned(m.h.call(0x8007D124u, {in, sw, st}));
        EXPECT_EQ(m.word(0), mask);
        EXPECT_EQ(m.word(off), val);
    }
    {  // Another input: the frame's mask word as it was.
        Mixer m;
        m.h.write_word(GuestHarness::kStackTop - 64 + 0x10, 0x5A5A);
        expect_returned(m.h.call(0x8007D124u, {2, 0, 1}));
        EXPECT_EQ(m.word(0), 0x5A5Au);
    }
}

}  // namespace
}  // namespace sndseqtest
