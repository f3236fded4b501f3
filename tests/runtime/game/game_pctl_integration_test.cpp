// A pad press walks the player through compiled code into a room object
// it pushes: the game's pad buffers are handed to the RAM kernel's
// controller driver (B0:12h, B0:13h), whose VBlank service reads the
// emulated pad through SIO0 into the buffer at every vertical blank of the
// video timing while the guest idles with interrupts on; then the input
// update (with the
// game's raw pad read), the player update (main state, state group, action
// selection, dispatcher, walking) and the room-object collision pass (with
// the pair tests) run compiled through the dispatcher. The routines of other subsystems are stubbed: the animation
// step, the sounds, the drawing, the box collisions, the trigger probe and
// the vector turn do nothing, the forward move adds the speed to x, and
// the push state steps 30 and ends when the walk bit is released.
#include <gmock/gmock.h>

#include "game_pctl_fixture.h"
#include "runtime/core/cycles.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/pad.h"
#include "runtime/devices/sio.h"
#include "tests/runtime/bios/kernel_fixture.h"

namespace gpctltest {
namespace {

constexpr u32 kPadBuffer = 0x800B8F10u, kRamTable = 0x800C887Cu;
constexpr u32 kInput = 0x8003AB04u, kUpdate = 0x8003AD38u, kPass = 0x800395E4u, kPreset1 = 0x8003A994u;
constexpr u32 kObject = 0x80110000u, kRoomBlock = 0x80120000u, kParts = 0x80121000u;
constexpr u32 kOffsets = 0x800B8F78u, kPushed = 0x800BAD58u;
constexpr u32 kPushState = 0x8003E57Cu;
constexpr u32 kIdle = 0x80140000u;
constexpr u32 kEntries[18] = {0x8003B648, 0x8003B684, 0x8003B668, 0x8003B684, 0x8003B694, 0x8003B6A4,
                              0x8003B6D0, 0x8003B6E0, 0x8003B6FC, 0x8003B808, 0x8003B70C, 0x8003B71C,
                              0x8003B72C, 0x8003B7E0, 0x8003B73C, 0x8003B774, 0x8003B7F0, 0x8003B800};

struct Frame {
    u32 raw, held;       // the raw word, the mapped held word after the input update
    u32 action, sub;     // +134, +135 after the frame
    i32 speed, x;        // +194, +52 after the frame
    u32 counter;         // the object's push counter after the frame
};

TEST(GamePctlIntegration, UpWalksThePlayerIntoAnObjectItPushes) {
    Unit u(0x80031294u);  // from the game's main unit, which holds the raw pad read
    GuestHarness& h = u.h;
    kernel_test::boot_kernel(h);
    sio_init();
    sio_set_pad_connected(0, 1);
    for (u32 a : {0x80042110u, 0x80037C6Cu, 0x8005CD64u, 0x8004FA64u, 0x8003E120u, 0x80030E0Cu, 0x8003DDFCu,
                  0x80030DF0u, 0x80038DE0u, 0x80037D6Cu, kFnStepSound})
        h.stub(a);
    h.stub(kFnAnimStep, [](CPUState& cpu) { cpu.gpr[V0] = 0; });
    h.stub(0x80017FF8u, [](CPUState& cpu) { cpu.gpr[V0] = 1; });
    h.stub(0x80050024u, [](CPUState& cpu) { cpu.gpr[V0] = 0; });
    h.stub(kFnMoveForward, [](CPUState& cpu) {
        cpu.write_word(P(kX), cpu.read_word(P(kX)) + static_cast<u32>(static_cast<i16>(cpu.read_half(P(kSpeed)))));
    });
    h.stub(kPushState, [](CPUState& cpu) {
        cpu.write_word(P(kX), cpu.read_word(P(kX)) + 30u);
        if (!(cpu.read_half(kMappedHeld) & 1u)) {
            cpu.write_word(P(kMain), 1);
            cpu.write_half(kControlFlags, cpu.read_half(kControlFlags) | 0x40u);
        }
    });

    // Game data: the key table pointers, the main-state, state-group,
    // action and direction tables.
    for (u32 k = 0; k < 4; ++k) h.write_word(kKeyTablePointers + 4u * k, kRamTable);
    h.write_word(kMainStateTable, 0x8003AEF0u);
    h.write_word(kMainStateTable + 4u, 0x8003B274u);
    h.write_word(kStateGroupTable, 0x8003B5ECu);
    h.write_word(kStateGroupTable + 4u, 0x8003B614u);
    for (u32 i = 0; i < 18; ++i) h.write_word(kActionJumpTable + 4u * i, kEntries[i]);
    for (u32 i = 0; i < 12; ++i) h.write_word(kDirectionJumpTable + 4u * i, 0x8003BE84u);
    h.write_word(kDirectionJumpTable, 0x8003BD90u);

    // The player at x 0, facing 100, one collision part of radius 200; the
    // object 600 ahead, half sizes 200; the room with one object.
    u.pb(kFlags, 1);
    u.pw(kPartList, kParts);
    u.pw(kPartOffsets, kOffsets);
    put_half(h, kParts, 0xFFFF);
    put_half(h, kParts + 8u, 500);
    put_half(h, kParts + 10u, 200);
    u.ph(kFacing, 100);
    put_half(h, kControlFlags, 0x0101);
    h.write_word(kRoomDataPointer, kRoomBlock);
    put_byte(h, kRoomBlock + 2u, 1);
    h.write_word(0x800B88C8u, kObject);
    put_byte(h, kObject, 1);
    h.write_word(kObject + 4u, kObject + 136u);
    h.write_word(kObject + 52u, 600);
    put_half(h, kObject + 108u, 600);
    put_half(h, kObject + 138u, 200);
    put_half(h, kObject + 140u, 500);
    put_half(h, kObject + 142u, 200);
    h.write_word(kCurrentActorPointer, kPlayer);

    u.call(kPreset1);

    const Frame frames[] = {
        {0x1000, 0x11, 0, 0, 0, 0, 0},   {0x1000, 0x11, 1, 1, 93, 93, 0},  {0x1000, 0x11, 1, 1, 93, 186, 0},
        {0x1000, 0x11, 1, 1, 93, 200, 1}, {0x1000, 0x11, 1, 1, 93, 200, 2}, {0x1000, 0x11, 1, 1, 93, 200, 3},
        {0x1000, 0x11, 1, 1, 93, 200, 4}, {0x1000, 0x11, 1, 1, 93, 200, 5}, {0x1000, 0x11, 1, 1, 93, 200, 6},
        {0x1000, 0x11, 1, 1, 93, 200, 7}, {0x1000, 0x11, 1, 1, 93, 200, 8}, {0x1000, 0x11, 1, 1, 93, 200, 8},
        {0, 0, 0, 0, 93, 200, 0},         {0, 0, 0, 1, 0, 200, 0},
    };
    // The kernel's call vectors, an idle loop of a0 passes, the pad
    // buffers handed to the driver and polling started.
    kernel_test::plant_call_vectors(h);
    kernel_test::plant_idle_loop(h, kIdle);
    h.set_dispatch_budget(50000000);
    h.set_cycle_budget(2000000000);
    auto kernel_call = [&](u32 vector, u32 fn, std::vector<u32> args) {
        h.cpu().gpr[9] = fn;
        const RunReport r = h.call(vector, std::move(args));
        ASSERT_EQ(r.stop, Stop::Returned) << std::hex << vector << ":" << fn << " " << r.fatal_reason;
    };
    kernel_call(0xB0u, 0x12u, {kPadBuffer, 34, kPadBuffer + 40u, 34});
    kernel_call(0xB0u, 0x13u, {});
    h.cpu().cop0[PSX_COP0_SR] = 0x401u;
    // Idles through the next vertical blank: the driver's service exchanges
    // the pad into the buffer.
    u32 exchanges = 0;
    auto through_vblank = [&] {
        const u64 until = psx_get_cycle_count() + interrupts_cycles_to_vblank() + 4000u;
        put_byte(h, kPadBuffer + 1u, 0xEE);
        while (psx_get_cycle_count() < until) {
            const RunReport r = h.call(kIdle, {4000});
            ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        }
        exchanges += byte(h, kPadBuffer + 1u) == 0x41u;
    };

    u32 n = 0;
    for (const Frame& f : frames) {
        ++n;
        // The pad's buttons (its first reply byte holds raw bits 8-15,
        // active low), exchanged by the kernel into the pad buffer at the
        // vertical blank.
        sio_set_pad_state_slot(0, static_cast<u16>(~(((f.raw >> 8) & 0xFFu) | ((f.raw & 0xFFu) << 8))));
        through_vblank();
        EXPECT_EQ(exchanges, n) << "frame " << n;
        EXPECT_EQ(byte(h, kPadBuffer), 0u);
        EXPECT_EQ(byte(h, kPadBuffer + 1u), 0x41u);
        u.call(kInput);
        EXPECT_EQ(half(h, kPadHeld16), f.raw) << "frame " << n;
        EXPECT_EQ(half(h, kMappedHeld), f.held) << "frame " << n;
        EXPECT_EQ(half(h, kMappedPressed), n == 1 ? 0x11u : 0u) << "frame " << n;
        u.call(kUpdate);
        u.call(kPass);
        EXPECT_EQ(u.gb(kAction), f.action) << "frame " << n;
        EXPECT_EQ(u.gb(kSub), f.sub) << "frame " << n;
        EXPECT_EQ(u.gs(kSpeed), f.speed) << "frame " << n;
        EXPECT_EQ(static_cast<i32>(u.gw(kX)), f.x) << "frame " << n;
        EXPECT_EQ(half(h, kObject + 134u), f.counter) << "frame " << n;
        // Before the push the facing is the player's own and nothing is
        // pushed; the push (frame 12, the 9th frame of contact) snaps it.
        EXPECT_EQ(u.gh(kFacing), n < 12 ? 100u : 0u) << "frame " << n;
        EXPECT_EQ(h.read_word(kPushed), n < 12 ? 0u : kObject) << "frame " << n;
        EXPECT_EQ(h.read_word(kGameFlags0) & 0x40u, n == 12 ? 0x40u : 0u) << "frame " << n;
        EXPECT_EQ(static_cast<i32>(h.read_word(kObject + 52u)), 600) << "frame " << n;
    }
}

}  // namespace
}  // namespace gpctltest
