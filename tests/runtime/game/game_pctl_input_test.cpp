// The per-frame input update and the key-table presets through the
// dispatcher: the pad read stubbed with a scripted raw word, the table
// pointers of game data pointing at the RAM table the presets write.
#include <gmock/gmock.h>

#include "game_pctl_fixture.h"

namespace gpctltest {
namespace {

constexpr u32 kInput = 0x8003AB04u, kPreset1 = 0x8003A994u, kPreset2 = 0x8003AA4Cu;
constexpr u32 kPadRead = 0x800320F8u, kRamTable = 0x800C887Cu, kOtherTable = 0x80100000u;

struct Pad {
    Unit u;
    u32 raw = 0;
    Pad(u32 preset) {
        u.h.stub(kPadRead, [this](CPUState& cpu) { cpu.gpr[V0] = raw; });
        for (u32 k = 0; k < 4; ++k) u.h.write_word(kKeyTablePointers + 4u * k, kRamTable);
        u.call(preset);
    }
    // One update with this raw word; returns v0.
    u32 frame(u32 r) {
        raw = r;
        return u.call(kInput);
    }
    u32 held() { return half(u.h, kMappedHeld); }
    u32 pressed() { return half(u.h, kMappedPressed); }
};

TEST(GamePctlInput, PresetsMapSingleButtons) {
    struct Case {
        u32 preset, raw, mapped;
    };
    const Case cases[] = {
        {kPreset1, 0x0080, 0x80C0}, {kPreset2, 0x0080, 0x8040}, {kPreset1, 0x0040, 0x4000},
        {kPreset2, 0x0040, 0x4080}, {kPreset1, 0x1000, 0x0011}, {kPreset2, 0x4000, 0x0024},
        {kPreset1, 0x0008, 0x0500}, {kPreset2, 0x0020, 0x1200}, {kPreset1, 0x0F03, 0x0000},
        {kPreset2, 0x0100, 0x0000},
    };
    for (const Case& c : cases) {
        Pad p(c.preset);
        EXPECT_EQ(p.frame(c.raw), c.mapped) << std::hex << c.raw;
        EXPECT_EQ(p.held(), c.mapped) << std::hex << c.raw;
        EXPECT_EQ(p.pressed(), c.mapped);
    }
}

TEST(GamePctlInput, PresetClearsTheMappedHeldWord) {
    Unit u;
    put_half(u.h, kMappedHeld, 0xFFFF);
    put_half(u.h, kRamTable + 14u, 0x1234);
    RunReport r;
    u.call(kPreset2, {}, &r);
    EXPECT_EQ(half(u.h, kMappedHeld), 0u);
    EXPECT_EQ(half(u.h, kRamTable + 14u), 0x0040u);
    EXPECT_TRUE(r.calls.empty());
}

TEST(GamePctlInput, NineWordsOverASequence) {
    Pad p(kPreset1);
    // Up and Down: bits 0, 4, 5 (bit 2 suppressed by bit 0).
    p.frame(0x5000);
    EXPECT_EQ(p.held(), 0x0031u);
    EXPECT_EQ(p.pressed(), 0x0031u);
    EXPECT_EQ(p.u.h.read_word(kPadRaw), 0x5000u);
    EXPECT_EQ(p.u.h.read_word(kPadRawPressed), 0x5000u);
    EXPECT_EQ(half(p.u.h, kPadHeld16), 0x5000u);
    EXPECT_EQ(half(p.u.h, kPadPressed16), 0x5000u);
    EXPECT_EQ(half(p.u.h, kPadHeldHi16), 0u);
    EXPECT_EQ(half(p.u.h, kPadPressedHi16), 0u);
    EXPECT_EQ(half(p.u.h, kPadPrevMapped), 0u);
    // Up released, Down kept: bit 2 reported pressed, bit 5 not.
    p.frame(0x4000);
    EXPECT_EQ(p.held(), 0x0024u);
    EXPECT_EQ(p.pressed(), 0x0004u);
    EXPECT_EQ(p.u.h.read_word(kPadRawPressed), 0u);
    EXPECT_EQ(half(p.u.h, kPadPrevMapped), 0x0031u);
    // Cross added: raw pressed 0x0040.
    p.frame(0x4040);
    EXPECT_EQ(half(p.u.h, kPadPressed16), 0x0040u);
    EXPECT_EQ(p.pressed(), 0x4000u);
    // Right and Left together: bit 1 only.
    p.frame(0xA000);
    EXPECT_EQ(p.held(), 0x0002u);
    // A second call in the same frame reports no press.
    EXPECT_EQ(p.frame(0xA000), 0u);
    EXPECT_EQ(half(p.u.h, kPadPressed16), 0u);
}

TEST(GamePctlInput, TableChangeReportsNoPress) {
    Pad p(kPreset1);
    p.u.h.write_word(kKeyTablePointers + 8u, kOtherTable);
    for (u32 i = 0; i < 16; ++i) put_half(p.u.h, kOtherTable + 2u * i, i == 3 ? 0x0080u : 0u);
    p.frame(0x0080);
    EXPECT_EQ(p.held(), 0x80C0u);
    put_byte(p.u.h, kKeyConfigByte, 0x42);  // table 2
    p.frame(0x0080);
    EXPECT_EQ(p.held(), 0x0008u);
    EXPECT_EQ(p.pressed(), 0u);
}

TEST(GamePctlInput, ReplayWords) {
    struct Case {
        const char* what;
        u32 control, counter, want;
        bool pad_read;
    };
    const Case cases[] = {
        {"replay word 3", 0x0200, 3, 0x1000, false},
        {"counter 0", 0x0200, 0, 0, false},
        {"replay input disabled", 0x0000, 3, 0, false},
    };
    for (const Case& c : cases) {
        Pad p(kPreset1);
        p.frame(0x4000);  // a held word before the replay
        p.u.h.write_word(kGameFlags1, 0x10000000u);
        put_half(p.u.h, kControlFlags, c.control);
        put_half(p.u.h, kReplayCounter, c.counter);
        put_half(p.u.h, kReplayWords + 6u, 0x1000);
        p.raw = 0x8000;
        RunReport r;
        p.u.call(kInput, {}, &r);
        EXPECT_EQ(r.calls.size(), 0u) << c.what;
        EXPECT_EQ(p.u.h.read_word(kPadRaw), c.want) << c.what;
        EXPECT_EQ(p.u.h.read_word(kPadRawPressed), c.want) << c.what;
        EXPECT_EQ(p.held(), c.want ? 0x0011u : 0u) << c.what;
        EXPECT_EQ(half(p.u.h, kPadPrevMapped), 0x0024u) << c.what;
    }
}

}  // namespace
}  // namespace gpctltest
