// The page viewer through the dispatcher, frame by frame: its opening, page
// turns with their slides and page-pair loads, the close that hands back to
// the entry list, the input step's page and close-marker rules, and the
// page-image loaders with the file read, transfers and uploads as stubs.
#include <gmock/gmock.h>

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

constexpr u32 kLo = 0x800281F0u, kHi = 0x800295D4u;
constexpr u32 kViewerFrame = 0x800281F0u, kInput = 0x80028284u, kMachine = 0x80028460u;
constexpr u32 kImageLoad = 0x80028A54u, kPairLoad = 0x80028B80u;
constexpr u32 kState = 0x800B9298u;
constexpr u32 kSound = 0x800523E4u, kSortSprite = 0x80066D14u, kSortBox = 0x80066740u;
constexpr u32 kReadVBlank = 0x8002AE94u, kDrawSync = 0x800638B4u, kLoadImage = 0x80063B78u, kStdUpload = 0x80033FF0u;
constexpr u32 kPadHeld = 0x800CF84Cu, kPadPressed = 0x800CF850u;
constexpr u32 kKey = 0x800B8C05u, kRow34 = 0x80092CDCu;
constexpr u32 kPageSprite = 0x8008E2D4u;

// The viewer's state table as the transitions use it (1, 12, 17, 18: the
// advance code).
const u32 kHandlers[19] = {0x800284A4, 0x800287D8, 0x800284DC, 0x80028578, 0x800285C4, 0x800285CC, 0x800285E4,
                           0x80028624, 0x80028630, 0x80028648, 0x80028690, 0x80028728, 0x800287D8, 0x8002876C,
                           0x80028784, 0x800287B8, 0x800287EC, 0x800287D8, 0x800287D8};

struct Viewer : gametest::GuestBytes<Viewer> {
    GuestHarness h;
    std::vector<u32> reads;      // files read
    std::vector<u32> sprite_x;   // page sprite x at each page-sprite sort
    std::vector<u32> sounds;     // sound numbers (a1)
    std::vector<u32> pair_keys;  // keys of the pair loads that reached the read

    Viewer() {
        h.load_text(kLo, std::vector<u8>(kHi - kLo, 0));
        for (u32 i = 0; i < 19; ++i) h.write_word(0x80010270u + 4u * i, kHandlers[i]);
        for (u32 a : {kSortBox, kDrawSync, kLoadImage, kStdUpload}) h.stub(a);
        h.stub(kReadVBlank, [this](CPUState& c) { reads.push_back(c.gpr[A0]); });
        h.stub(kSortSprite, [this](CPUState& c) {
            if (c.gpr[A0] == kPageSprite) sprite_x.push_back(get16(kPageSprite + 4u));
        });
        h.stub(kSound, [this](CPUState& c) {
            EXPECT_EQ(c.gpr[A0], 3u);
            sounds.push_back(c.gpr[A1]);
        });
        // Entry row 0, list page 0, line 1: entry id 5 with three pages,
        // first pair 2 (sub-files 40 and 41).
        put8(0x8008E44Cu + 1u, 5);
        put8(0x8008E074u + 5u, 3);
        put8(0x8008E43Cu + 5u, 2);
        put16(0x8008E014u + 4u, 40);
        put16(0x8008E014u + 6u, 41);
        put16(0x8008E010u, 11);  // list image file of list page 0
        put16(0x8008E070u, 12);  // the frame image file
        put8(kState + 5u, 1);
    }
    RunReport call(u32 fn, std::vector<u32> args) {
        RunReport r = h.call(fn, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
    // One frame with the given newly pressed buttons.
    void frame(u32 pressed = 0) {
        put16(kPadPressed, pressed);
        put16(kPadHeld, pressed);
        call(kViewerFrame, {kState});
    }
    i32 slide() { return static_cast<i16>(get16(kState + 12u)); }
    u32 state() { return get8(kState + 2u); }
};

TEST(GameRunViewer, OpensTurnsPagesAndClosesFrameByFrame) {
    Viewer v;
    // Opening: the frame image, then page 0's pair slides in from the right.
    v.frame();
    EXPECT_EQ(v.state(), 2u);
    EXPECT_EQ(v.reads, (std::vector<u32>{12}));
    for (int i = 0; i < 8; ++i) v.frame();
    EXPECT_EQ(v.reads, (std::vector<u32>{12, 34}));
    EXPECT_EQ(v.state(), 4u);
    const std::vector<u32> in = {296 + 24, 146 + 24, 71 + 24, 34 + 24, 16 + 24, 7 + 24, 3 + 24, 1 + 24, 0 + 24};
    EXPECT_EQ(v.sprite_x, in);
    v.frame();  // idle clears busy
    EXPECT_EQ(v.get8(kState + 9u), 0u);

    // Two right turns: 0 -> 1 loads nothing, 1 -> 2 loads the next pair.
    for (u32 turn = 1; turn <= 2; ++turn) {
        v.sprite_x.clear();
        v.sounds.clear();
        const size_t reads_before = v.reads.size();
        v.frame(0x2000);
        u32 frames = 1;
        while (v.state() != 4u) {
            v.frame();
            ++frames;
        }
        EXPECT_EQ(frames, 18u);
        EXPECT_EQ(v.get8(kState + 6u), turn);
        EXPECT_EQ(v.sounds, (std::vector<u32>{8}));
        EXPECT_EQ(v.reads.size() - reads_before, turn == 2 ? 1u : 0u);
        std::vector<u32> xs;
        for (i32 x : {-1, -3, -7, -15, -31, -63, -127, -255, -511, -511, 146, 71, 34, 16, 7, 3, 1, 0})
            xs.push_back(static_cast<u32>(x + 24) & 0xFFFFu);
        EXPECT_EQ(v.sprite_x, xs);
        v.frame();
    }
    // On the last page right sets the close marker once; the page stays.
    v.sounds.clear();
    v.frame(0x2000);
    v.frame();
    v.frame(0x2000);
    EXPECT_EQ(v.sounds, (std::vector<u32>{4}));
    EXPECT_EQ(v.get8(kState + 16u), 1u);
    EXPECT_EQ(v.get8(0x8008E42Cu), 80u);  // close item at the marked level

    // A close from outside: out to the left, the list image, the hand-back.
    v.put8(kState + 2u, 13);
    v.put8(kState + 9u, 1);
    const size_t reads_before = v.reads.size();
    for (int i = 0; i < 11; ++i) v.frame();
    EXPECT_EQ(v.word(kState), 0x02010100u);
    EXPECT_EQ(v.slide(), -511);
    EXPECT_EQ(v.reads.size() - reads_before, 1u);
    EXPECT_EQ(v.reads.back(), 11u);
}

TEST(GameRunViewer, InputStepRules) {
    struct Case {
        u32 page, marker, pressed, held, hold, busy;
        u32 state, page_after, marker_after, hold_after;
        std::vector<u32> sounds;
    } cases[] = {
        {1, 0, 0x2000, 0x2000, 0, 0, 5, 1, 0, 1, {8}},             // right on a middle page
        {2, 0, 0x2000, 0x2000, 0, 0, 4, 2, 1, 1, {4}},             // right on the last page: marker
        {2, 1, 0x2000, 0x2000, 0, 0, 4, 2, 1, 1, {}},              // again: silent
        {2, 1, 0x8000, 0x8000, 0, 0, 4, 2, 0, 1, {4}},             // left clears the marker
        {0, 0, 0x8000, 0x8000, 0, 0, 4, 0, 0, 1, {}},              // left on page 0
        {1, 0, 0xA000, 0xA000, 0, 0, 8, 1, 0, 1, {8, 8}},          // both: two turns, left wins
        {0, 0, 0xA000, 0xA000, 0, 0, 5, 0, 0, 1, {8}},             // both on page 0: right
        {1, 0, 0, 0x2000, 19, 0, 4, 1, 0, 20, {}},                 // held, 20th counted frame
        {1, 0, 0, 0x2000, 20, 0, 5, 1, 0, 21, {8}},                // held, 21st: repeats
        {1, 0, 0, 0x2000, 127, 0, 4, 1, 0, 128, {}},               // the counter reads negative
        {1, 0, 0x2000, 0x2000, 7, 1, 4, 1, 0, 7, {}},              // busy: nothing, counter kept
    };
    for (const Case& k : cases) {
        Viewer v;
        v.h.stub(kMachine);
        v.put8(kState + 2u, 4);
        v.put8(kState + 6u, k.page);
        v.put8(kState + 16u, k.marker);
        v.put8(kState + 19u, k.hold);
        v.put8(kState + 9u, k.busy);
        v.put16(kPadPressed, k.pressed);
        v.put16(kPadHeld, k.held);
        const RunReport r = v.call(kInput, {kState});
        EXPECT_EQ(v.state(), k.state) << k.page << "/" << k.pressed << "/" << k.hold;
        EXPECT_EQ(v.get8(kState + 6u), k.page_after);
        EXPECT_EQ(v.get8(kState + 16u), k.marker_after);
        EXPECT_EQ(v.get8(kState + 19u), k.hold_after);
        EXPECT_EQ(v.sounds, k.sounds);
        EXPECT_EQ(r.calls.back().target, kMachine);
    }
}

TEST(GameRunViewer, PageImageLoaders) {
    // The same key: nothing at all.
    {
        Viewer v;
        v.put8(kKey, 7);
        const RunReport r = v.call(kImageLoad, {11, 7, 0});
        EXPECT_TRUE(r.calls.empty());
    }
    // A key of 256 + 7 never matches; the byte keeps 7. Standard layout.
    {
        Viewer v;
        v.put8(kKey, 7);
        v.h.write_word(0x8008E094u + 12u + 8u, 3);
        const RunReport r = v.call(kImageLoad, {11, 263, 1});
        EXPECT_EQ(v.get8(kKey), 7u);
        std::vector<u32> t;
        for (const GuestCall& c : r.calls) t.push_back(c.target);
        EXPECT_EQ(t, (std::vector<u32>{kDrawSync, kReadVBlank, kStdUpload}));
        EXPECT_THAT(r.calls[2].args, ElementsAre(0x801E10ECu, 0x8008E0A0u, 3u, ::testing::_));
    }
    // A page-archive sub-file in the raw layout: row 34 patched for the
    // read, its sector put back afterwards.
    Viewer v;
    v.put16(kRow34, 0xFFF0);
    v.put8(kRow34 + 8u, 0x12);
    v.h.write_word(kRow34 + 4u, 0x1111);
    v.put8(kRow34 + 9u, 0x22);
    v.h.write_word(0x8008DE70u + 8u * 3u, 0x20);
    v.h.write_word(0x8008DE74u + 8u * 3u, 0x8000);
    v.put8(0x8008DFE0u + 3u, 0xAB);
    v.h.write_word(0x8008E0B4u, 5);
    std::vector<u32> row_at_read;
    v.h.stub(kReadVBlank, [&](CPUState& c) {
        EXPECT_EQ(c.gpr[A0], 34u);
        EXPECT_EQ(c.gpr[A1], 0x801E10ECu);
        row_at_read = {v.get16(kRow34), v.get8(kRow34 + 8u), v.word(kRow34 + 4u), v.get8(kRow34 + 9u)};
    });
    std::vector<std::vector<u32>> loads;
    v.h.stub(kLoadImage, [&](CPUState& c) {
        std::vector<u32> l = {c.gpr[A1]};
        for (u32 k = 0; k < 4; ++k) l.push_back(v.get16(c.gpr[A0] + 2u * k));
        loads.push_back(l);
    });
    v.put16(0x8008E0ACu, 640);
    v.put16(0x8008E0AEu, 256);
    v.put16(0x8008E0B0u, 64);
    v.put16(0x8008E0B2u, 128);
    const RunReport r = v.call(kPairLoad, {3, 183, 2});
    EXPECT_EQ(row_at_read, (std::vector<u32>{0x0010, 0x13, 0x8000, 0xAB}));
    EXPECT_EQ(v.get16(kRow34), 0xFFF0u);
    EXPECT_EQ(v.get8(kRow34 + 8u), 0x12u);
    EXPECT_EQ(v.word(kRow34 + 4u), 0x8000u);
    EXPECT_EQ(v.get8(kRow34 + 9u), 0xABu);
    EXPECT_EQ(v.get8(kKey), 183u);
    ASSERT_EQ(loads.size(), 3u);
    EXPECT_THAT(loads[0], ElementsAre(0x801E10ECu, 0u, 485u, 16u, 1u));
    EXPECT_THAT(loads[1], ElementsAre(0x801E110Cu, 0u, 486u, 16u, 1u));
    EXPECT_THAT(loads[2], ElementsAre(0x801E112Cu, 640u, 256u, 64u, 128u));
    u32 syncs = 0;
    for (const GuestCall& c : r.calls) syncs += c.target == kDrawSync && c.args[0] == 0;
    EXPECT_EQ(syncs, 4u);
}

TEST(GameRunViewer, StateBeyondTheTableOnlyDrawsThePage) {
    Viewer v;
    v.put8(kState + 2u, 200);
    v.put16(kState + 12u, 0xFFF0);
    v.put8(kState + 6u, 0xFF);  // page -1: texture page 20, CLUT row 508
    v.call(kMachine, {kState});
    EXPECT_EQ(v.sprite_x, (std::vector<u32>{0x0008}));
    EXPECT_EQ(v.get16(kPageSprite + 12u), 20u);
    EXPECT_EQ(v.get16(kPageSprite + 18u), 508u);
    EXPECT_EQ(v.state(), 200u);
}

TEST(GameRunViewer, EveryRowResumesItsBlock) {
    Viewer v;
    v.h.cpu().gpr[SP] = GuestHarness::kStackTop;
    v.h.cpu().gpr[31] = GuestHarness::kSentinel;
    const auto missed = harness::rows_not_resumed(v.h, k_psx_game_tables, [](u32 a) { return a >= kLo && a < kHi; });
    EXPECT_TRUE(missed.empty()) << ::testing::PrintToString(missed);
}

}  // namespace
