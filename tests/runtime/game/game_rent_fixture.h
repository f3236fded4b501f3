// Shared set-up of the tests of the room unit "game_rent" and of the player
// unit's routines before it: a harness whose reference text covers them and
// the room-script unit after them (so all run compiled, the real
// interpreter included), the opcode table
// and jump tables the handlers are reached through, script builders and
// byte helpers.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "game_room_fixture.h"

namespace grenttest {

using groomtest::byte;
using groomtest::calls_to;
using groomtest::expect_returned;
using groomtest::half;
using groomtest::put16;
using groomtest::put8;
using groomtest::put_bytes;
using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

constexpr u32 kRentLo = 0x8004371Cu, kRentHi = 0x800464D4u, kRoomUnitHi = 0x80049544u;
constexpr u32 kPlayerPartLo = 0x80042110u;  // the player unit's routines before the room unit
enum : u32 {
    V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7, S0 = 16, S1 = 17, S2 = 18, S3 = 19, SP = 29, RA = 31
};

constexpr u32 kScriptPtr = 0x800CF640u, kBlockSp = 0x800CF644u, kBlockStack = 0x800CF648u;
constexpr u32 kNesting = 0x800CF63Au, kHandlerTable = 0x80091CE4u, kInterp = 0x80048F78u;
constexpr u32 kStateBytes = 0x800C8660u, kStateHalves = 0x800C8674u, kStageRooms = 0x800C879Cu;

// Handlers of the unit.
constexpr u32 kEndBlock = 0x80045208u, kBegin = 0x80045218u, kElse = 0x80045270u, kEndSub = 0x800452BCu;
constexpr u32 kFlagTest = 0x80045300u, kFlagWrite = 0x80045400u, kByteCmp = 0x80045550u;
constexpr u32 kHalfCmp = 0x800455F4u, kStoreByte = 0x80045698u, kStoreHalf = 0x800456D0u;
constexpr u32 kNop = 0x8004570Cu, kStoreRoom = 0x800458F8u, kEmpty = 0x80045948u;

// The opcode numbering the tests' handler table gives.
enum : u8 {
    OpEnd = 0, OpBegin, OpElse, OpEndSub, OpNop, OpFlagTest, OpFlagWrite, OpByteCmp, OpHalfCmp,
    OpStoreByte, OpStoreHalf, OpStoreRoom,
};

// The jump tables of the game's data the multi-entry handlers go through.
inline void put_jump_tables(GuestHarness& h) {
    const u32 flag_test[10] = {0x80045344u, 0x80045350u, 0x8004535Cu, 0x80045368u, 0x80045374u,
                               0x80045380u, 0x8004538Cu, 0x80045398u, 0x800453A4u, 0x800453B0u};
    const u32 flag_write[10] = {0x80045448u, 0x80045454u, 0x80045460u, 0x8004546Cu, 0x80045478u,
                                0x80045484u, 0x80045490u, 0x8004549Cu, 0x800454A8u, 0x800454B4u};
    const u32 byte_cmp[6] = {0x800455B0u, 0x800455BCu, 0x800455C4u, 0x800455D0u, 0x800455D8u, 0x800455E4u};
    const u32 half_cmp[6] = {0x80045650u, 0x8004565Cu, 0x80045664u, 0x80045670u, 0x80045678u, 0x80045684u};
    for (u32 i = 0; i < 10; ++i) h.write_word(0x800106B8u + 4 * i, flag_test[i]);
    for (u32 i = 0; i < 10; ++i) h.write_word(0x800106E0u + 4 * i, flag_write[i]);
    for (u32 i = 0; i < 6; ++i) h.write_word(0x80010708u + 4 * i, byte_cmp[i]);
    for (u32 i = 0; i < 6; ++i) h.write_word(0x80010720u + 4 * i, half_cmp[i]);
    const u32 ops[] = {kEndBlock, kBegin, kElse, kEndSub, kNop, kFlagTest, kFlagWrite, kByteCmp,
                       kHalfCmp, kStoreByte, kStoreHalf, kStoreRoom};
    for (u32 i = 0; i < sizeof ops / sizeof ops[0]; ++i) h.write_word(kHandlerTable + 4 * i, ops[i]);
}

// Zero reference text over the player unit's last routines, the room unit
// and the room-script unit: their code runs compiled.
inline void prepare(GuestHarness& h) {
    h.load_text(kPlayerPartLo, std::vector<u8>(kRoomUnitHi - kPlayerPartLo, 0));
    h.set_dispatch_budget(200000);
    put_jump_tables(h);
}

// A script block: its u16 length (the field included), then its
// instructions.
inline std::vector<u8> block(std::initializer_list<std::vector<u8>> insns) {
    std::vector<u8> out(2, 0);
    for (const auto& i : insns) out.insert(out.end(), i.begin(), i.end());
    out[0] = static_cast<u8>(out.size());
    out[1] = static_cast<u8>(out.size() >> 8);
    return out;
}
inline std::vector<u8> script(std::initializer_list<std::vector<u8>> blocks) {
    std::vector<u8> out;
    for (const auto& b : blocks) out.insert(out.end(), b.begin(), b.end());
    out.push_back(0);
    out.push_back(0);
    return out;
}

// A room block with one view record, two first-list and one second-list
// object, ambient 0x1234/0x0567/0x0ABC, three zones (views 0, 0, 2), two
// definition lists, an event table and `script` as the entry script at 0x300.
inline std::vector<u8> room_block_image(const std::vector<u8>& script) {
    std::vector<u8> b(0x600, 0);
    auto w32 = [&b](u32 off, u32 v) {
        for (u32 i = 0; i < 4; ++i) b[off + i] = static_cast<u8>(v >> (8 * i));
    };
    b[1] = 1;  // one view record
    b[2] = 2;  // two first-list objects
    b[3] = 1;  // one second-list object
    b[6] = 0x34;
    b[7] = 0x12;  // ambient 0x1234, 0x0567, 0x0ABC
    b[8] = 0x67;
    b[9] = 0x05;
    b[10] = 0xBC;
    b[11] = 0x0A;
    for (u32 off = 72; off <= 144; off += 4) w32(off, 0x100 + off);
    w32(72, 0x200);   // zones
    w32(80, 0x240);   // definitions 1
    w32(84, 0x250);   // definitions 2
    w32(96, 0x300);   // entry script
    w32(104, 0x2E0);  // event table
    w32(144, 0x500);  // sample data, reused for the room objects
    w32(148, 0x40);   // view record 0 words
    w32(152, 0x44);
    // Zones: owning views 0, 0, 2.
    b[0x200 + 2] = 0;
    b[0x214 + 2] = 0;
    b[0x228 + 2] = 2;
    w32(0x240, 0x10);
    w32(0x24C, 0x20);
    w32(0x250, 0x30);
    w32(0x2E0, 0x8);
    w32(0x2E4, 0x0);
    for (size_t i = 0; i < script.size(); ++i) b[0x300 + i] = script[i];
    return b;
}

}  // namespace grenttest
