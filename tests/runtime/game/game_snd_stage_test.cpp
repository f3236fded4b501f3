// The stage entry with its program load, and the menu screen preparation,
// with the program load, the graphics calls, the loaders and the flag test
// scripted.
#include "game_snd_fixture.h"

namespace gsndtest {
namespace {

using testing::ElementsAre;

constexpr u32 kStageEntry = 0x80053214u, kStageLoad = 0x80053318u, kMenuPrep = 0x800533F4u;
constexpr u32 kProgramLoad = 0x800365F4u, kLoadImage = 0x80063B78u, kRoomEntry = 0x800446E4u;
constexpr u32 kBehaviour = 0x801FEC1Cu, kTable = 0x80170000u;
constexpr u32 kPauseTask = 0x800369F0u, kGfxReset = 0x800633F4u, kScreen = 0x800672CCu, kGeomOffset = 0x8006CE14u;
constexpr u32 kScreenOffsets = 0x800321B8u, kStoreImage = 0x80063BDCu, kFadeSnap = 0x800272A0u;
constexpr u32 kItemGraphics = 0x8002D8D4u, kPictureLoad = 0x80054C28u, kFlagTest = 0x80048F54u;
constexpr u32 kProjection = 0x80068048u, kViewpoint = 0x80068848u, kAmbient = 0x80068688u, kLightMode = 0x800685FCu;

void stub_all(GuestHarness& h, Callees& c) {
    for (u32 fn : {kProgramLoad, kLoadImage, kRoomEntry, kMusicStop, kPauseTask, kGfxReset, kScreen, kGeomOffset,
                   kScreenOffsets, kStoreImage, kFadeSnap, kItemGraphics, kPictureLoad, kFlagTest, kProjection,
                   kViewpoint, kAmbient, kLightMode})
        h.stub(fn, [&c, fn](CPUState& cpu) { cpu.gpr[V0] = c.of(fn).next(); });
}

TEST(GameSndStage, StageEntryLoadsTheProgramAndEntersTheRoom) {
    for (bool replay : {false, true}) {
        for (u32 seq : {0xFFu, 1u}) {
            GuestHarness h;
            Callees c;
            install(h, c);
            stub_all(h, c);
            put8(h, 0x800C8660u, 3);
            put8(h, 0x800C8661u, 7);
            put8(h, 0x800C8663u, 4);
            put8(h, kSeqSlot, seq);
            h.write_word(kMusicWord, 0x0905);
            h.write_word(kFlags1, replay ? 0x10000000u : 0);
            put16(h, 0x8009266Cu + 2 * 3, 812);
            h.write_word(0x801FED44u, 0x1234);
            h.write_word(kBehaviour, kTable);
            for (u32 e = 0; e < 60; ++e) h.write_word(kTable + 4 * e, 0xAA00 + e);
            const u32 row = 0x800C879Cu + 32 * 3;
            for (u32 r = 0; r < 32; ++r) put8(h, row + r, 0x40 + r);
            RunReport run = h.call(kStageEntry);
            expect_returned(run);
            std::vector<u32> want = {kProgramLoad, kSleep, kLoadImage, kRoomEntry};
            if (seq != 0xFF) want.insert(want.begin(), kMusicStop);
            EXPECT_EQ(targets(run), want);
            EXPECT_THAT(calls_to(run, kProgramLoad)[0].args, ElementsAre(2u, 812u, testing::_, testing::_));
            const GuestCall img = calls_to(run, kLoadImage)[0];
            EXPECT_EQ(img.args[1], 0x80105400u + 0x1234u);
            EXPECT_EQ(get16(h, img.args[0]), 960u);
            EXPECT_EQ(get16(h, img.args[0] + 2), 452u);
            EXPECT_EQ(get16(h, img.args[0] + 4), 64u);
            EXPECT_EQ(get16(h, img.args[0] + 6), 56u);
            EXPECT_EQ(get8(h, 0x800C8663u), 31u);
            EXPECT_EQ(h.read_word(0x800CF870u), row);
            EXPECT_EQ(h.read_word(kMusicWord), 255u);
            EXPECT_EQ(h.read_word(kWorkBuffer), 0x80105400u + 0x1234u);
            EXPECT_EQ(h.read_word(0x800CAB20u), 0x80105400u + 0x1234u);
            EXPECT_EQ(get8(h, row + 7), replay ? 0xFFu : 0x47u);
            EXPECT_EQ(get8(h, row + 6), 0x46u);
            for (u32 e = 0; e < 60; ++e) {
                const u32 want_entry = e == 19 ? 0x8002355Cu : (e >= 23 && e <= 47) ? 0x800591C0u : 0xAA00 + e;
                EXPECT_EQ(h.read_word(kTable + 4 * e), want_entry) << e;
            }
        }
    }
}


TEST(GameSndStage, MenuPageChoiceAndPageGraphics) {
    struct Case {
        u32 flags0, pickup, page, cursor;
        std::vector<u32> loaders;
    } cases[] = {{0, 0, 0, 0xEE, {}},
                 {0x3E00, 0, 5, 0xEE, {}},
                 {0x2000, 50, 1, 0xEE, {}},
                 {0x2000, 51, 6, 51, {kPictureLoad}},
                 {0x1000, 0, 2, 0xEE, {kItemGraphics}},
                 {0x0C00, 0, 4, 0x33, {kPictureLoad}},
                 {0x0800, 0, 3, 0x33, {kPictureLoad}}};
    for (const Case& k : cases) {
        GuestHarness h;
        Callees c;
        install(h, c);
        stub_all(h, c);
        h.write_word(kFlags0, k.flags0);
        put8(h, 0x800C8666u, k.pickup);
        put8(h, 0x800B8C03u, 0xEE);
        h.write_word(0x800B89E4u, 0x80150000u);
        h.write_word(0x80150008u, 0x80151000u);
        put8(h, 0x80151008u, 0x33);
        constexpr u32 word = 0x80180000u;
        RunReport r = h.call(kMenuPrep, {word});
        expect_returned(r);
        EXPECT_EQ(get8(h, 0x800B8BF8u), k.page) << std::hex << k.flags0;
        EXPECT_EQ(get8(h, 0x800B8C03u), k.cursor) << std::hex << k.flags0;
        EXPECT_EQ(h.read_word(word), 0x4000u);
        std::vector<u32> loaders;
        for (u32 t : targets(r))
            if (t == kPictureLoad || t == kItemGraphics) loaders.push_back(t);
        EXPECT_EQ(loaders, k.loaders) << std::hex << k.flags0;
        EXPECT_EQ(get8(h, 0x800B8BF9u), 0u);
        EXPECT_EQ(get8(h, 0x800B8C0Bu), 8u);
    }
}

TEST(GameSndStage, MenuEarlyPathAndCommonSteps) {
    GuestHarness h;
    Callees c;
    install(h, c);
    stub_all(h, c);
    h.write_word(kFlags0, 0x2100);
    put8(h, 0x800C301Cu, 1);
    put8(h, 0x800B8BF8u, 3);
    constexpr u32 word = 0x80180000u;
    h.write_word(word, 0x77);
    RunReport r = h.call(kMenuPrep, {word});
    expect_returned(r);
    EXPECT_THAT(targets(r), ElementsAre(kPauseTask, kGfxReset, kScreen, kGeomOffset, kScreenOffsets, kStoreImage,
                                        kFadeSnap, kSleep));
    EXPECT_EQ(calls_to(r, kPauseTask)[0].args[0], 0u);
    const GuestCall screen = calls_to(r, kScreen)[0];
    EXPECT_THAT(screen.args, ElementsAre(320u, 240u, 4u, 0u));
    EXPECT_EQ(screen.stack_args[0], 0u);
    EXPECT_THAT(calls_to(r, kStoreImage)[0].args, ElementsAre(0x1F800368u, 0x801F6900u, testing::_, testing::_));
    EXPECT_EQ(get16(h, 0x1F800368u), 384u);
    EXPECT_EQ(get16(h, 0x1F80036Eu), 256u);
    EXPECT_EQ(get8(h, 0x800CF86Fu), 2u);
    EXPECT_EQ(get16(h, 0x800CAB0Au), 0xE800u);
    EXPECT_EQ(get8(h, 0x800C301Cu), 0u);
    EXPECT_EQ(get8(h, 0x800B8BF9u), 8u);
    EXPECT_EQ(get8(h, 0x800B8BF8u), 3u);
    EXPECT_EQ(h.read_word(word), 0x77u);
}

TEST(GameSndStage, MenuStateFromThePlayerTypeAndFlags) {
    struct Case {
        u32 type;
        std::vector<u32> tests;  // answers of the flag tests, in order
        u32 c01, c02, c07, ntests;
    } cases[] = {{0, {1}, 0, 6, 1, 1},          {1, {0}, 3, 8, 0, 1},       {2, {1}, 2, 8, 1, 1},
                 {3, {0, 1, 0}, 1, 6, 1, 3},    {3, {4, 1, 0}, 1, 6, 0, 1}, {3, {0, 0, 0}, 1, 6, 0, 2},
                 {3, {0, 1, 4}, 1, 6, 0, 3}};
    for (const Case& k : cases) {
        GuestHarness h;
        Callees c;
        install(h, c);
        stub_all(h, c);
        put8(h, 0x800C5125u, k.type);
        c.of(kFlagTest).queue = std::deque<u32>(k.tests.begin(), k.tests.end());
        RunReport r = h.call(kMenuPrep, {0x80180000u});
        expect_returned(r);
        EXPECT_EQ(get8(h, 0x800B8C01u), k.c01) << k.type;
        EXPECT_EQ(get8(h, 0x800B8C02u), k.c02) << k.type;
        EXPECT_EQ(get8(h, 0x800B8C07u), k.c07) << k.type;
        std::vector<GuestCall> tests = calls_to(r, kFlagTest);
        ASSERT_EQ(tests.size(), k.ntests) << k.type;
        EXPECT_THAT(tests[0].args, ElementsAre(0x800C8700u, 127u, testing::_, testing::_));
        if (k.ntests == 3) {
            EXPECT_THAT(tests[2].args, ElementsAre(0x800C8694u, 34u, testing::_, testing::_));
        }
        EXPECT_EQ(h.read_word(0x800B69E8u), 15000u);
        EXPECT_EQ(h.read_word(0x800B7F38u), static_cast<u32>(-100));
        EXPECT_EQ(h.read_word(0x800B7F4Cu), static_cast<u32>(-100));
        EXPECT_THAT(calls_to(r, kAmbient)[0].args, ElementsAre(409u, 409u, 409u, testing::_));
        EXPECT_EQ(targets(r).back(), kLightMode);
    }
}

}  // namespace
}  // namespace gsndtest
