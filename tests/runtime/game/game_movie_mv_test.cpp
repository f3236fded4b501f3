// The movie unit's stream, audio and picture routines through the
// dispatcher, their callees stubbed: the slice callback over a whole
// frame, the frame queries, the stream start and restart with their retry
// loops, the CD-audio fades and settings, the drive recovery, the picture
// decode's slices and the decoded-picture upload.
#include <gmock/gmock.h>

#include <array>
#include <vector>

#include "game_movie_rows.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

enum : u32 { V0 = 2, A0 = 4, A1 = 5, A2 = 6, A3 = 7, SP = 29 };

constexpr u32 kLo = 0x8005B000u, kHi = 0x8005C000u;

constexpr u32 kSliceBuffer = 0x800AF120u, kEndFrame = 0x800AF128u, kDepth = 0x800AF12Cu;
constexpr u32 kStartSector = 0x800AF19Cu, kSliceRect = 0x800AF1A0u, kSliceWords = 0x800AF1ACu;
constexpr u32 kSliceCount = 0x800AF1B0u, kSlicesPerFrame = 0x800AF1B4u, kBusy = 0x800AF1B8u;
constexpr u32 kFrameNumber = 0x800AF1BCu, kParkPos = 0x800AF1CCu, kFileRecord = 0x800AF1D0u;
constexpr u32 kMix = 0x800AF1E8u, kDeferred = 0x800B7504u;
constexpr u32 kVolume = 0x80092B38u, kStereo = 0x80092B3Cu;

constexpr u32 kFileSector = 0x800150FCu, kFadeUp = 0x8005B508u, kFadeDown = 0x8005B5C8u;
constexpr u32 kRecover = 0x8005B804u, kPark = 0x8005B858u;
constexpr u32 kMdecReset = 0x800612B4u, kMdecIn = 0x80061420u, kMdecOut = 0x8006149Cu;
constexpr u32 kMdecSync = 0x800614F8u, kMdecCallback = 0x80061558u, kDecodeVlc = 0x80061A48u;
constexpr u32 kDrawSync = 0x800638B4u, kLoadImage = 0x80063B78u;
constexpr u32 kCdSync = 0x80078284u, kCdControlF = 0x800782F4u, kCdControlB = 0x80078558u;
constexpr u32 kCdMix = 0x8007869Cu, kIntToPos = 0x80078720u, kPosToInt = 0x80078824u;
constexpr u32 kStreamRead = 0x8007B010u, kStreamClear = 0x8007B0C4u, kStreamReady = 0x8007B4CCu;
constexpr u32 kVSync = 0x8007C0D4u;

struct Rect {
    i16 x, y, w, h;
    bool operator==(const Rect&) const = default;
};

struct Movie {
    GuestHarness h;
    Movie() {
        h.load_text(kLo, std::vector<u8>(kHi - kLo, 0));
        h.cpu().gpr[SP] = GuestHarness::kStackTop;
    }
    RunReport run(u32 fn, std::vector<u32> args = {}) {
        RunReport r = h.call(fn, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        return r;
    }
    Rect rect(u32 a) {
        Rect r;
        h.read_ram(a, &r, sizeof r);
        return r;
    }
    std::array<u8, 4> mix() {
        std::array<u8, 4> m;
        h.read_ram(kMix, m.data(), 4);
        return m;
    }
    // Stubs returning v0 = value for each target.
    void answer(u32 target, u32 v) {
        h.stub(target, [v](CPUState& c) { c.gpr[V0] = v; });
    }
};

std::vector<u32> targets(const RunReport& r) {
    std::vector<u32> t;
    for (const GuestCall& c : r.calls) t.push_back(c.target);
    return t;
}

// ---- slice callback -------------------------------------------------------

TEST(GameMovieSlice, TwentySlicesOfAFrame) {
    for (u32 depth : {0u, 1u, 0x10u}) {
        Movie m;
        const u32 step = depth ? 24u : 16u;
        std::vector<Rect> uploads;
        std::vector<std::pair<u32, u32>> transfers;
        m.h.stub(kLoadImage, [&](CPUState& c) {
            uploads.push_back(m.rect(c.gpr[A0]));
            EXPECT_EQ(c.gpr[A1], 0x80140000u);
        });
        m.h.stub(kMdecOut, [&](CPUState& c) { transfers.emplace_back(c.gpr[A0], c.gpr[A1]); });
        m.h.write_word(kSliceBuffer, 0x80140000u);
        m.h.write_word(kDepth, depth);
        m.h.write_word(kSliceWords, 1920u);
        m.h.write_word(kSlicesPerFrame, 20u);
        const Rect start{8, 240, static_cast<i16>(step), 240};
        m.h.write_ram(kSliceRect, &start, sizeof start);
        for (u32 k = 1; k <= 20; ++k) {
            m.run(0x8005B388u);
            const u32 busy = k < 20 ? 1u : 0u;
            EXPECT_EQ(m.h.cpu().gpr[V0], busy);
            EXPECT_EQ(m.h.read_word(kBusy), busy) << k;
            EXPECT_EQ(m.h.read_word(kSliceCount), k);
        }
        ASSERT_EQ(uploads.size(), 20u);
        for (u32 k = 0; k < 20; ++k) EXPECT_EQ(uploads[k].x, static_cast<i16>(8 + step * k)) << k;
        EXPECT_EQ(m.rect(kSliceRect).x, static_cast<i16>(8 + step * 19));  // the last call leaves it
        ASSERT_EQ(transfers.size(), 19u);
        EXPECT_EQ(transfers[0], std::make_pair(0x80140000u, 1920u));
    }
}

TEST(GameMovieSlice, DeferredReadServedBeforeTheUpload) {
    for (u32 flag : {0u, 1u}) {
        Movie m;
        m.h.stub(kStreamReady);
        m.h.stub(kLoadImage);
        m.h.stub(kMdecOut);
        m.h.write_word(kDeferred, flag);
        m.h.write_word(kSlicesPerFrame, 0u);  // a frame narrower than one slice
        RunReport r = m.run(0x8005B388u);
        std::vector<u32> want = {kLoadImage};
        if (flag) want.insert(want.begin(), kStreamReady);
        EXPECT_EQ(targets(r), want);
        EXPECT_EQ(m.h.read_word(kDeferred), 0u);
        EXPECT_EQ(m.h.read_word(kBusy), 0u);
    }
}

// ---- frame queries ----------------------------------------------------------

TEST(GameMovieFrame, NumberAndEnd) {
    struct Case {
        u32 frame, end, ended;
    } cases[] = {{100, 100, 1}, {99, 100, 0}, {101, 100, 1}, {0x80000000u, 1, 1}, {1, 0x80000000u, 0}};
    for (const Case& k : cases) {
        Movie m;
        m.h.write_word(kFrameNumber, k.frame);
        m.h.write_word(kEndFrame, k.end);
        m.run(0x8005B298u);
        EXPECT_EQ(m.h.cpu().gpr[V0], k.ended) << k.frame << "/" << k.end;
        m.run(0x8005B2B8u);
        EXPECT_EQ(m.h.cpu().gpr[V0], k.frame);
    }
}

// ---- stream start and restart ---------------------------------------------------

TEST(GameMovieStream, StartRetriesFromTheWait) {
    Movie m;
    // Waits: error, then 0 (goes on); filter fails once; seek, stream succeed.
    std::vector<u32> waits = {5, 0, 2};
    std::vector<u32> controls = {0, 1, 1};
    std::vector<u32> recoveries = {0, 0, 1};
    std::vector<u32> recover_a0;
    m.h.stub(kFadeDown);
    m.h.stub(kFadeUp);
    m.h.stub(kPosToInt, [](CPUState& c) { c.gpr[V0] = 0x1234u; });
    m.h.stub(kCdSync, [&](CPUState& c) {
        EXPECT_EQ(c.gpr[A0], 0u);
        c.gpr[V0] = waits.front();
        waits.erase(waits.begin());
    });
    m.h.stub(kRecover, [&](CPUState& c) {
        recover_a0.push_back(c.gpr[A0]);
        c.gpr[V0] = recoveries.front();
        recoveries.erase(recoveries.begin());
    });
    m.h.stub(kCdControlB, [&](CPUState& c) {
        c.gpr[V0] = controls.front();
        controls.erase(controls.begin());
    });
    m.answer(kStreamRead, 1);
    m.h.write_word(0x801FFE00u, 0);
    RunReport r = m.run(0x8005B2C8u);
    EXPECT_EQ(m.h.cpu().gpr[V0], 0u);
    EXPECT_EQ(m.h.read_word(kStartSector), 0x1234u);
    EXPECT_EQ(targets(r), (std::vector<u32>{kFadeDown, kPosToInt, kCdSync, kRecover, kRecover, kRecover, kCdSync,
                                            kCdControlB, kCdSync, kCdControlB, kCdControlB, kStreamRead, kFadeUp}));
    EXPECT_EQ(recover_a0, (std::vector<u32>{13, 0, 0}));
    EXPECT_EQ(r.calls[1].args[0], kFileRecord);
    const GuestCall& filter = r.calls[7];
    EXPECT_EQ(filter.args[0], 13u);
    u8 bytes[2];
    m.h.read_ram(filter.args[1], bytes, 2);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_EQ(r.calls[10].args[0], 21u);
    EXPECT_EQ(r.calls[10].args[1], kFileRecord);
    EXPECT_EQ(r.calls[11].args[0], 0x1C8u);
}

TEST(GameMovieStream, RestartSeeksTenSectorsAFrame) {
    for (u32 n : {0u, 2857u}) {
        Movie m;
        m.h.write_word(kStartSector, 1000u);
        std::vector<u32> polls = {1, 2, 2};
        std::vector<u32> seeks = {0, 1};
        m.h.stub(kStreamClear);
        m.h.stub(kIntToPos, [&](CPUState& c) {
            EXPECT_EQ(c.gpr[A0], 1000u + 10u * n);
            m.h.write_ram(c.gpr[A1], "\x01\x02\x03", 3);
        });
        m.h.stub(kCdSync, [&](CPUState& c) {
            EXPECT_EQ(c.gpr[A0], 1u);
            c.gpr[V0] = polls.front();
            polls.erase(polls.begin());
        });
        m.answer(kCdControlB, 1);
        m.h.stub(kCdControlF, [&](CPUState& c) {
            u8 pos[3];
            m.h.read_ram(c.gpr[A1], pos, 3);
            EXPECT_EQ(pos[2], 3);
            c.gpr[V0] = seeks.front();
            seeks.erase(seeks.begin());
        });
        m.answer(kStreamRead, 7);
        RunReport r = m.run(0x8005B460u, {n});
        EXPECT_EQ(m.h.cpu().gpr[V0], 7u);
        EXPECT_EQ(targets(r), (std::vector<u32>{kStreamClear, kIntToPos, kCdSync, kCdSync, kCdControlB, kCdControlF,
                                                kCdSync, kCdControlB, kCdControlF, kStreamRead}));
        EXPECT_EQ(r.calls[4].args[0], 9u);
        EXPECT_EQ(r.calls[5].args[0], 21u);
    }
}

// ---- CD-audio --------------------------------------------------------------------

struct MixLog {
    std::vector<std::array<u8, 4>> writes;
    void install(Movie& m) {
        m.h.stub(kCdMix, [this, &m](CPUState& c) {
            EXPECT_EQ(c.gpr[A0], kMix);
            writes.push_back(m.mix());
            c.gpr[V0] = 1;
        });
    }
};

TEST(GameMovieAudio, FadesUpAndDown) {
    struct Case {
        u32 volume;
        u32 stereo;
        size_t up_writes;
        std::array<u8, 4> up_last;
        size_t down_writes;
        std::array<u8, 4> down_last;
    } cases[] = {
        {0, 1, 1, {0, 0, 0, 0}, 1, {0, 0, 0, 0}},
        {0, 0, 1, {0, 0, 0, 0}, 1, {0, 0, 0, 0}},
        {127, 1, 128, {127, 0, 127, 0}, 64, {1, 0, 1, 0}},
        {127, 0, 128, {63, 63, 63, 63}, 64, {0, 0, 0, 0}},
        {128, 1, 129, {128, 0, 128, 0}, 65, {0, 0, 0, 0}},
        {128, 0, 129, {64, 64, 64, 64}, 65, {0, 0, 0, 0}},
        {129, 0, 130, {64, 64, 64, 64}, 65, {0, 0, 0, 0}},
        {300, 1, 301, {44, 0, 44, 0}, 151, {0, 0, 0, 0}},
        {300, 0, 301, {150, 150, 150, 150}, 151, {0, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        Movie m;
        MixLog log;
        log.install(m);
        m.h.write_word(kVolume, k.volume);
        m.h.write_word(kStereo, k.stereo);
        m.run(0x8005B508u);
        EXPECT_EQ(m.h.cpu().gpr[V0], 1u);
        ASSERT_EQ(log.writes.size(), k.up_writes) << k.volume << "/" << k.stereo;
        EXPECT_EQ(log.writes.front(), (std::array<u8, 4>{0, 0, 0, 0}));
        EXPECT_EQ(log.writes.back(), k.up_last) << k.volume << "/" << k.stereo;
        log.writes.clear();
        m.run(0x8005B5C8u);
        ASSERT_EQ(log.writes.size(), k.down_writes) << k.volume << "/" << k.stereo;
        EXPECT_EQ(log.writes.back(), k.down_last) << k.volume << "/" << k.stereo;
        EXPECT_EQ(m.h.read_word(kVolume), k.volume);
    }
}

TEST(GameMovieAudio, NegativeVolumeFadesDownWithoutWriting) {
    for (u32 stereo : {0u, 1u}) {
        Movie m;
        MixLog log;
        log.install(m);
        m.h.write_word(kVolume, 0x80000000u);
        m.h.write_word(kStereo, stereo);
        const u32 before = 0x11223344u;
        m.h.write_word(kMix, before);
        m.run(0x8005B5C8u);
        EXPECT_TRUE(log.writes.empty());
        EXPECT_EQ(m.h.read_word(kMix), before);
    }
}

TEST(GameMovieAudio, FadeUpToAnEndlessVolumeKeepsLooping) {
    Movie m;
    MixLog log;
    log.install(m);
    m.h.write_word(kVolume, 0xFFFFFFFFu);
    m.h.write_word(kStereo, 1);
    m.h.set_dispatch_budget(2000);
    RunReport r = m.h.call(0x8005B508u);
    EXPECT_EQ(r.stop, Stop::DispatchBudget);
    EXPECT_GT(log.writes.size(), 256u);
}

TEST(GameMovieAudio, VolumeAndStereoSettings) {
    struct Step {
        u32 fn, arg;
        std::array<u8, 4> record;
    };
    const Step steps[] = {
        {0x8005B690u, 128, {64, 64, 64, 64}},      // mono stored
        {0x8005B718u, 1, {128, 0, 128, 0}},
        {0x8005B718u, 0x100, {128, 0, 128, 0}},    // any non-zero flag
        {0x8005B690u, 300, {44, 0, 44, 0}},
        {0x8005B718u, 0, {150, 150, 150, 150}},
        {0x8005B690u, 129, {64, 64, 64, 64}},
    };
    Movie m;
    MixLog log;
    log.install(m);
    m.h.write_word(kStereo, 0);
    for (const Step& s : steps) {
        m.run(s.fn, {s.arg});
        EXPECT_EQ(m.h.cpu().gpr[V0], 1u);
        ASSERT_FALSE(log.writes.empty());
        EXPECT_EQ(log.writes.back(), s.record) << std::hex << s.fn << " " << s.arg;
        log.writes.clear();
        if (s.fn == 0x8005B690u) {
            EXPECT_EQ(m.h.read_word(kVolume), s.arg);
        }
        if (s.fn == 0x8005B718u) {
            EXPECT_EQ(m.h.read_word(kStereo), s.arg);
        }
    }
}

// ---- drive recovery --------------------------------------------------------------

TEST(GameMovieDrive, RecoveryParksOnlyWhenTheDriveAnswers) {
    struct Case {
        u32 fn, mode;
        u8 status;
    } cases[] = {{0x8005B804u, 0xA8, 0x22}, {0x8005B804u, 0xA8, 0}, {0x8005B7B0u, 0x90, 0x02}, {0x8005B7B0u, 0x90, 0}};
    for (const Case& k : cases) {
        Movie m;
        m.h.stub(kCdControlB, [&](CPUState& c) {
            u8 mode;
            m.h.read_ram(c.gpr[A1], &mode, 1);
            EXPECT_EQ(c.gpr[A0], 14u);
            EXPECT_EQ(mode, k.mode);
            u8 resp[8] = {k.status, 9, 9, 9, 9, 9, 9, 9};
            m.h.write_ram(c.gpr[A2], resp, 8);
            c.gpr[V0] = 1;
        });
        m.h.stub(kVSync, [](CPUState& c) { EXPECT_EQ(c.gpr[A0], 3u); });
        m.answer(kPark, 1);
        RunReport r = m.run(k.fn);
        EXPECT_EQ(m.h.cpu().gpr[V0], k.status);
        const std::vector<u32> want = k.status ? std::vector<u32>{kCdControlB, kVSync, kPark}
                                               : std::vector<u32>{kCdControlB};
        EXPECT_EQ(targets(r), want);
    }
}

TEST(GameMovieDrive, ParkRetriesTheSeekFromThePoll) {
    Movie m;
    std::vector<u32> polls = {0, 2, 2};
    std::vector<u32> controls = {0, 1, 1};
    m.h.stub(kFileSector, [](CPUState& c) {
        EXPECT_EQ(c.gpr[A0], 0u);
        c.gpr[V0] = 24u;
    });
    m.h.stub(kIntToPos, [&](CPUState& c) {
        EXPECT_EQ(c.gpr[A0], 24u);
        EXPECT_EQ(c.gpr[A1], kParkPos);
    });
    m.h.stub(kCdSync, [&](CPUState& c) {
        c.gpr[V0] = polls.front();
        polls.erase(polls.begin());
    });
    m.h.stub(kCdControlB, [&](CPUState& c) {
        c.gpr[V0] = controls.front();
        controls.erase(controls.begin());
    });
    RunReport r = m.run(0x8005B858u);
    EXPECT_EQ(m.h.cpu().gpr[V0], 1u);
    EXPECT_EQ(targets(r), (std::vector<u32>{kFileSector, kIntToPos, kCdSync, kCdSync, kCdControlB, kCdSync,
                                            kCdControlB, kCdControlB}));
    EXPECT_EQ(r.calls[4].args[0], 21u);
    EXPECT_EQ(r.calls[4].args[1], kParkPos);
    EXPECT_EQ(r.calls[6].args[0], 21u);
    EXPECT_EQ(r.calls[7].args[0], 9u);
}

// ---- pictures ---------------------------------------------------------------------

struct Slices {
    std::vector<Rect> rects;
    std::vector<u32> sources;
    std::vector<u32> words;
    void install(Movie& m) {
        for (u32 t : {kMdecReset, kMdecCallback, kDecodeVlc, kMdecIn, kMdecSync, kDrawSync}) m.h.stub(t);
        m.h.stub(kMdecOut, [this](CPUState& c) { words.push_back(c.gpr[A1]); });
        m.h.stub(kLoadImage, [this, &m](CPUState& c) {
            rects.push_back(m.rect(c.gpr[A0]));
            sources.push_back(c.gpr[A1]);
        });
    }
};

TEST(GameMoviePicture, SliceDecodeCutsTheRectangle) {
    struct Case {
        Rect rect;
        u32 mode;
        u32 slices;
        i16 step;
        u32 words;
    } cases[] = {
        {{0, 240, 320, 240}, 0, 20, 16, 1920},
        {{0, 0, 320, 240}, 1, 20, 24, 2880},
        {{100, 8, 40, 16}, 0, 3, 16, 128},
        {{100, 8, 10, 16}, 1, 1, 24, 192},
        {{100, 8, 0, 16}, 0, 0, 16, 0},
        {{0x7FF0, 0, 32, 4}, 0, 2, 16, 32},
    };
    for (const Case& k : cases) {
        Movie m;
        Slices s;
        s.install(m);
        m.h.write_ram(0x80100000u, &k.rect, sizeof k.rect);
        m.h.write_word(GuestHarness::kStackTop + 16u, k.mode);
        RunReport r = m.run(0x8005B990u, {0x80100000u, 0x80110000u, 0x80120000u, 0x80130000u});
        std::vector<u32> head = {kMdecReset, kMdecCallback, kDecodeVlc, kMdecIn};
        std::vector<u32> got = targets(r);
        ASSERT_GE(got.size(), 4u);
        EXPECT_EQ(std::vector<u32>(got.begin(), got.begin() + 4), head);
        EXPECT_EQ(r.calls[0].args[0], 0u);
        EXPECT_EQ(r.calls[1].args[0], 0u);
        EXPECT_EQ(r.calls[2].args[0], 0x80110000u);
        EXPECT_EQ(r.calls[2].args[1], 0x80120000u);
        EXPECT_EQ(r.calls[3].args[1], k.mode);
        EXPECT_EQ(got.size(), 4u + 4u * k.slices);
        for (u32 i = 0; i < k.slices; ++i) {
            EXPECT_EQ(got[4 + 4 * i], kMdecOut);
            EXPECT_EQ(got[5 + 4 * i], kMdecSync);
            EXPECT_EQ(got[6 + 4 * i], kLoadImage);
            EXPECT_EQ(got[7 + 4 * i], kDrawSync);
        }
        ASSERT_EQ(s.rects.size(), k.slices);
        for (u32 i = 0; i < k.slices; ++i) {
            const Rect want{static_cast<i16>(k.rect.x + k.step * static_cast<i16>(i)), k.rect.y, k.step, k.rect.h};
            EXPECT_EQ(s.rects[i], want) << i;
            EXPECT_EQ(s.sources[i], 0x80130000u);
            EXPECT_EQ(s.words[i], k.words);
        }
    }
}

TEST(GameMoviePicture, WholeDecodeAndSliceUpload) {
    for (u32 mode : {0u, 1u}) {
        Movie m;
        Slices s;
        s.install(m);
        m.h.write_word(GuestHarness::kStackTop + 16u, 240u);
        m.h.write_word(GuestHarness::kStackTop + 20u, mode);
        RunReport r = m.run(0x8005B8E0u, {0x80110000u, 0x80120000u, 0x80130000u, 320u});
        EXPECT_EQ(targets(r), (std::vector<u32>{kMdecReset, kDecodeVlc, kMdecIn, kMdecOut, kMdecSync}));
        EXPECT_EQ(r.calls[3].args[0], 0x80130000u);
        EXPECT_EQ(s.words, std::vector<u32>{mode ? 57600u : 38400u});

        const Rect rect{0, 0, 320, 240};
        m.h.write_ram(0x80100000u, &rect, sizeof rect);
        s.rects.clear();
        r = m.run(0x8005BAB4u, {0x80100000u, 0x80130000u, mode});
        ASSERT_EQ(s.sources.size(), 20u);
        const u32 bytes = mode ? 11520u : 7680u;
        for (u32 i = 0; i < 20; ++i) {
            EXPECT_EQ(s.sources[i], 0x80130000u + bytes * i);
            EXPECT_EQ(s.rects[i].x, static_cast<i16>((mode ? 24 : 16) * i));
        }
    }
}

TEST(GameMoviePicture, HostStreamHalves) {
    struct Case {
        u32 sectors, half1;
    } cases[] = {{11, 0x80100000u + 10240u}, {1, 0x80100000u}, {0, 0x80100000u}};
    for (const Case& k : cases) {
        Movie m;
        m.run(0x8005BBA8u, {0x80100000u, k.sectors});
        EXPECT_EQ(m.h.read_word(0x800AF208u), 0x80100000u);
        EXPECT_EQ(m.h.read_word(0x800AF20Cu), k.half1);
    }
}

}  // namespace
