// The music: the load of a music file and the sequence open, the room music
// by the lines of its state table, the resume of the flagged parts and the
// part controls, with the library, the file read and the task sleep
// scripted (and, for the room music, the load, stop and resume too).
#include "game_snd_fixture.h"

namespace gsndtest {
namespace {

using testing::ElementsAre;

constexpr u32 kLoadMusic = 0x800518F4u, kOpenSeq = 0x80051B18u, kResumeParts = 0x80051C0Cu;
constexpr u32 kRoomMusic = 0x80051CF0u, kPartStart = 0x80052164u, kPartStopFn = 0x80052198u;
constexpr u32 kPartVolume = 0x800521D4u;
constexpr u32 kRoomBanks = 0x801FEC04u, kBankRows = 0x80145000u, kMusicFiles = 0x80092558u;
constexpr u32 kStates = 0x800CF870u, kStateRow = 0x80146000u, kNewMusic = 0x800CF630u, kOldMusic = 0x800CF631u;
constexpr u32 kRoom = 0x800C8661u, kPrevRoom = 0x800C8663u, kFlag40 = 0x00800000u;

void stub_own(GuestHarness& h) {
    for (u32 fn : {kLoadMusic, kMusicStop, kResumeParts}) h.stub(fn, [](CPUState& c) { c.gpr[V0] = 0; });
}

TEST(GameSndMusic, LoadReadsTheFileKeepsItsBlockAndOpensTheSequence) {
    GuestHarness h;
    Callees c;
    install(h, c);
    all_closed(h);
    // Room 2, bank choice 5: the table byte of room 3, choice 1.
    h.write_word(kRoomBanks, kBankRows);
    put8(h, kRoom, 2);
    put8(h, kBankRows + 2 * 4 + 5, 6);
    put16(h, kMusicFiles + 2 * 6, 300);
    constexpr u32 B = 0x80120000u, S = 0x3000u, H = 0x1800u, O = 0x900u;
    h.write_word(kFileSizes + 12 * 300, S);
    h.write_word(kWorkBuffer, B);
    h.write_word(B + S - 12, H);
    h.write_word(B + S - 8, O);
    c.of(kBankOpen).queue = {4};
    c.of(kBankXfer).queue = {4};
    c.of(kXferDone).queue = {0, 1};
    c.of(kSeqOpen).queue = {0xFFFFFFFFu, 0x107};
    for (u32 k = 0; k < 6; ++k) put16(h, kPartVolumes + 2 * k, 10 + k);
    RunReport r = h.call(kLoadMusic, {0x85});
    expect_returned(r);
    EXPECT_THAT(targets(r), ElementsAre(kReadFile, kCopy, kBankOpen, kBankXfer, kSleep, kXferDone, kSleep, kXferDone,
                                        kSeqOpen, kSeqOpen, kPartVol, kPlayReq, kPartVol, kPlayReq, kPartVol,
                                        kPlayReq));
    EXPECT_THAT(calls_to(r, kReadFile)[0].args, ElementsAre(300u, B, testing::_, testing::_));
    EXPECT_THAT(calls_to(r, kCopy)[0].args, ElementsAre(0x800F8400u, B, H, testing::_));
    EXPECT_THAT(calls_to(r, kBankOpen)[0].args, ElementsAre(0x800F8400u, 4u, 0x408B0u, testing::_));
    EXPECT_EQ(calls_to(r, kBankXfer)[0].args[0], B + H);
    EXPECT_THAT(calls_to(r, kSeqOpen)[1].args, ElementsAre(0x800F8400u + O, 4u, 3u, testing::_));
    std::vector<GuestCall> vols = calls_to(r, kPartVol), plays = calls_to(r, kPlayReq);
    EXPECT_THAT(vols[0].args, ElementsAre(7u, 2u, 14u, 15u));
    EXPECT_THAT(vols[2].args, ElementsAre(7u, 0u, 10u, 11u));
    EXPECT_THAT(plays[1].args, ElementsAre(7u, 1u, 0u, 1u));
    EXPECT_EQ(get8(h, kSlot4), 4u);
    EXPECT_EQ(get8(h, kSeqSlot), 7u);
    EXPECT_EQ(h.read_word(kHeader4), 0x800F8400u);
    EXPECT_EQ(h.read_word(0x800AF0F8u), S);
    EXPECT_EQ(h.read_word(0x800AF0FCu), B + S - 12);
    EXPECT_EQ(h.read_word(0x800AF100u), 0x800F8400u + O);
    EXPECT_EQ(h.read_word(0x800AF108u), B + H);
}

// The room music's state table: two rooms, each with its table row; the
// old state's bank uses the previous room's row.
struct Room {
    u32 n, o;       // new and old state
    u32 same_bank;  // 1: the bank indices agree
    std::vector<u32> calls;
    u32 in_force;   // low byte of the music state word afterwards
};

TEST(GameSndMusic, RoomMusicByItsStateTable) {
    const std::vector<Room> rooms = {
        {255, 255, 1, {}, 0x1234},
        {255, 0x09, 1, {kMusicStop}, 255},
        {0x09, 255, 0, {kLoadMusic, kResumeParts}, 0x09},
        {0x09, 0x0A, 0, {kMusicStop, kMusicStop, kLoadMusic, kResumeParts}, 0x09},  // the double stop
        {0x08, 0x00, 0, {kMusicStop, kLoadMusic, kResumeParts}, 0x08},              // old without part flags
        {0x09, 0x09, 1, {}, 0x09},
        {0x59, 0x09, 0, {kMusicStop, kMusicStop, kLoadMusic}, 0x59},
        {0x89, 0x09, 1, {kMusicStop, kLoadMusic, kResumeParts}, 0x09},
        {0xC9, 0x09, 0, {kMusicStop}, 0xC9},
        {0xC9, 0x09, 1, {}, 0xC9},
    };
    for (const Room& k : rooms) {
        GuestHarness h;
        Callees c;
        install(h, c);
        stub_own(h);
        put8(h, kRoom, 3);
        put8(h, kPrevRoom, 1);
        h.write_word(kStates, kStateRow);
        put8(h, kStateRow + 3, k.n);
        h.write_word(kMusicWord, (k.n == 255 && k.o == 255) ? 0x12FF : k.o);
        h.write_word(kRoomBanks, kBankRows);
        put8(h, kBankRows + 3 * 4 + (k.n & 7), 5);
        put8(h, kBankRows + 1 * 4 + (k.o & 7), k.same_bank ? 5 : 6);
        h.write_word(kFlags1, 0xFFFFFFFFu);
        RunReport r = h.call(kRoomMusic);
        expect_returned(r);
        EXPECT_EQ(targets(r), k.calls) << std::hex << k.n << " " << k.o;
        EXPECT_EQ(h.read_word(kMusicWord), k.in_force == 0x1234 ? 0x12FFu : k.in_force) << std::hex << k.n;
        EXPECT_EQ(get8(h, kOldMusic), k.o == 255 && k.n == 255 ? 0xFFu : k.o);
        EXPECT_EQ(h.read_word(kFlags1), ~kFlag40);
        for (const GuestCall& call : calls_to(r, kLoadMusic)) EXPECT_EQ(call.args[0], k.in_force) << std::hex << k.n;
    }
}

TEST(GameSndMusic, SameBankPartsStartAndStopByTheirFlags) {
    GuestHarness h;
    Callees c;
    install(h, c);
    stub_own(h);
    put8(h, kSeqSlot, 2);
    put8(h, kRoom, 0);
    put8(h, kPrevRoom, 0);
    h.write_word(kStates, kStateRow);
    put8(h, kStateRow, 0x19);       // parts 0 and 1
    h.write_word(kMusicWord, 0x29);  // parts 0 and 2
    h.write_word(kRoomBanks, kBankRows);
    c.of(kPlayState).queue = {0, 1};  // part 1 not playing, part 2 playing
    RunReport r = h.call(kRoomMusic);
    expect_returned(r);
    EXPECT_THAT(targets(r), ElementsAre(kPlayState, kPlayReq, kPlayState, kPartStop));
    EXPECT_THAT(calls_to(r, kPlayReq)[0].args, ElementsAre(2u, 1u, 1u, 1u));
    EXPECT_EQ(calls_to(r, kPartStop)[0].args[1], 2u);
    EXPECT_EQ(h.read_word(kMusicWord), 0x19u);

    c.of(kPlayState).queue = {1};  // part 1 already playing: only the query
    h.write_word(kMusicWord, 0x09);
    RunReport q = h.call(kRoomMusic);
    expect_returned(q);
    EXPECT_THAT(targets(q), ElementsAre(kPlayState));
}

TEST(GameSndMusic, ResumeFlaggedPartsAndPartControls) {
    GuestHarness h;
    Callees c;
    install(h, c);
    put8(h, kSeqSlot, 3);
    put8(h, kNewMusic, 0x28);
    h.write_word(kMusicWord, 0x100);
    RunReport r = h.call(kResumeParts);
    expect_returned(r);
    std::vector<GuestCall> res = calls_to(r, kResume);
    ASSERT_EQ(res.size(), 2u);
    EXPECT_EQ(res[0].args[1], 0u);
    EXPECT_EQ(res[1].args[1], 2u);
    EXPECT_EQ(h.read_word(kMusicWord), 0x128u);
    put8(h, kNewMusic, 255);
    EXPECT_TRUE(h.call(kResumeParts).calls.empty());

    RunReport stop = h.call(kPartStopFn, {1});
    expect_returned(stop);
    EXPECT_TRUE(stop.calls.empty());
    put8(h, kNewMusic, 0);
    stop = h.call(kPartStopFn, {0x10002});
    EXPECT_THAT(targets(stop), ElementsAre(kPartStop));
    EXPECT_THAT(calls_to(stop, kPartStop)[0].args[1], 2u);
    put8(h, kSeqSlot, 0xFF);
    RunReport start = h.call(kPartStart, {0xFFFF});
    EXPECT_THAT(calls_to(start, kPlayReq)[0].args, ElementsAre(0xFFFFFFFFu, 0xFFFFFFFFu, 1u, 1u));
    RunReport vol = h.call(kPartVolume, {2, 20, 0x1FFFF});
    EXPECT_THAT(calls_to(vol, kPartVol)[0].args, ElementsAre(0xFFFFFFFFu, 2u, 20u, 0xFFFFFFFFu));
}

}  // namespace
}  // namespace gsndtest
