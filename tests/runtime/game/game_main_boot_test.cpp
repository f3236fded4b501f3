// The game's boot: the raw pad word, the box position, the display and
// library (re)initialisation, the system set-up with its opening-picture
// hold, and the first task entries, run through the dispatcher with the
// library and game callees stubbed.
#include <gmock/gmock.h>

#include <array>
#include <string>

#include "game_low_fixture.h"
#include "runtime/core/dispatch_table.h"

namespace gamelowtest {
namespace {

constexpr u32 kMainLo = 0x80031000u, kMainHi = 0x80033000u;
constexpr u32 kSetup = 0x80031CB4u, kDisplayInit = 0x8003200Cu, kLibReset = 0x800320A4u;
constexpr u32 kPadWord = 0x800320F8u, kTask0 = 0x80032138u, kBoxPos = 0x800321B8u;
constexpr u32 kTask0Reset = 0x80032274u, kTask1 = 0x80032308u;
constexpr u32 kPadBuffer = 0x800B8F10u;
constexpr u32 kFlagWord0 = 0x800C3000u;
constexpr u32 kVsync = 0x8007C0D4u, kReadFile = 0x8002ADB8u, kRequestTask = 0x80036878u;

// The harness over the unit's text with every callee outside it stubbed.
inline void prepare_main(GuestHarness& h) {
    h.load_text(kMainLo, std::vector<u8>(kMainHi - kMainLo, 0));
    h.set_dispatch_budget(100000);
}

TEST(RawPadWord, ButtonsOfPortOne) {
    struct Case {
        u8 status, first, second;
        u32 word;
    };
    for (const Case c : {Case{1, 0x00, 0x00, 0}, Case{0, 0xFF, 0xFF, 0}, Case{0, 0xF7, 0xFF, 0x0800},
                         Case{0, 0xFF, 0xBF, 0x0040}, Case{0, 0x00, 0x00, 0xFFFF}, Case{0, 0xFE, 0x7F, 0x0180}}) {
        GuestHarness h;
        prepare_main(h);
        const u8 buf[4] = {c.status, 0x41, c.first, c.second};
        h.write_ram(kPadBuffer, buf, 4);
        const RunReport r = h.call(kPadWord, {});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], c.word);
        EXPECT_TRUE(r.ram_diff.empty());
    }
}

TEST(BoxPosition, FromTheScreenCentre) {
    for (const u32 centre : {160u, 159u, 161u}) {
        GuestHarness h;
        prepare_main(h);
        put16(h, 0x800B748Cu, centre);
        h.write_word(0x8008F39Cu, 0x12345678u);
        expect_returned(h.call(kBoxPos, {}));
        EXPECT_EQ(shalf(h, 0x8008F39Cu), centre == 160 ? -160 : 0);
        EXPECT_EQ(shalf(h, 0x8008F39Eu), centre == 160 ? -120 : 0);
    }
}

// Mode 0 and mode 1 differ only in the first call.
TEST(DisplayInit, ModesAndLibraryResets) {
    for (const u32 mode : {0u, 1u}) {
        GuestHarness h;
        prepare_main(h);
        for (const u32 a : {0x800670E4u, 0x800672CCu, 0x80067EB8u, 0x80067F58u, 0x800633F4u, 0x8005F99Cu, 0x8005FA28u,
                            0x800612B4u, 0x80014C08u})
            h.stub(a);
        put16(h, 0x800B748Cu, 160);
        h.write_word(kFlagWord0, 0xFFFFFFFFu);
        const RunReport r = h.call(kDisplayInit, {mode});
        expect_returned(r);
        EXPECT_EQ(targets(r), (std::vector<u32>{mode ? 0x800672CCu : 0x800670E4u, 0x80067EB8u, 0x80067F58u, 0x800633F4u,
                                                0x8005F99Cu, 0x8005FA28u, 0x800612B4u, 0x80014C08u}));
        const GuestCall& first = r.calls[0];
        EXPECT_EQ((std::vector<u32>{first.args[0], first.args[1], first.args[2], first.args[3], first.stack_args[0]}),
                  (std::vector<u32>{320, 240, 0, 0, 0}));
        EXPECT_EQ(r.calls[1].args[3], 240u);
        EXPECT_EQ((std::vector<u32>{r.calls[4].args[0], r.calls[4].args[1], r.calls[4].args[2], r.calls[4].args[3]}),
                  (std::vector<u32>{0x800B8F10u, 34, 0x800B8F38u, 34}));
        EXPECT_EQ(h.read_word(kFlagWord0), 0xFFF7FFFFu);
        EXPECT_EQ(shalf(h, 0x8008F39Cu), -160);
        EXPECT_EQ(shalf(h, 0x8008F39Eu), -120);
    }
}

// ---------------------------------------------------------------------------
// System set-up
// ---------------------------------------------------------------------------

struct SetupRig {
    GuestHarness h;
    u32 word1_at_read = 0;
    u16 disp_y = 0;
    std::array<i16, 4> rect{};

    explicit SetupRig(u8 first_button_byte, u8 second_button_byte = 0xFF) {
        prepare_main(h);
        for (const u32 a : {0x8007CE78u, 0x8007C2C8u, 0x8006368Cu, 0x8006BCECu, 0x800670E4u, 0x80067EB8u, 0x80067F58u,
                            0x800633F4u, 0x8005F99Cu, 0x8005FA28u, 0x800612B4u, 0x80014C08u, 0x80067A44u, 0x80060FA8u,
                            0x80060FFCu, 0x8005F658u, 0x80019C24u, 0x8005F778u, 0x8005F84Cu, 0x8005C06Cu, 0x8005C0A0u,
                            0x8003639Cu, 0x8003A994u, 0x80062E8Cu, 0x80062DECu, 0x80062038u, 0x800638B4u, 0x80063818u,
                            0x80063A48u, kVsync, kRequestTask})
            h.stub(a);
        h.stub(kReadFile, [this](CPUState&) { word1_at_read = h.read_word(0x800C3004u); });
        h.stub(0x80064180u, [this](CPUState& c) { disp_y = static_cast<u16>(shalf(h, c.gpr[A0] + 10)); });
        h.stub(0x80063B78u, [this](CPUState& c) {
            for (u32 i = 0; i < 4; ++i) rect[i] = static_cast<i16>(shalf(h, c.gpr[A0] + 2 * i));
        });
        const u8 buf[4] = {0, 0x41, first_button_byte, second_button_byte};
        h.write_ram(kPadBuffer, buf, 4);
        h.write_word(kFlagWord0, 0xC0000001u);
        h.write_word(0x800CFA24u, 7);
        put8(h, 0x800C889Cu, 3);
    }
};

TEST(SystemSetup, OrderStateAndHold) {
    struct Case {
        u8 first, second;
        u32 hold_waits;
    };
    for (const Case c : {Case{0xFF, 0xFF, 75}, Case{0xF7, 0xFF, 0}, Case{0xFF, 0xBF, 0}, Case{0xFE, 0xFF, 75}}) {
        SetupRig s(c.first, c.second);
        const RunReport r = s.h.call(kSetup, {});
        expect_returned(r);
        // 1 + 10 + 50 waits of two blanks before the hold.
        EXPECT_EQ(calls_to(r, kVsync), 61u + c.hold_waits);
        for (const GuestCall& g : r.calls)
            if (g.target == kVsync) { EXPECT_EQ(g.args[0], 2u); }
        const std::vector<u32> t = targets(r);
        EXPECT_EQ(std::vector<u32>(t.begin(), t.begin() + 14),
                  (std::vector<u32>{0x8007CE78u, 0x8007C2C8u, 0x8006368Cu, 0x8006BCECu, 0x800670E4u, 0x80067EB8u,
                                    0x80067F58u, 0x800633F4u, 0x8005F99Cu, 0x8005FA28u, 0x800612B4u, 0x80014C08u,
                                    0x80067A44u, 0x80060FA8u}));
        EXPECT_EQ(std::vector<u32>(t.end() - 5, t.end()),
                  (std::vector<u32>{0x80063818u, 0x80063A48u, 0x800638B4u, kRequestTask, kRequestTask}));
        const GuestCall& t0 = r.calls[r.calls.size() - 2];
        const GuestCall& t1 = r.calls.back();
        EXPECT_EQ((std::vector<u32>{t0.args[0], t0.args[1], t1.args[0], t1.args[1]}),
                  (std::vector<u32>{0, kTask0, 1, kTask1}));
        EXPECT_EQ(r.calls[r.calls.size() - 5].args[0], 0u);  // display off
        EXPECT_EQ(s.h.read_word(kFlagWord0), 0x40000001u);
        EXPECT_EQ(s.h.read_word(0x800C3004u), 0u);
        EXPECT_EQ(s.word1_at_read, 0x00100000u);
        EXPECT_EQ(s.disp_y, 16u);
        EXPECT_EQ(s.rect, (std::array<i16, 4>{0, 0, 320, 240}));
        EXPECT_EQ(byte(s.h, 0x800C301Cu), 2u);
        EXPECT_EQ(byte(s.h, 0x800C889Cu), 0u);
        EXPECT_EQ(s.h.read_word(0x800CFA24u), 0u);
        EXPECT_EQ(s.h.read_word(0x800BAC98u), 0x800CAB28u);
        EXPECT_EQ(s.h.read_word(0x800BAC9Cu), 0x800CD0A8u);
        const u32 lengths[6] = {4, 4, 10, 10, 4, 4};
        const u32 entries[6] = {0x800CA998u, 0x800CA9D8u, 0x800C8918u, 0x800C9918u, 0x800CA918u, 0x800CA958u};
        for (u32 i = 0; i < 6; ++i) {
            EXPECT_EQ(s.h.read_word(0x800C88A0u + 20 * i), lengths[i]);
            EXPECT_EQ(s.h.read_word(0x800C88A4u + 20 * i), entries[i]);
        }
        // The shade quads: P, Q, then their semi-transparency, per buffer.
        std::vector<u32> quads;
        for (const GuestCall& g : r.calls)
            if (g.target == 0x80062E8Cu || g.target == 0x80062DECu) quads.push_back(g.args[0]);
        EXPECT_EQ(quads, (std::vector<u32>{0x8008F3A8u, 0x8008F3D8u, 0x8008F3A8u, 0x8008F3D8u, 0x8008F3C0u, 0x8008F3F0u,
                                           0x8008F3C0u, 0x8008F3F0u}));
    }
}

// ---------------------------------------------------------------------------
// Task entries
// ---------------------------------------------------------------------------

TEST(TaskEntries, PowerOnTaskZero) {
    GuestHarness h;
    prepare_main(h);
    std::vector<u32> slots;
    h.stub(kReadFile);
    h.stub(0x8005A7C4u, [&](CPUState&) { slots.push_back(static_cast<u16>(shalf(h, 0x800CAB04u))); });
    h.stub(0x800638B4u);
    h.stub(0x80036740u);
    const RunReport r = h.call(kTask0, {});
    expect_returned(r);
    EXPECT_EQ(targets(r), (std::vector<u32>{kReadFile, 0x8005A7C4u, kReadFile, 0x8005A7C4u, 0x800638B4u, 0x80036740u}));
    EXPECT_EQ((std::vector<u32>{r.calls[0].args[0], r.calls[0].args[1], r.calls[2].args[0], r.calls[5].args[0]}),
              (std::vector<u32>{11, 0x80105400u, 28, 131}));
    EXPECT_EQ(slots, (std::vector<u32>{30, 0x041C}));
}

TEST(TaskEntries, SoftResetTaskZeroKeepsBit29) {
    for (const u32 word1 : {0xFFFFFFFFu, 0xDFFFFFFFu}) {
        GuestHarness h;
        prepare_main(h);
        h.stub(0x80052EB0u);
        h.stub(0x800511F0u);
        h.stub(0x8005C124u, [&h](CPUState& c) {
            for (u32 a = c.gpr[A0]; a < c.gpr[A1]; a += 4) h.write_word(a, 0);
        });
        h.stub(0x8005C0A0u);
        u32 word1_at_chain = 1;
        h.stub(0x80036740u, [&](CPUState&) { word1_at_chain = h.read_word(0x800C3004u); });
        h.write_word(0x800C3004u, word1);
        h.write_word(0x800C887Cu, 0x11223344u);
        h.write_word(0x800BAC98u, 1);
        const RunReport r = h.call(kTask0Reset, {});
        expect_returned(r);
        EXPECT_EQ(targets(r), (std::vector<u32>{0x80052EB0u, 0x800511F0u, 0x8005C124u, 0x8005C0A0u, 0x80036740u}));
        EXPECT_EQ(r.calls[2].args[0], 0x800C3000u);
        EXPECT_EQ(r.calls[2].args[1], 0x800C887Cu);
        EXPECT_EQ(r.calls[4].args[0], 141u);
        EXPECT_EQ(word1_at_chain, word1 & 0x20000000u);
        EXPECT_EQ(h.read_word(0x800C887Cu), 0x11223344u);
        EXPECT_EQ(h.read_word(0x800BAC98u), 0x800CAB28u);
        EXPECT_EQ(h.read_word(0x800BAC9Cu), 0x800CD0A8u);
    }
}

TEST(TaskEntries, TaskOneStartsGeometryAndEnds) {
    GuestHarness h;
    prepare_main(h);
    h.stub(0x8006BCECu);
    h.stub(0x800368D4u);
    const RunReport r = h.call(kTask1, {});
    expect_returned(r);
    EXPECT_EQ(targets(r), (std::vector<u32>{0x8006BCECu, 0x800368D4u}));
}

}  // namespace
}  // namespace gamelowtest
