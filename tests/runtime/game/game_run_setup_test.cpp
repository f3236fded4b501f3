// The gameplay-run set-up with the real input-replay set-up and new-game
// start, over a planted file 1 and replay file, for every start kind,
// option bits and player-type parity; the replay step's ending rules.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "guest_bytes.h"
#include "runtime/core/compiled_unit.h"
#include "runtime/core/dispatch_table.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using ::testing::ElementsAre;

enum : u32 { V0 = 2, A0 = 4, A1 = 5, A2 = 6, SP = 29 };

constexpr u32 kLo = 0x800295D4u, kHi = 0x8002ADB8u;
constexpr u32 kSetup = 0x800295D4u, kReplaySetup = 0x8002AAF0u, kNewGame = 0x8002AC68u, kReplayStep = 0x8002ACD4u;
constexpr u32 kFlags0 = 0x800C3000u, kFlags1 = 0x800C3004u, kPlayer = 0x800C5124u;
constexpr u32 kState = 0x800C8460u, kHeader = 0x800B7590u, kKeys = 0x800C889Cu, kCounter = 0x800C3016u;
constexpr u32 kMask = 0x800CAB00u;
constexpr u32 kReadVBlank = 0x8002AE94u, kCopy = 0x800580BCu, kFlagBit = 0x80048F54u, kSleep = 0x800368A0u;
constexpr u32 kRawPad = 0x800320F8u, kMusicFade = 0x80052C88u;
const u32 kOtherStubs[] = {0x800580ECu, 0x8005C124u, 0x80036878u, 0x800513C4u, 0x8002C7F0u, 0x8002CC40u,
                           0x8003B050u, 0x80021AECu, 0x80051428u, 0x800517A4u, 0x80051570u, 0x80053214u};

struct RunStart : gametest::GuestBytes<RunStart> {
    GuestHarness h;
    std::vector<u32> files;
    std::vector<u8> file1 = std::vector<u8>(0x41C, 0);
    std::vector<u8> replay = std::vector<u8>(0x994 + 16, 0);
    std::vector<u32> flags_set;

    RunStart() {
        h.load_text(kLo, std::vector<u8>(kHi - kLo, 0));
        h.write_word(0x800CAB1Cu, 0x80105400u);
        for (u32 a : kOtherStubs) h.stub(a);
        h.stub(kSleep);
        h.stub(kReadVBlank, [this](CPUState& c) {
            files.push_back(c.gpr[A0]);
            const std::vector<u8>& f = c.gpr[A0] == 1 ? file1 : replay;
            h.write_ram(c.gpr[A1], f.data(), static_cast<u32>(f.size()));
        });
        h.stub(kCopy, [this](CPUState& c) {
            std::vector<u8> b(c.gpr[A2]);
            h.read_ram(c.gpr[A1], b.data(), c.gpr[A2]);
            h.write_ram(c.gpr[A0], b.data(), c.gpr[A2]);
        });
        h.stub(kFlagBit, [this](CPUState& c) {
            EXPECT_EQ(c.gpr[A0], 0x800C8700u);
            c.gpr[V0] = std::find(flags_set.begin(), flags_set.end(), c.gpr[A1]) != flags_set.end() ? 1u : 0u;
        });
    }
    RunReport call(u32 fn) {
        RunReport r = h.call(fn);
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
};

void file_word(std::vector<u8>& f, u32 addr, u32 v) { std::memcpy(&f[addr - kState], &v, 4); }

TEST(GameRunSetup, StartKindsOptionsAndTypeParity) {
    enum Kind { kContinued, kNew, kReplay };
    for (Kind kind : {kContinued, kNew, kReplay}) {
        for (u32 options : {0u, 0x40000u, 0x20000u, 0x30000u, 0x60000u}) {
            for (u32 t : {0u, 1u}) {
                RunStart s;
                s.flags_set = {42, 112};
                // File 1: type 6 and mode byte 0 in it, option word 0x55555555.
                s.file1[0x868B - 0x8460] = 6;
                file_word(s.file1, 0x800C8724u, 0x55555555u);
                // The state block before: type 4 + t, saved hit value 55.
                s.put8(0x800C868Bu, 4 + t);
                s.put16(0x800C867Eu, 55);
                s.put8(0x800C8693u, 9);
                s.h.write_word(0x800C8724u, 0x77777777u);
                s.replay[4] = static_cast<u8>(2 + t);
                s.replay[16] = 100;
                s.h.write_word(kFlags0, kind == kContinued ? 0x10000000u : 0);
                s.h.write_word(kFlags1, options | (kind == kReplay ? 0x10000000u : 0));
                const RunReport r = s.call(kSetup);

                const u32 type = kind == kReplay ? 2 + t : 4 + t;
                EXPECT_EQ(s.get8(kPlayer + 1u), type);
                u32 hit = 140 - 44 * t, top = hit, mode = 0, option_word = 0x55555555u;
                if (options & 0x40000u) hit = top = 180 - 30 * t, mode = 1, option_word = 0x1E0B1E0Bu;
                if (options & 0x20000u) {
                    hit = top = 100 - 30 * t, mode = 2;
                    if (options & 0x10000u) mode = 3, option_word = 0x1E0B1E0Bu;
                }
                if (kind == kContinued) hit = 55, mode = 9, option_word = 0x77777777u;
                const std::string at = std::to_string(kind) + "/" + std::to_string(options) + "/" + std::to_string(t);
                EXPECT_EQ(s.get16(kPlayer + 136u), hit) << at;
                EXPECT_EQ(s.get8(kPlayer + 373u), top) << at;
                EXPECT_EQ(s.get8(0x800C8693u), mode) << at;
                EXPECT_EQ(s.word(0x800C8724u), option_word) << at;
                EXPECT_EQ(s.get8(0x800C8669u), kind == kContinued ? type + 16 : type) << at;
                if (kind != kContinued) { EXPECT_EQ(s.get16(0x800C867Eu), hit) << at; }
                EXPECT_EQ(s.files, kind == kReplay ? (std::vector<u32>{1, 20}) : (std::vector<u32>{1}));
                // The run-set-up bit is clear again, the fill bit set.
                EXPECT_EQ(s.word(kFlags0) & 0x44000000u, 0x40000000u);
                EXPECT_EQ(r.calls.back().target, 0x80053214u);
                EXPECT_EQ(s.get8(0x800C301Cu), 2u);
                EXPECT_EQ(s.word(0x800BAC20u), 0x800C8784u);
            }
        }
    }
}

TEST(GameRunSetup, ReplaySetupTakesTheNextFile) {
    RunStart s;
    s.put16(kCounter, 7);
    s.put8(kKeys, 0xF6);
    s.replay[0] = 9;
    s.replay[1] = 1;
    s.replay[2] = 3;
    s.replay[3] = 2;
    s.replay[4] = 5;
    s.replay[6] = 111;
    s.replay[8] = 222;
    s.replay[10] = 77;
    s.replay[20] = 0x34;
    s.replay[21] = 0x12;
    for (u32 i = 0; i < 24; ++i) s.replay[24 + i] = static_cast<u8>(i + 1);
    s.put8(kPlayer + 2u, 4);
    const RunReport r = s.call(kReplaySetup);
    EXPECT_EQ(s.files, (std::vector<u32>{20}));
    EXPECT_EQ(s.get16(kCounter), 1u);
    EXPECT_EQ(s.get8(kKeys), 0xF5u);
    EXPECT_EQ(s.get16(kHeader + 2448u), 0xF6u);
    EXPECT_EQ(s.get16(kHeader + 14u), 1u);
    EXPECT_EQ(s.get8(0x800C8661u), 9u);
    EXPECT_EQ(s.get8(0x800C8660u), 1u);
    EXPECT_EQ(s.get8(0x800C8667u), 3u);
    EXPECT_EQ(s.get8(0x800C8689u), 2u);
    EXPECT_EQ(s.get8(0x800C8663u), 0x34u);
    for (u32 a : {kPlayer + 1u, 0x800C868Bu, 0x800C8669u}) EXPECT_EQ(s.get8(a), 5u);
    EXPECT_EQ(s.get16(kPlayer + 108u), 111u);
    EXPECT_EQ(s.get16(kPlayer + 112u), 222u);
    EXPECT_EQ(s.get16(kPlayer + 116u), 77u);
    EXPECT_EQ(s.get8(0x800C8784u + 23u), 24u);
    EXPECT_EQ(r.calls.back().target, 0x80051570u);
    EXPECT_THAT(r.calls.back().args, ElementsAre(4u, 0x80105400u, ::testing::_, ::testing::_));
}

TEST(GameRunSetup, NewGameStartPosition) {
    RunStart s;
    s.h.write_word(kFlags1, 0x10000000u);
    s.put8(0x800C8661u, 3);
    s.put8(0x800C8660u, 2);
    s.call(kNewGame);
    EXPECT_EQ(s.get8(0x800C8661u), 6u);
    EXPECT_EQ(s.get8(0x800C8660u), 0u);
    EXPECT_EQ(s.get16(kPlayer + 108u), 17000u);
    EXPECT_EQ(s.get16(kPlayer + 112u), 5000u);
    EXPECT_EQ(s.get16(kPlayer + 116u), 3072u);
    EXPECT_EQ(s.word(kFlags1), 0x30000000u);
}

TEST(GameRunSetup, ReplayStepEndings) {
    struct Case {
        u32 counter, length, buttons, flags0, flags1;
        bool ends, pad_read;
    } cases[] = {
        {1, 10, 0, 0, 0x10000000u, true, false},
        {1, 11, 0, 0, 0x10000000u, false, true},
        {1, 100, 0x0800, 0, 0x10000000u, true, true},          // Start
        {1, 100, 0x0040, 0, 0x10000000u, true, true},          // Cross
        {1, 100, 0x0040, 0x01000000u, 0x10000000u, true, true},
        {1, 100, 0, 0x01000000u, 0x10000000u, true, true},     // the run is ending
        {1, 100, 0x1000, 0, 0x10000000u, false, true},         // another button
        {1, 5, 0x0800, 0x01000000u, 0, false, false},          // no replay: nothing
    };
    for (const Case& k : cases) {
        RunStart s;
        s.put16(kHeader + 14u, k.counter);
        s.put16(kHeader + 16u, k.length);
        s.put16(kHeader + 2448u, 0x1F6);
        s.put8(kKeys, 0xF5);
        s.put16(kMask, 0xFFFF);
        s.h.write_word(kFlags0, k.flags0);
        s.h.write_word(kFlags1, k.flags1);
        s.h.stub(kRawPad, [&](CPUState& c) { c.gpr[V0] = k.buttons | 0x8000u; });
        s.h.stub(kMusicFade);
        const RunReport r = s.call(kReplayStep);
        std::vector<u32> t;
        for (const GuestCall& c : r.calls) t.push_back(c.target);
        std::vector<u32> expect;
        if (k.pad_read) expect.push_back(kRawPad);
        if (k.ends) expect.push_back(kMusicFade);
        EXPECT_EQ(t, expect) << k.length << "/" << k.buttons;
        if (k.ends) {
            EXPECT_THAT(r.calls.back().args, ElementsAre(0xFFFFFFFDu, 43u, ::testing::_, ::testing::_));
            EXPECT_EQ(s.get16(kHeader + 14u), 1u);
            EXPECT_EQ(s.word(kFlags0), k.flags0 | 0x01000000u);
            EXPECT_EQ(s.get16(kMask), 0xFE70u);
            EXPECT_EQ(s.get8(kKeys), 0xF6u);
        } else {
            EXPECT_EQ(s.get16(kHeader + 14u), k.counter);
            EXPECT_EQ(s.word(kFlags0), k.flags0);
            EXPECT_EQ(s.get8(kKeys), 0xF5u);
        }
    }
}

TEST(GameRunSetup, EveryRowResumesItsBlock) {
    RunStart s;
    s.h.cpu().gpr[SP] = GuestHarness::kStackTop;
    s.h.cpu().gpr[31] = GuestHarness::kSentinel;
    const auto missed = harness::rows_not_resumed(s.h, k_psx_game_tables, [](u32 a) {
        return (a >= 0x800295D4u && a < 0x80029B2Cu) || (a >= kReplaySetup && a < 0x8002ADB8u);
    });
    EXPECT_TRUE(missed.empty()) << ::testing::PrintToString(missed);
}

}  // namespace
