// The game's XA music: the music control, the track start with its five
// passes, the CD mixer levels, the loader reset and the per-frame loader
// service in its three states, with the CD library scripted (the position
// conversion is the real compiled library routine); and the resume rows
// of the whole unit.
#include "game_load_fixture.h"
#include "runtime/core/dispatch_table.h"

namespace gloadtest {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

TEST(GameLoadMusic, MixerLevels) {
    struct Case {
        u32 flag, level;
        std::vector<u8> record;
    } cases[] = {{1, 128, {128, 0, 128, 0}}, {0, 128, {64, 64, 64, 64}}, {0, 255, {127, 127, 127, 127}},
                 {0, 1, {0, 0, 0, 0}},       {1, 1, {1, 0, 1, 0}},        {2, 128, {64, 64, 64, 64}},
                 {1, 0x180, {128, 0, 128, 0}}, {0, 0x180, {64, 64, 64, 64}}};
    for (const Case& k : cases) {
        GuestHarness h;
        CdScript s;
        install(h, s);
        h.write_word(kStereoFlag, k.flag);
        h.write_word(kAudioVolume, 77);
        RunReport r = h.call(kMixLevel, {k.level});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 1u);
        ASSERT_EQ(s.mix_records.size(), 1u);
        EXPECT_EQ(s.mix_records[0], k.record) << k.flag << " " << k.level;
        EXPECT_EQ(calls_to(r, kCdMix)[0].args[0], kMixRecord);
        EXPECT_EQ(h.read_word(kAudioVolume), 77u);
    }
}

TEST(GameLoadMusic, VolumeAndMixSelectors) {
    GuestHarness h;
    CdScript s;
    install(h, s);
    RunReport r = h.call(kSetVolume, {0x1FF});
    expect_returned(r);
    EXPECT_EQ(h.read_word(kAudioVolume), 255u);
    EXPECT_TRUE(r.calls.empty());
    h.write_word(kAudioVolume, 128);
    expect_returned(h.call(kStereo));
    EXPECT_EQ(h.read_word(kStereoFlag), 1u);
    expect_returned(h.call(kMono));
    EXPECT_EQ(h.read_word(kStereoFlag), 0u);
    ASSERT_EQ(s.mix_records.size(), 2u);
    EXPECT_EQ(s.mix_records[0], (std::vector<u8>{128, 0, 128, 0}));
    EXPECT_EQ(s.mix_records[1], (std::vector<u8>{64, 64, 64, 64}));
}

TEST(GameLoadMusic, ControlModesAndStopRamp) {
    for (u32 mode : {0u, 3u, 0xFFFFu}) {
        GuestHarness h;
        CdScript s;
        install(h, s);
        h.write_word(kAudioVolume, 5);
        RunReport r = h.call(kMusic, {mode, 1});
        expect_returned(r);
        EXPECT_TRUE(r.calls.empty()) << mode;
    }
    for (u32 volume : {0u, 3u}) {
        GuestHarness h;
        CdScript s;
        install(h, s);
        h.write_word(kAudioVolume, volume);
        h.write_word(kLoaderState, 2);
        h.write_word(kGameFlags0, 0xFFFFFFFFu);
        RunReport r = h.call(kMusic, {0x30002, 0});
        expect_returned(r);
        std::vector<u32> want;
        for (u32 v = volume; v > 0; --v) want.push_back(v);
        want.push_back(0);
        EXPECT_EQ(s.mix_levels, want);
        EXPECT_THAT(first_args(r, kCdControlB), ElementsAre(9u));
        EXPECT_EQ(h.read_word(kLoaderState), 0u);
        EXPECT_EQ(h.read_word(kGameFlags0), 0xFFFDFFFFu);
        EXPECT_EQ(h.read_word(kAudioVolume), volume);
    }
}

// The worked track table: seven words, five tracks on two channels, in
// the music file of stage 2 (file 30 at sector 10,000).
constexpr u32 kTable = 0x80110000u, kBase = 10000u;
void put_tracks(GuestHarness& h) {
    const u16 words[] = {0, 16, 32 | 0x8000, 48, 0, 18 | 0x8000, 32};
    for (u32 i = 0; i < 7; ++i) put16(h, kTable + 2 * i, words[i]);
    h.write_word(kTrackTablePtr, kTable);
    put8(h, kStageIndex, 2);
    put16(h, kMusicFileTable + 4, 30);
    put_row(h, 30, kBase, 123456, 0);
}

TEST(GameLoadMusic, TrackTableChannelsAndSectors) {
    struct Case {
        u32 arg, channel, start, end;
    } cases[] = {{0, 0, 0, 256}, {1, 0, 256, 512}, {2, 0, 512, 768}, {3, 1, 1, 289}, {65540, 1, 289, 513}};
    for (const Case& k : cases) {
        GuestHarness h;
        CdScript s;
        install(h, s);
        put_tracks(h);
        RunReport r = h.call(kMusic, {65537, k.arg});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 1u);
        EXPECT_EQ(get8(h, kFilterRecord), 1u);
        EXPECT_EQ(get8(h, kFilterRecord + 1), k.channel) << k.arg;
        EXPECT_EQ(h.read_word(kTrackStartSector), kBase + k.start) << k.arg;
        EXPECT_EQ(h.read_word(kTrackEndSector), kBase + k.end) << k.arg;
        EXPECT_EQ(h.read_word(kStartAttempts), 1u);
        EXPECT_EQ(h.read_word(kLoaderState), 1u);
        EXPECT_EQ(get8(h, kLoaderStatus), 1u);
        EXPECT_THAT(first_args(r, kCdControlB), ElementsAre(1u, 14u, 13u, 21u));
        EXPECT_THAT(first_args(r, kCdControlF), ElementsAre(1u, 27u));
        std::vector<GuestCall> b = calls_to(r, kCdControlB);
        EXPECT_EQ(get8(h, b[1].args[1]), 0xC8u);
        EXPECT_EQ(b[2].args[1], kFilterRecord);
        EXPECT_EQ(b[3].args[1], kTrackStartPosition);
        EXPECT_EQ(calls_to(r, kCdControlF)[1].args[1], kTrackStartPosition);
        EXPECT_THAT(first_args(r, kSpuCdSwitch), ElementsAre(0u));
        EXPECT_EQ(calls_to(r, kSpuCdSwitch)[0].args[2], 1u);
    }
    // sector 0 gives 00:02:00
    GuestHarness h;
    CdScript s;
    install(h, s);
    put_tracks(h);
    put_row(h, 30, 0, 1, 0);
    expect_returned(h.call(kTrackStart, {0}));
    EXPECT_EQ(get_bytes(h, kTrackStartPosition, 3), (std::vector<u8>{0x00, 0x02, 0x00}));
}

TEST(GameLoadMusic, FivePassesFromTheTrackChoice) {
  {
    GuestHarness h;
    CdScript s;
    s.control_b.fallback = 0;  // set mode always refused (the wrapper's status too)
    s.control_b.queue = {1};
    install(h, s);
    put_tracks(h);
    h.write_word(kLoaderState, 2);
    RunReport r = h.call(kTrackStart, {1});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_EQ(h.read_word(kStartAttempts), 6u);
    EXPECT_EQ(h.read_word(kLoaderState), 0u);
    EXPECT_EQ(calls_to(r, kCdControlB).size(), 1u + 5u);
  }
    // a started track can be restarted four times; the fifth gives up
    // after its status command
    GuestHarness h2;
    CdScript s2;
    install(h2, s2);
    put_tracks(h2);
    expect_returned(h2.call(kTrackStart, {1}));
    for (int i = 0; i < 4; ++i) {
        expect_returned(h2.call(kStreamStart));
        EXPECT_EQ(h2.cpu().gpr[V0], 1u);
    }
    RunReport last = h2.call(kStreamStart);
    expect_returned(last);
    EXPECT_EQ(h2.cpu().gpr[V0], 0u);
    EXPECT_THAT(first_args(last, kCdControlB), ElementsAre(1u));
    EXPECT_EQ(h2.read_word(kLoaderState), 0u);
}

TEST(GameLoadMusic, ResetStartsTheLibraryAndIdles) {
    GuestHarness h;
    CdScript s;
    s.start.queue = {0, 0};
    install(h, s);
    for (u32 a : {kLoaderStatus, kReadStatus, kDriveStatus, kFileCheckSkip}) put8(h, a, 0x5A);
    h.write_word(kLoaderState, 2);
    RunReport r = h.call(kReset);
    expect_returned(r);
    EXPECT_EQ(calls_to(r, kCdStart).size(), 3u);
    for (u32 a : {kLoaderStatus, kReadStatus, kDriveStatus, kFileCheckSkip}) EXPECT_EQ(get8(h, a), 0u);
    EXPECT_EQ(h.read_word(kAudioVolume), 128u);
    EXPECT_EQ(h.read_word(kLoaderState), 0u);
    EXPECT_TRUE(s.mix_levels.empty());
}

// A harness with the game's handler table planted.
void prepare_service(GuestHarness& h, CdScript& s) {
    install(h, s);
    h.write_word(kStateHandlers + 0, kIdle);
    h.write_word(kStateHandlers + 4, kStarting);
    h.write_word(kStateHandlers + 8, kPlaying);
    h.set_dispatch_budget(1000000);
}

TEST(GameLoadMusic, ServiceRepairsAndIdles) {
    GuestHarness h;
    CdScript s;
    prepare_service(h, s);
    h.write_word(kLoaderState, 7);
    put8(h, kLoaderStatus, 9);
    h.write_word(kGameFlags0, 0x20001);
    RunReport r = h.call(kService);
    expect_returned(r);
    EXPECT_EQ(h.read_word(kLoaderState), 0u);
    EXPECT_EQ(get8(h, kLoaderStatus), 0u);
    EXPECT_EQ(h.read_word(kGameFlags0), 1u);
    EXPECT_TRUE(r.calls.empty());
}

TEST(GameLoadMusic, StartingStateWaitsThenRampsUp) {
    {   // not yet reported: only the poll's answer is stored
        GuestHarness h;
        CdScript s;
        s.sync.fallback = 0;
        prepare_service(h, s);
        h.write_word(kLoaderState, 1);
        h.write_word(kStartFadeLevel, 9);
        RunReport r = h.call(kService);
        expect_returned(r);
        EXPECT_EQ(h.read_word(kStartFadeLevel), 0u);
        EXPECT_EQ(h.read_word(kLoaderState), 1u);
        EXPECT_EQ(r.calls.size(), 1u);
    }
    for (u32 volume : {0u, 3u}) {
        GuestHarness h;
        CdScript s;
        s.sync.fallback = 2;
        s.status = 0x22;
        prepare_service(h, s);
        h.write_word(kLoaderState, 1);
        h.write_word(kAudioVolume, volume);
        h.write_word(kStreamFrameCount, 40);
        RunReport r = h.call(kService);
        expect_returned(r);
        std::vector<u32> want;
        for (u32 v = 0; v < volume; ++v) want.push_back(v);
        want.push_back(volume);
        EXPECT_EQ(s.mix_levels, want);
        EXPECT_EQ(h.read_word(kLoaderState), 2u);
        EXPECT_EQ(h.read_word(kStreamFrameCount), 0u);
        EXPECT_EQ(h.read_word(kGameFlags0), 0x20000u);
        EXPECT_EQ(get8(h, kLoaderStatus), 2u);
        EXPECT_EQ(calls_to(r, kCdControlB)[0].args[2], kStartStatusResult);
    }
}

TEST(GameLoadMusic, StartingStateGivesUp) {
    {   // 181 spinning services are waited; the 182nd stops
        GuestHarness h;
        CdScript s;
        s.sync.fallback = 2;
        s.status = 0x02;
        prepare_service(h, s);
        h.write_word(kLoaderState, 1);
        h.write_word(kAudioVolume, 2);
        h.write_word(kStreamFrameCount, 180);
        expect_returned(h.call(kService));
        EXPECT_EQ(h.read_word(kLoaderState), 1u);
        EXPECT_TRUE(s.mix_levels.empty());
        RunReport r = h.call(kService);
        expect_returned(r);
        EXPECT_EQ(h.read_word(kStreamFrameCount), 182u);
        EXPECT_EQ(h.read_word(kLoaderState), 0u);
        EXPECT_EQ(s.mix_levels, (std::vector<u32>{2, 1, 0}));
        EXPECT_EQ(first_args(r, kCdControlB).back(), 9u);
        EXPECT_EQ(calls_to(r, kSpuCdSwitch)[0].args[2], 0u);
    }
    {   // motor off: stopped at once
        GuestHarness h;
        CdScript s;
        s.sync.fallback = 2;
        s.status = 0x20;
        prepare_service(h, s);
        h.write_word(kLoaderState, 1);
        expect_returned(h.call(kService));
        EXPECT_EQ(h.read_word(kLoaderState), 0u);
        EXPECT_EQ(h.read_word(kStreamFrameCount), 0u);
    }
    {   // disk error: the stop, and a drive still reading still ramps up
        GuestHarness h;
        CdScript s;
        s.sync.queue = {5};
        s.status = 0x22;
        prepare_service(h, s);
        h.write_word(kLoaderState, 1);
        h.write_word(kAudioVolume, 1);
        RunReport r = h.call(kService);
        expect_returned(r);
        EXPECT_EQ(s.mix_levels, (std::vector<u32>{1, 0, 0, 1}));
        EXPECT_EQ(h.read_word(kLoaderState), 2u);
        EXPECT_EQ(h.read_word(kGameFlags0), 0x20000u);
    }
}

struct PlayCase {
    u32 count, position;
    u32 status, state, stops;
};

TEST(GameLoadMusic, PlayingStatePositionAndTimeLimit) {
    constexpr u32 e = 20000;
    PlayCase cases[] = {
        {10, e, 3, 2, 0},          // plays on
        {10, e + 4500, 4, 0, 1},   // past the end: stop
        {10, e + 4501, 6, 1, 0},   // far past: restart
        {2250, e + 1, 5, 0, 2},    // end and time limit in one service
        {2250, e, 5, 0, 1},        // time limit
    };
    for (const PlayCase& k : cases) {
        GuestHarness h;
        CdScript s;
        s.pos_to_int.fallback = k.position;
        prepare_service(h, s);
        put_tracks(h);
        expect_returned(h.call(kTrackStart, {0}));
        s.mix_levels.clear();
        h.write_word(kLoaderState, 2);
        h.write_word(kTrackEndSector, e);
        h.write_word(kAudioVolume, 2);
        h.write_word(kStreamFrameCount, k.count);
        RunReport r = h.call(kService);
        expect_returned(r);
        EXPECT_EQ(get8(h, kLoaderStatus), k.status) << k.count << " " << k.position;
        EXPECT_EQ(h.read_word(kLoaderState), k.state) << k.count << " " << k.position;
        EXPECT_EQ(h.read_word(kCurrentSector), k.position);
        EXPECT_EQ(calls_to(r, kSpuCdSwitch).size(), k.stops + (k.status == 6 ? 1u : 0u));
        EXPECT_EQ(calls_to(r, kCdControlB)[0].args[0], 0x11u);
        EXPECT_EQ(calls_to(r, kCdControlB)[0].args[2], kPlayResult);
        EXPECT_EQ(calls_to(r, kCdPosToInt)[0].args[0], kPlayResult + 5);
        if (k.status == 6) {
            EXPECT_EQ(s.mix_levels, (std::vector<u32>{2, 1}));  // the mixer stays at level 1
            EXPECT_EQ(h.read_word(kStreamFrameCount), 0u);
        }
        if (k.stops == 2) { EXPECT_EQ(s.mix_levels, (std::vector<u32>{2, 1, 0, 2, 1, 0})); }
    }
}

TEST(GameLoadMusic, PlayingStateStatusCheck) {
    struct Case {
        u32 status_byte, loader_status, state;
    } cases[] = {{0x22, 3, 2}, {0x32, 8, 0}, {0x26, 8, 0}, {0x02, 8, 0}};
    for (const Case& k : cases) {
        GuestHarness h;
        CdScript s;
        s.statuses = {k.status_byte};  // then the pause's wrapper sees a ready drive
        prepare_service(h, s);
        h.write_word(kLoaderState, 2);
        h.write_word(kStreamFrameCount, 768);
        RunReport r = h.call(kService);
        expect_returned(r);
        EXPECT_EQ(get8(h, kLoaderStatus), k.loader_status);
        EXPECT_EQ(h.read_word(kLoaderState), k.state);
        EXPECT_EQ(h.read_word(kStreamFrameCount), 769u);
        EXPECT_EQ(calls_to(r, kCdControlB)[0].args[0], 1u);
        EXPECT_TRUE(calls_to(r, kCdPosToInt).empty());
    }
}

TEST(GameLoadRows, EveryRowResumes) {
    GuestHarness h;
    CdScript s;
    install(h, s);
    h.cpu().gpr[SP] = GuestHarness::kStackTop;
    h.cpu().gpr[RA] = GuestHarness::kSentinel;
    u32 rows = 0;
    for (u32 i = 0; i < k_psx_game_tables.row_count; ++i) {
        const PsxDispatchRow& row = k_psx_game_tables.rows[i];
        rows += row.addr >= kUnitLo && row.addr < kUnitHi && row.resume_pc != 0;
    }
    EXPECT_GT(rows, 150u);
    std::vector<std::string> missed;
    for (const std::string& m : harness::rows_not_resumed(h, k_psx_game_tables, [](u32 a) { return a >= kUnitLo && a < kUnitHi; })) {
        const u32 addr = static_cast<u32>(std::stoul(m, nullptr, 16));
        if (addr >= kUnitLo && addr < kUnitHi) missed.push_back(m);
    }
    EXPECT_THAT(missed, testing::IsEmpty());
}

}  // namespace
}  // namespace gloadtest
