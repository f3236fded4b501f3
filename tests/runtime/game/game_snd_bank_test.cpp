// The sound-bank loaders and the staging of bank 1's image, with the file
// reads, the library's bank calls and the task sleep scripted.
#include "game_snd_fixture.h"

namespace gsndtest {
namespace {

using testing::ElementsAre;

// A header file of length L in a buffer: its header lies at `offset`.
void put_header_file(GuestHarness& h, u32 file, u32 buffer, u32 length, u32 offset) {
    h.write_word(kFileSizes + 12 * file, 0x30000 | length);  // only the low halfword counts
    h.write_word(buffer + length - 8, offset);
}

TEST(GameSndBank, BankZeroRetriesTheOpenByReadingTheHeaderAgain) {
    GuestHarness h;
    Callees c;
    install(h, c);
    all_closed(h);
    put16(h, 0x800925CCu + 2 * 3, 40);  // set 3 (called as 0x103)
    put16(h, 0x800925ECu + 2 * 3, 41);
    put_header_file(h, 40, 0x800F6400u, 0x900, 0x40);
    c.of(kBankOpen).queue = {0xFFFFFFFFu, 0x12345600u};  // refused once, then slot 0
    c.of(kBankXfer).queue = {0xFFFFu, 0};                 // refused once (low half -1)
    c.of(kXferDone).queue = {0, 1};
    RunReport r = h.call(kLoad0, {0x103});
    expect_returned(r);
    EXPECT_THAT(targets(r), ElementsAre(kReadFile, kBankOpen, kReadFile, kBankOpen, kReadFile, kBankXfer, kReadFile,
                                        kBankXfer, kSleep, kXferDone, kSleep, kXferDone));
    std::vector<GuestCall> reads = calls_to(r, kReadFile);
    EXPECT_THAT(reads[0].args, ElementsAre(40u, 0x800F6400u, testing::_, testing::_));
    EXPECT_THAT(reads[2].args, ElementsAre(41u, 0x801C10ECu, testing::_, testing::_));
    EXPECT_THAT(calls_to(r, kBankOpen)[1].args, ElementsAre(0x800F6440u, 0u, 0x1020u, testing::_));
    EXPECT_THAT(calls_to(r, kBankXfer)[1].args, ElementsAre(0x801C10ECu, 0u, testing::_, testing::_));
    EXPECT_EQ(h.read_word(kHeader0), 0x800F6440u);
    EXPECT_EQ(get8(h, kSlot0), 0u);
    EXPECT_TRUE(calls_to(r, kBankClose).empty());
}

TEST(GameSndBank, BanksOneAndThreeAndTheirBodyBuffers) {
    GuestHarness h;
    Callees c;
    install(h, c);
    all_closed(h);
    put8(h, kSlot1, 7);
    put8(h, kSlot3, 3);
    put16(h, 0x8009260Cu, 50);
    put16(h, 0x8009262Cu, 51);
    put16(h, 0x8009264Cu + 2, 60);
    put16(h, 0x8009265Cu + 2, 61);
    put_header_file(h, 50, 0x800F5400u, 0x200, 0x10);
    put_header_file(h, 60, 0x800F7400u, 0x300, 0x20);
    h.write_word(kWorkBuffer, 0x80120000u);
    c.of(kBankOpen).queue = {1, 3};
    c.of(kBankXfer).fallback = 1;
    c.of(kXferDone).fallback = 1;
    RunReport one = h.call(kLoad1, {0, 0x80105400u});
    expect_returned(one);
    EXPECT_EQ(calls_to(one, kBankClose)[0].args[0], 7u);
    EXPECT_EQ(calls_to(one, kReadFile)[1].args[1], 0x80105400u);
    EXPECT_THAT(calls_to(one, kBankOpen)[0].args, ElementsAre(0x800F5410u, 1u, 0x7300u, testing::_));
    EXPECT_EQ(calls_to(one, kBankXfer)[0].args[0], 0x80105400u);
    EXPECT_EQ(h.read_word(kHeader1), 0x800F5410u);
    EXPECT_EQ(get8(h, kSlot1), 1u);

    RunReport three = h.call(kLoad3, {0x201});
    expect_returned(three);
    EXPECT_EQ(calls_to(three, kBankClose)[0].args[0], 3u);
    EXPECT_EQ(calls_to(three, kReadFile)[1].args[1], 0x80120000u);
    EXPECT_THAT(calls_to(three, kBankOpen)[0].args, ElementsAre(0x800F7420u, 3u, 0x37800u, testing::_));
    EXPECT_EQ(calls_to(three, kBankXfer)[0].args[0], 0x80120000u);
    EXPECT_EQ(h.read_word(kHeader3), 0x800F7420u);
}

constexpr u32 kRoom = 0x80140000u, kRoomHeader = 0x80141000u, kRoomBody = 0x80142000u;

TEST(GameSndBank, RoomBankRetriesAtOnceAndSkipsAnEmptyHeader) {
    GuestHarness h;
    Callees c;
    install(h, c);
    all_closed(h);
    put8(h, kSlot2, 2);
    h.write_word(kRoomData, kRoom);
    h.write_word(kRoom + 140, kRoomHeader);
    h.write_word(kRoom + 144, kRoomBody);
    h.write_word(kRoomHeader, 0);
    RunReport empty = h.call(kLoadRoom);
    expect_returned(empty);
    EXPECT_THAT(targets(empty), ElementsAre(kBankClose));
    EXPECT_EQ(get8(h, kSlot2), 0xFFu);
    EXPECT_EQ(h.read_word(kHeader2), kRoomHeader);

    h.write_word(kRoomHeader, 0x56414270u);
    c.of(kBankOpen).queue = {0xFFFFFFFFu, 2};
    c.of(kBankXfer).queue = {0xFFFFFFFFu, 2};
    c.of(kXferDone).queue = {1};
    RunReport r = h.call(kLoadRoom);
    expect_returned(r);
    EXPECT_THAT(targets(r), ElementsAre(kBankOpen, kBankOpen, kBankXfer, kBankXfer, kSleep, kXferDone));
    EXPECT_THAT(calls_to(r, kBankOpen)[1].args, ElementsAre(kRoomHeader, 2u, 0xE800u, testing::_));
    EXPECT_THAT(calls_to(r, kBankXfer)[1].args, ElementsAre(kRoomBody, 2u, testing::_, testing::_));
    EXPECT_EQ(get8(h, kSlot2), 2u);
}

TEST(GameSndBank, StagedImageAndItsReopen) {
    GuestHarness h;
    Callees c;
    install(h, c);
    all_closed(h);
    put16(h, 0x80092620u, 70);
    put16(h, 0x80092640u, 71);
    h.write_word(kFileSizes + 12 * 70, 0x6C0);
    h.write_word(kFileSizes + 12 * 71, 0x5000);
    constexpr u32 P = 0x80130000u;
    h.write_word(kStagingPtr, P);
    RunReport s = h.call(kStage);
    expect_returned(s);
    EXPECT_EQ(h.cpu().gpr[V0], 0x56C4u);
    EXPECT_EQ(h.read_word(P), 0x6C0u);
    EXPECT_THAT(calls_to(s, kReadFile)[0].args, ElementsAre(70u, P + 4, testing::_, testing::_));
    EXPECT_THAT(calls_to(s, kReadFile)[1].args, ElementsAre(71u, P + 0x6C4, testing::_, testing::_));

    // The reopen copies the header through the copy routine (scripted here
    // as the real byte copy) and opens it from bank 1's buffer.
    put8(h, kSlot1, 1);
    h.write_word(P + 4 + 0x6C0 - 8, 0x100);
    h.stub(kCopy, [&h](CPUState& cpu) {
        std::vector<u8> b(cpu.gpr[A2]);
        h.read_ram(cpu.gpr[A1], b.data(), cpu.gpr[A2]);
        h.write_ram(cpu.gpr[A0], b.data(), cpu.gpr[A2]);
    });
    c.of(kBankOpen).queue = {1};
    RunReport r = h.call(kReopen1);
    expect_returned(r);
    EXPECT_THAT(targets(r), ElementsAre(kBankClose, kCopy, kBankOpen, kBankXfer, kXferDone));
    EXPECT_THAT(calls_to(r, kCopy)[0].args, ElementsAre(0x800F5400u, P + 4, 0x6C0u, testing::_));
    EXPECT_THAT(calls_to(r, kBankOpen)[0].args, ElementsAre(0x800F5500u, 1u, 0x7300u, testing::_));
    EXPECT_EQ(calls_to(r, kBankXfer)[0].args[0], P + 4 + 0x6C0);
    EXPECT_EQ(calls_to(r, kXferDone)[0].args[0], 1u);
    EXPECT_EQ(h.read_word(kStagingPtr), P + 4 + 0x6C0);
    EXPECT_EQ(h.read_word(kHeader1), 0x800F5500u);
}

}  // namespace
}  // namespace gsndtest
