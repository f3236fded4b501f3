// The voice allocator and the key-on preparation through the dispatcher:
// idle voices first, then priority, envelope level and key-on age; the
// refusals (the voice count, and 99 when equal-priority voices were seen
// but none recorded); the noise voice taken over; the sample start address
// and envelope words written into the register shadow.
#include <gmock/gmock.h>

#include "snd_voice_fixture.h"

namespace sndvtest {
namespace {

constexpr u32 kAlloc = 0x80082E24u, kPrepare = 0x80083580u;
constexpr u32 kVoices = 8;

struct Voice {
    u32 state, level, priority, age;
};

struct Alloc : Unit {
    Alloc() { h.stub(kFnNoiseMode); }
    void voices(const std::vector<Voice>& vs, u32 count = kVoices) {
        put_byte(h, kVoiceCount, count);
        for (u32 i = 0; i < vs.size(); ++i) {
            put_byte(h, record(i) + 0x17u, vs[i].state);
            put_half(h, record(i) + 0x06u, vs[i].level);
            put_half(h, record(i) + 0x14u, vs[i].priority);
            put_half(h, record(i) + 0x02u, vs[i].age);
        }
    }
    u32 allocate(u32 note_priority, RunReport* r = nullptr) {
        put_byte(h, kCtxPriority, note_priority);
        return call(kAlloc, {0xFF}, r);
    }
};

// Busy voices of priority p, level 0x100, age 1 each.
std::vector<Voice> busy(u32 p) { return std::vector<Voice>(kVoices, Voice{1, 0x100, p, 1}); }

TEST(SndVoiceAlloc, PicksByIdlePriorityLevelAndAge) {
    struct Case {
        const char* what;
        std::vector<Voice> voices;
        u32 note_priority, chosen;
    };
    std::vector<Case> cases;
    cases.push_back({"all idle", std::vector<Voice>(kVoices, Voice{0, 0, 0, 5}), 10, 0});
    {
        auto v = busy(10);
        v[2] = {0, 0, 90, 0};
        v[0].priority = 1;
        cases.push_back({"an idle voice beats a lower priority", v, 30, 2});
    }
    {
        auto v = busy(50);
        v[3].priority = 20;
        v[7].priority = 10;
        cases.push_back({"the lowest priority", v, 30, 7});
    }
    {
        auto v = busy(20);
        v[2].level = 0x100;
        v[5].level = 0x80;
        for (u32 i : {0u, 1u, 3u, 4u, 6u, 7u}) v[i].priority = 40;
        cases.push_back({"the lower level", v, 30, 5});
        v[5].level = 0x100;
        v[5].age = 3;
        cases.push_back({"the greater age", v, 30, 5});
        v[5].age = 1;
        cases.push_back({"the lower number", v, 30, 2});
    }
    {
        // Recorded by its lower level with the age read unsigned; later
        // ages compare signed, so 0x9000 counts as younger.
        auto v = busy(20);
        v[1] = {1, 0x80, 20, 0x8000};
        v[4] = {1, 0x80, 20, 0x9000};
        cases.push_back({"an age of 0x8000 cannot be beaten", v, 20, 1});
    }
    {
        auto v = busy(40);
        v[6] = {0, 0x10, 35, 0};
        cases.push_back({"a released voice still sounding competes", v, 40, 6});
    }
    for (const Case& k : cases) {
        Alloc a;
        a.voices(k.voices);
        EXPECT_EQ(a.allocate(k.note_priority), k.chosen) << k.what;
        for (u32 i = 0; i < kVoices; ++i) {
            const u32 age = i == k.chosen ? 0u : (k.voices[i].age + 1u) & 0xFFFFu;
            EXPECT_EQ(half(a.h, record(i) + 0x02u), age) << k.what << " voice " << i;
        }
        EXPECT_EQ(half(a.h, record(k.chosen) + 0x14u), k.note_priority) << k.what;
        EXPECT_EQ(a.h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
}

TEST(SndVoiceAlloc, RefusalsChangeNothing) {
    struct Case {
        const char* what;
        std::vector<Voice> voices;
        u32 count, note_priority, result;
    } cases[] = {
        {"every voice of a higher priority", busy(40), kVoices, 30, kVoices},
        {"no voices", {}, 0, 30, 0},
        // Equal priority seen, none recorded: level 0xFFFF and age 0.
        {"the 99 corner", std::vector<Voice>(kVoices, Voice{1, 0xFFFF, 30, 0}), kVoices, 30, 99},
    };
    for (const Case& k : cases) {
        Alloc a;
        a.voices(k.voices, k.count);
        RunReport r;
        EXPECT_EQ(a.allocate(k.note_priority, &r), k.result) << k.what;
        for (const harness::ByteDiff& d : r.ram_diff)
            EXPECT_TRUE(d.addr >= GuestHarness::kStackTop - 64u && d.addr < GuestHarness::kStackTop)
                << k.what << std::hex << " wrote 0x" << d.addr;
    }
}

TEST(SndVoiceAlloc, TakingTheNoiseVoiceSwitchesNoiseModeOff) {
    Alloc a;
    auto v = busy(40);
    v[4] = {2, 0x100, 10, 1};
    a.voices(v);
    RunReport r;
    EXPECT_EQ(a.allocate(30, &r), 4u);
    ASSERT_EQ(calls_to(r, kFnNoiseMode).size(), 1u);
    EXPECT_EQ(r.calls[0].args[0], 0u);
    EXPECT_EQ(r.calls[0].args[1], 0x00FFFFFFu);
    EXPECT_EQ(byte(a.h, record(4) + 0x17u), 2u);
    a.voices(std::vector<Voice>(kVoices, Voice{0, 0, 0, 0}));
    a.allocate(30, &r);
    EXPECT_TRUE(r.calls.empty());
}

TEST(SndVoiceAlloc, KeyOnPreparationFillsTheShadow) {
    constexpr u32 kPrograms = 0x80100000u, kTones = 0x80101000u;
    struct Case {
        u32 sample, address_field;  // program record and halfword read
    } cases[] = {{1, 0x0C}, {2, 0x0E}, {3, 0x1C}, {4, 0x1E}, {0, 0x0E}};
    for (const Case& k : cases) {
        Unit u;
        GuestHarness& h = u.h;
        for (u32 i = 0; i < 0x40; i += 2) put_half(h, kPrograms + i, 0x4000u + i);
        h.write_word(kCurProgramTable, kPrograms);
        h.write_word(kCurToneTable, kTones);
        const u32 voice = 5, block = 2, index = 3;
        const u32 tone = kTones + 32u * (16u * block + index);
        put_half(h, tone + 0x10u, 0x80FFu);
        put_half(h, tone + 0x12u, 0xFFFFu);
        put_half(h, kEnvelopeAdjust, 2);
        put_half(h, kCtxVoice, voice);
        put_byte(h, kCtxToneBlock, block);
        put_byte(h, kCtxToneIndex, index);
        put_half(h, kCtxToneSample, k.sample);
        for (u32 w = 0; w < 16; ++w) h.write_word(kSilenceHistory + 4u * w, 0xFFFFFFFFu);
        put_byte(h, kUpdateFlags + voice, 0x40);
        u.call(kPrepare);
        EXPECT_EQ(half(h, shadow(voice) + 6u), 0x4000u + k.address_field) << k.sample;
        EXPECT_EQ(half(h, shadow(voice) + 8u), 0x80FFu);
        EXPECT_EQ(half(h, shadow(voice) + 0x0Au), 0x0001u);
        EXPECT_EQ(byte(h, kUpdateFlags + voice), 0x78u);
        EXPECT_EQ(half(h, record(voice) + 0x06u), 0x7FFFu);
        EXPECT_EQ(half(h, kCtxShadowIndex), 40u);
        EXPECT_EQ(half(h, kCtxToneRecord), 35u);
        for (u32 w = 0; w < 16; ++w) EXPECT_EQ(h.read_word(kSilenceHistory + 4u * w), ~(1u << voice));
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
    // The envelope offset added modulo 0x10000.
    Unit u;
    u.h.write_word(kCurToneTable, kTones);
    put_half(u.h, kTones + 0x12u, 0x1FC0u);
    put_half(u.h, kEnvelopeAdjust, 2);
    put_half(u.h, kCtxVoice, 0);
    put_byte(u.h, kCtxToneBlock, 0);
    put_byte(u.h, kCtxToneIndex, 0);
    u.call(kPrepare);
    EXPECT_EQ(half(u.h, shadow(0) + 0x0Au), 0x1FC2u);
}

}  // namespace
}  // namespace sndvtest
