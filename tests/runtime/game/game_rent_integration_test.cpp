// Room entry on the compiled game: func_800446E4 through the dispatcher
// with the real room block loader, the real room-script interpreter and
// flag routines, the unit's real opcode handlers and the geometry unit's
// real background-colour setter. The room block comes from the file read
// stand-in (the read itself is the loader's); the routines room entry
// prepares the room with are recording stand-ins. The entry script makes a
// two-way choice on a flag, then defines a trigger, sets a flag bit and a
// state byte, holds a view and starts an event script.
#include <gmock/gmock.h>

#include <vector>

#include "game_rent_fixture.h"

namespace grenttest {
namespace {

constexpr u32 kEntry = 0x800446E4u, kFileRead = 0x8002ADB8u, kViewSeek = 0x80017F8Cu;
constexpr u32 kViewZones = 0x80017EA4u, kViewChange = 0x80017AF8u, kEventStart = 0x80025CACu;
constexpr u32 kB = 0x80105400u;
constexpr u32 kDefineTrigger = 0x800463ACu, kSetView = 0x8004572Cu, kStartEvent = 0x80046234u;


// The opcodes of this test's handler table beyond the fixture's.
enum : u8 { OpDefineTrigger = 12, OpSetView, OpStartEvent };

TEST(RoomEntryIntegration, EntryScriptOnTheCompiledGame) {
    GuestHarness h;
    // Zero reference text over the whole game: every compiled routine runs
    // compiled; then the game's tables the handlers are reached through.
    h.load_text(0x80011000u, std::vector<u8>(0x800AF000u - 0x80011000u, 0));
    h.set_dispatch_budget(2000000);
    put_jump_tables(h);
    h.write_word(kHandlerTable + 4 * OpDefineTrigger, kDefineTrigger);
    h.write_word(kHandlerTable + 4 * OpSetView, kSetView);
    h.write_word(kHandlerTable + 4 * OpStartEvent, kStartEvent);
    h.write_word(0x800CAB20u, kB);
    put8(h, kStateBytes, 3);      // stage
    put8(h, kStateBytes + 1, 9);  // room
    put8(h, 0x800C5124u + 1, 1);
    put8(h, 0x800C8669u, 1);
    // Flag 5 of array 0 is set: the choice takes its first branch.
    h.write_word(0x800C8700u, 0x04000000u);

    const std::vector<u8> choice_first = {OpFlagTest, 0, 5, 0};
    const auto s = script({block({{OpBegin, 38},
                                  choice_first,
                                  {OpDefineTrigger, 4, 0x10, 0, 0x20, 0, 0x30, 0, 0x40, 0, 7, 0x40, 9, 0, 1, 0, 2, 0},
                                  {OpFlagWrite, 0, 40, 0},
                                  {OpStoreByte, 0x50, 0x66, 0},
                                  {OpSetView, 2},
                                  {OpStartEvent, 0, 1, 6},
                                  {OpElse, 6},
                                  {OpStoreByte, 0x51, 0x77, 0},
                                  {OpEnd, 0}})});
    const std::vector<u8> image = grenttest::room_block_image(s);
    h.stub(kFileRead, [&h, &image](CPUState& c) { put_bytes(h, c.gpr[A1], image); });
    const u32 stubs[] = {0x80015C30u, 0x80033E7Cu, 0x8005C0FCu, 0x800490A0u, 0x8004F850u, 0x800516B8u,
                         0x800219E8u, 0x80025D30u, 0x80051CF0u, 0x80015C94u, kViewZones, kViewSeek,
                         kViewChange, kEventStart};
    for (const u32 fn : stubs) h.stub(fn);

    const RunReport r = h.call(kEntry);
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);

    // The block and its relocation, the published addresses.
    EXPECT_EQ(h.read_word(0x800CAB10u), kB);
    EXPECT_EQ(h.read_word(kB + 76), kB + 0x100 + 76);
    EXPECT_EQ(h.read_word(kB + 148), kB + 0x40);
    EXPECT_EQ(h.read_word(kB + 0x240), kB + 0x10);
    EXPECT_EQ(h.read_word(kB + 0x244), 0u);
    EXPECT_EQ(h.read_word(kB + 0x2E0), kB + 0x2E8);
    EXPECT_EQ(h.read_word(0x800B8F6Cu), kB + 0x300);
    EXPECT_EQ(h.read_word(0x800BAAB4u), kB + 0x100 + 100);
    EXPECT_EQ(h.read_word(0x800B8F74u), kB + 0x2E0);
    // The room objects carved where the sample data was.
    EXPECT_EQ(h.read_word(0x800B88C8u), kB + 0x500);
    EXPECT_EQ(h.read_word(0x800B88CCu), kB + 0x500 + 164);
    EXPECT_EQ(h.read_word(0x800B7F88u), kB + 0x500 + 328);
    EXPECT_EQ(h.read_word(0x800CAB1Cu), kB + 0x500 + 492);
    // The script's first branch: trigger 4 in the script, flag 40, state
    // byte 0x50, the view held, the event script started; not the second.
    const u32 trig = 0x800B8D78u + 48;
    EXPECT_EQ(h.read_word(0x800B8AF0u), trig);
    EXPECT_EQ(byte(h, trig), 7u);
    EXPECT_EQ(byte(h, trig + 1), 0x40u);
    EXPECT_EQ(half(h, trig + 2), 9u);
    EXPECT_EQ(h.read_word(trig + 8), kB + 0x300 + 2 + 2 + 4 + 2);
    EXPECT_EQ(h.read_word(0x800C8704u), 0x00800000u);
    EXPECT_EQ(byte(h, kStateBytes + 0x50), 0x66u);
    EXPECT_EQ(byte(h, kStateBytes + 0x51), 0u);
    EXPECT_EQ(byte(h, 0x800C8662u), 2u);
    EXPECT_EQ(h.read_word(0x800CAB0Cu), kB + 0x200);  // reset to the list by room entry
    EXPECT_EQ(h.read_word(0x800C3000u) & 0x00100000u, 0x00100000u);
    // The call order of the stand-ins: the view kept, sought again after
    // the entities.
    std::vector<u32> order;
    for (const GuestCall& c : r.calls) order.push_back(c.target);
    EXPECT_EQ(order, (std::vector<u32>{0x80015C30u, 0x80033E7Cu, 0x8005C0FCu, 0x800490A0u, kFileRead,
                                       0x8004F850u, 0x800516B8u, 0x800219E8u, kViewChange, kEventStart,
                                       0x80025D30u, 0x80051CF0u, 0x80015C94u, kViewSeek}));
    EXPECT_EQ(calls_to(r, kEventStart)[0].args[0], 1u);
    EXPECT_EQ(calls_to(r, kEventStart)[0].args[1], 6u);
    // The ambient colour in the GTE's background colour registers.
    EXPECT_EQ(h.cpu().gte_ctrl[13], 0x1230u);
    EXPECT_EQ(h.cpu().gte_ctrl[14], 0x0560u);
    EXPECT_EQ(h.cpu().gte_ctrl[15], 0x0AB0u);
}

}  // namespace
}  // namespace grenttest
