// The list menu: driver modes with confirm and cancel, the window step,
// the set-up's picture load and the input step's cursor and page moves,
// with the drawing, the picture box step, the file read, the upload and
// the sounds stubbed.
#include <gmock/gmock.h>

#include "game_low_fixture.h"

namespace gamelowtest {
namespace {

constexpr u32 kMainLo = 0x80031000u, kMainHi = 0x80033000u;
constexpr u32 kDriver = 0x80032330u, kWindowStep = 0x800324A0u, kListSetup = 0x80032508u, kInputStep = 0x800325D0u;
constexpr u32 kDraw = 0x80032820u, kBoxStep = 0x80032BF0u, kSound = 0x800523E4u;
constexpr u32 kReadSync = 0x8002AE94u, kUploadPicture = 0x80033FF0u;
constexpr u32 kRec = 0x800B8B98u, kTag = 0x800B8C05u;
constexpr u32 kMapped = 0x800C8682u, kRaw = 0x800CF850u;

struct List {
    GuestHarness h;
    std::vector<u32> sounds;

    List() {
        h.load_text(kMainLo, std::vector<u8>(kMainHi - kMainLo, 0));
        h.set_dispatch_budget(100000);
        for (const u32 a : {kDraw, kBoxStep, kReadSync, kUploadPicture}) h.stub(a);
        h.stub(kSound, [this](CPUState& c) {
            EXPECT_EQ(c.gpr[A0], 3u);
            sounds.push_back(c.gpr[A1]);
        });
    }
    void record(std::initializer_list<u8> bytes) {
        std::vector<u8> b(bytes);
        h.write_ram(kRec, b.data(), static_cast<u32>(b.size()));
    }
    u32 at(u32 off) { return byte(h, kRec + off); }
};

struct DriverCase {
    u8 mode, step, box;
    u32 mapped;
    u32 v0;
    std::vector<u32> calls;
    std::vector<u32> sounds;
    u8 mode_after, box_after;
};

class Driver : public testing::TestWithParam<DriverCase> {};

TEST_P(Driver, ModesConfirmAndCancel) {
    const DriverCase& c = GetParam();
    List t;
    t.record({c.mode, c.step, 5, c.box, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0});
    put8(t.h, kTag, 0x80);
    put16(t.h, kMapped, c.mapped);
    const RunReport r = t.h.call(kDriver, {});
    expect_returned(r);
    EXPECT_EQ(t.h.cpu().gpr[V0], c.v0);
    std::vector<u32> calls;
    for (const GuestCall& g : r.calls)
        if (g.target != kSound) calls.push_back(g.target);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(t.sounds, c.sounds);
    EXPECT_EQ(t.at(0), c.mode_after);
    EXPECT_EQ(t.at(3), c.box_after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Driver,
    testing::Values(DriverCase{0, 1, 0, 0xC000, 0xFFFFFFFFu, {}, {5}, 0, 0},         // cancel wins over confirm
                    DriverCase{0, 1, 0, 0x4000, 0, {kDraw}, {}, 1, 0},               // confirm after the step
                    DriverCase{0, 0, 0, 0, 0, {kDraw}, {}, 0, 0},                    // set-up: step 0 to 1
                    DriverCase{0, 2, 0, 0, 0, {}, {}, 0, 0},                         // idle step
                    DriverCase{1, 0, 9, 0x4000, 0, {kBoxStep}, {9}, 1, 2},           // 9: 2, sound 9
                    DriverCase{1, 0, 9, 0xC000, 0xFFFFFFFFu, {}, {5}, 0, 0},         // cancel at 9 leaves
                    DriverCase{1, 0, 8, 0x4000, 0, {kBoxStep}, {9}, 1, 3},           // 8: 3
                    DriverCase{1, 0, 8, 0x8000, 0xFFFFFFFFu, {}, {5}, 0, 0},         // cancel at 8 leaves
                    DriverCase{1, 0, 4, 0x4000, 0, {kBoxStep}, {}, 1, 4},            // 4: confirm ignored
                    DriverCase{1, 0, 4, 0x8000, 0, {kBoxStep}, {5}, 1, 7},           // cancel below 7
                    DriverCase{1, 0, 0, 0x4000, 0, {kBoxStep}, {9}, 1, 0},           // 0: sound only
                    DriverCase{6, 0, 0, 0xC000, 0, {}, {}, 6, 0}));                  // mode 6 idles

TEST(ListWindow, StepAfterSetUp) {
    List t;
    t.record({0, 0});
    put8(t.h, kTag, 0x80);
    expect_returned(t.h.call(kWindowStep, {kRec}));
    EXPECT_EQ(t.at(1), 1u);
}

// The picture of the highest page bit, read and uploaded unless VRAM holds
// its tag.
TEST(ListWindow, SetUpLoadsThePictureOfTheHighestPage) {
    struct Case {
        u8 bits, tag;
        u32 index;
        bool load;
    };
    for (const Case c : {Case{0, 0, 0, true}, Case{0x0A, 0, 3, true}, Case{0x03, 0x81, 1, false}, Case{0x07, 0x84, 2, true}}) {
        List t;
        t.record({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, c.bits});
        put8(t.h, kTag, c.tag);
        for (u32 i = 0; i < 4; ++i) put16(t.h, 0x8008F408u + 2 * i, 100 + i);
        const RunReport r = t.h.call(kListSetup, {kRec});
        expect_returned(r);
        if (c.load) {
            ASSERT_EQ(targets(r), (std::vector<u32>{kReadSync, kUploadPicture, kDraw}));
            EXPECT_EQ(r.calls[0].args[0], 100 + c.index);
            EXPECT_EQ(r.calls[0].args[1], 0x801E10ECu);
            EXPECT_EQ((std::vector<u32>{r.calls[1].args[0], r.calls[1].args[1], r.calls[1].args[2]}),
                      (std::vector<u32>{0x801E10ECu, 0x800BAC30u, 28}));
            EXPECT_EQ(t.h.read_word(0x800BAC30u), 0x01000140u);
            EXPECT_EQ(t.h.read_word(0x800BAC34u), 0x00880080u);
        } else {
            EXPECT_EQ(targets(r), (std::vector<u32>{kDraw}));
        }
        EXPECT_EQ(byte(t.h, kTag), 0x80u + c.index);
    }
}

struct InputCase {
    u32 raw;
    u8 page, neighbours, bits, list_mode;
    u8 cursor_before;
    u8 page_after, cursor_after;
    std::vector<u32> sounds;
};

class InputStep : public testing::TestWithParam<InputCase> {};

TEST_P(InputStep, CursorAndPageMoves) {
    const InputCase& c = GetParam();
    List t;
    std::vector<u8> rec(24, 0);
    rec[4] = c.page;
    rec[8 + (c.page & 3)] = c.cursor_before;
    rec[12] = c.neighbours;
    rec[13] = c.bits;
    rec[15] = c.list_mode;
    t.h.write_ram(kRec, rec.data(), 24);
    put16(t.h, kRaw, c.raw);
    const RunReport r = t.h.call(kInputStep, {kRec});
    expect_returned(r);
    EXPECT_EQ(r.calls.back().target, kDraw);
    EXPECT_EQ(t.at(4), c.page_after);
    EXPECT_EQ(t.at(8 + (c.page & 3)), c.cursor_after);
    EXPECT_EQ(t.sounds, c.sounds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputStep,
    testing::Values(InputCase{0x1000, 1, 1, 0x7, 0, 5, 1, 6, {4}},         // up
                    InputCase{0x1000, 1, 2, 0x7, 0, 5, 1, 5, {}},          // up without an entry after
                    InputCase{0x4000, 1, 2, 0x7, 0, 5, 1, 4, {4}},         // down
                    InputCase{0x5000, 1, 3, 0x7, 0, 5, 1, 5, {4, 4}},      // up and down
                    InputCase{0x8000, 2, 0, 0xF, 0, 0, 2, 0, {4}},         // four pages: 2 stays
                    InputCase{0x8000, 0, 0, 0x8, 0, 0, 3, 0, {4}},         // four pages: 0 to 3
                    InputCase{0x8000, 3, 0, 0x8, 0, 0, 1, 0, {4}},         // 3 to 1
                    InputCase{0xA000, 0, 0, 0xF, 0, 0, 0, 0, {4, 4}},      // left then right: 0, 3, 0
                    InputCase{0x8000, 2, 0, 0x7, 0, 0, 2, 0, {}},          // three pages: 2 stays, silent
                    InputCase{0x8000, 0, 0, 0x5, 0, 0, 0, 0, {}},          // page 1 absent
                    InputCase{0x8000, 0, 0, 0x3, 0, 0, 1, 0, {4}},         // three pages: 0 to 1
                    InputCase{0x2000, 1, 0, 0x3, 0, 0, 0, 0, {4}},         // back to 0
                    InputCase{0x2000, 0, 0, 0x3, 0, 0, 0, 0, {}},          // page 0: nothing
                    InputCase{0x2000, 2, 0, 0xF, 0, 0, 1, 0, {4}},         // four pages: 2 to 1
                    InputCase{0x1000, 1, 1, 0x7, 1, 5, 1, 5, {}}));        // list mode bit 0: no input

}  // namespace
}  // namespace gamelowtest
