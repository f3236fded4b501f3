// A room's entry script through the compiled room-script interpreter on
// the compiled RAM kernel, the real graphics library, DMA, GPU and GTE:
// two first-list object set-ups sharing an image, a second-list object
// with its trigger, an entity spawn, an item-count and contact-counter
// condition guarding one sub-block (and a failing one guarding another),
// and the room lighting. The image upload (its routine is not compiled
// yet) is a guest stand-in assembled here that follows the upload's slot
// rule through the real graphics library; the model re-target and model
// set-up are host stand-ins, the structural handlers too.
#include <tuple>

#include "runtime/bios/bios_unit.h"
#include "runtime/devices/interrupts.h"
#include "runtime/gpu/gpu.h"
#include "tests/harness/mips_asm.h"
#include "tests/runtime/bios/kernel_fixture.h"
#include "tests/runtime/game/guest_bytes.h"
#include "game_machine_fixture.h"
#include "xgfx_fixture.h"

namespace groomint {
namespace {

using gametest::set8;
using gametest::set16;
using gametest::get8;
using gametest::get16;

using namespace xgfxtest;
using namespace gamemachine;

constexpr u32 kLoadImage = 0x80063B78u, kDrawSync = 0x800638B4u;
constexpr u32 kImageLo = 0x80030000u;

// The image upload's stand-in in guest code: a0 = an image file in the
// standard texture-image layout (header word, flags word, the palette
// block when flag bit 3 is set, then the image block; each block a
// length word, x, y, w, h halfwords and the data). The palette goes to
// its own x at row 480 + the palette row byte, which then rises by its
// height; the image to x = 64 * S, y = 0 for the texture slot S (below 16
// here), which then rises by the width in whole 64-unit columns. Each
// rectangle through the graphics library's upload and a draw sync.
constexpr u32 kUploadFn = 0x8005A7C4u;
void plant_upload(GuestHarness& h) {
    using mips_asm::addiu, mips_asm::addu, mips_asm::andi, mips_asm::beq, mips_asm::jal, mips_asm::jr;
    using mips_asm::lbu, mips_asm::lhu, mips_asm::lui, mips_asm::lw, mips_asm::or_, mips_asm::sb, mips_asm::sh;
    using mips_asm::sll, mips_asm::srl, mips_asm::sw;
    constexpr u32 rSP = 29, rRA = 31, rS0 = 16, rS1 = 17, rA0 = 4, rA1 = 5;
    constexpr u32 rT0 = 8, rT1 = 9, rT2 = 10, rT3 = 11, rT4 = 12, rT5 = 13, rT6 = 14;
    const i32 slot = static_cast<i32>(0xAB04) - 0x10000;  // 0x800CAB04 from 0x800D0000
    const std::vector<u32> code = {
        addiu(rSP, rSP, -32), sw(rRA, 28, rSP), sw(rS0, 24, rSP), sw(rS1, 20, rSP), or_(rS0, rA0, 0),
        lw(rT0, 4, rS0), andi(rT0, rT0, 8), beq(rT0, 0, 21), addiu(rS1, rS0, 8),
        // palette block
        lui(rT1, 0x1F80), lhu(rT2, 4, rS1), sh(rT2, 0, rT1), lui(rT3, 0x800D), lbu(rT4, slot + 1, rT3),
        addiu(rT5, rT4, 480), sh(rT5, 2, rT1), lhu(rT2, 8, rS1), sh(rT2, 4, rT1), lhu(rT6, 10, rS1), sh(rT6, 6, rT1),
        addu(rT4, rT4, rT6), sb(rT4, slot + 1, rT3), or_(rA0, rT1, 0), jal(kLoadImage), addiu(rA1, rS1, 12),
        jal(kDrawSync), or_(rA0, 0, 0), lw(rT0, 0, rS1), addu(rS1, rS1, rT0),
        // image block
        lui(rT1, 0x1F80), lui(rT3, 0x800D), lbu(rT4, slot, rT3), sll(rT5, rT4, 6), sh(rT5, 0, rT1), sh(0, 2, rT1),
        lhu(rT2, 8, rS1), sh(rT2, 4, rT1), lhu(rT6, 10, rS1), sh(rT6, 6, rT1), addiu(rT2, rT2, 63), srl(rT2, rT2, 6),
        addu(rT4, rT4, rT2), sb(rT4, slot, rT3), or_(rA0, rT1, 0), jal(kLoadImage), addiu(rA1, rS1, 12),
        jal(kDrawSync), or_(rA0, 0, 0),
        lw(rRA, 28, rSP), lw(rS0, 24, rSP), lw(rS1, 20, rSP), jr(rRA), addiu(rSP, rSP, 32)};
    for (u32 i = 0; i < code.size(); ++i) h.write_word(kUploadFn + 4 * i, code[i]);
}


// Guest addresses of the room-script machinery and the test's data.
constexpr u32 kScriptPtr = 0x800CF640u, kBlockSp = 0x800CF644u, kNesting = 0x800CF63Au;
constexpr u32 kHandlerTable = 0x80091CE4u, kInterp = 0x80048F78u;
constexpr u32 kRoomData = 0x800CAB10u, kObjList = 0x800B88C8u, kObjList2 = 0x800B7F88u;
constexpr u32 kRoom = 0x80110000u, kTable1 = 0x80110100u, kTable2 = 0x80110200u;
constexpr u32 kRecs1 = 0x80112000u, kRecs2 = 0x80114000u, kScript = 0x80120000u;
constexpr u32 kImage = 0x80140000u, kItems = 0x80150000u;
constexpr u32 kModelA = 0x80130000u, kModelB = 0x80131000u, kModelC = 0x80132000u;
constexpr u32 kStructural = 0x80101000u;
constexpr u32 kPlayerCoord = 0x800C5140u;

// The structural handlers, as the first half of the opcodes has them.
void stub_structural(GuestHarness& h) {
    auto sp = [&h] { return h.read_word(kScriptPtr); };
    h.stub(kStructural, [&h](CPUState& c) {  // end of block
        set8(h, kNesting, 0);
        c.gpr[V0] = 0;
    });
    h.stub(kStructural + 0x10, [&h, sp](CPUState& c) {  // begin sub-block
        const u32 p = sp(), bsp = h.read_word(kBlockSp);
        h.write_word(bsp, p + 2 + get8(h, p + 1));
        h.write_word(kBlockSp, bsp + 4);
        set8(h, kNesting, get8(h, kNesting) + 1);
        h.write_word(kScriptPtr, p + 2);
        c.gpr[V0] = 1;
    });
    h.stub(kStructural + 0x20, [&h, sp](CPUState& c) {  // end of sub-block
        h.write_word(kBlockSp, h.read_word(kBlockSp) - 4);
        set8(h, kNesting, get8(h, kNesting) - 1);
        h.write_word(kScriptPtr, sp() + 2);
        c.gpr[V0] = 1;
    });
}

TEST(GameRoomIntegration, EntryScriptSetsUpTheRoom) {
    GuestHarness h;
    gamemachine::prepare(h, kImageLo);
    stub_missing_kernel(h);
    h.stub(0x8005FE10u);
    h.stub(kGfxPrint);
    h.stub(0x80077F50u);
    gpu_reset_state(1);
    h.set_dispatch_budget(50000000);
    h.set_cycle_budget(400000000);
    ASSERT_EQ(h.call(0x1CE0u, {1}).stop, Stop::Returned);
    h.cpu().cop0[PSX_COP0_SR] = 0x401u;
    ASSERT_EQ(h.call(kStartup, {320, 240, 0, 0}).stop, Stop::Returned);
    plant_upload(h);
    stub_structural(h);

    // Model re-target and model set-up as their descriptions have them:
    // the set-up links the handle to the block's object 0, stores the
    // coordinate record and carves 0x100 bytes of packets.
    h.stub(0x8005A5F8u);
    h.stub(0x8005A744u, [&h](CPUState& c) {
        h.write_word(c.gpr[A1], 0);
        h.write_word(c.gpr[A1] + 4, c.gpr[A2]);
        h.write_word(c.gpr[A1] + 8, c.gpr[A0] + 12);
        h.write_word(0x800CAB1Cu, h.read_word(0x800CAB1Cu) + 0x100u);
    });

    // Handler table: structural 0, 1, 3; the unit's handlers from 10.
    const std::pair<u32, u32> handlers[] = {{0, kStructural},          {1, kStructural + 0x10}, {3, kStructural + 0x20},
                                            {10, 0x80046D4Cu},         {11, 0x800464D4u},       {12, 0x800469CCu},
                                            {13, 0x8004743Cu},         {14, 0x80048398u},       {15, 0x800475F0u},
                                            {16, 0x80048998u}};
    for (const auto& [op, fn] : handlers) h.write_word(kHandlerTable + 4 * op, fn);
    h.write_word(0x80010738u, 0x800474CCu);  // item kind 10: id 2
    h.write_word(0x80010760u + 8, 0x800475B4u);  // selector 2: at least
    h.write_word(0x800107D8u + 4, 0x80048414u);  // selector 1: greater

    // The room block, its model tables and its object records.
    h.write_word(kRoomData, kRoom);
    h.write_word(kRoom + 80, kTable1);
    h.write_word(kRoom + 84, kTable2);
    for (u32 i = 0; i < 4; ++i) {
        h.write_word(kObjList + 4 * i, kRecs1 + 164 * i);
        h.write_word(kObjList2 + 4 * i, kRecs2 + 164 * i);
    }
    h.write_word(kTable1, kModelA);
    h.write_word(kTable1 + 4, kImage);
    h.write_word(kTable1 + 8, kModelB);
    h.write_word(kTable1 + 12, kImage);
    h.write_word(kTable2, kModelC);
    set16(h, kRecs1 + 164 * 2 + 134, 5);  // contact counter of object 2
    h.write_word(0x800CAB1Cu, 0x80105400u);
    h.write_word(0x800B8AF0u, 0x800B8D78u);
    h.write_word(0x800B89A0u, 0x80170000u);
    set8(h, 0x800CAB04u, 5);
    set8(h, 0x800CAB05u, 3);
    set16(h, 0x800C5140u + 76, 0);

    // The image file: a 16-colour palette for x 256 and a 16 by 8 image
    // (64 by 8 texels of 4 bits).
    std::vector<u32> file = {0x10, 8, 12 + 32, (0u << 16) | 256u, (1u << 16) | 16u};
    for (u32 i = 0; i < 8; ++i) file.push_back(((0x0400u + 2 * i + 1) << 16) | (0x0400u + 2 * i));
    file.push_back(12 + 256);
    file.push_back(0);
    file.push_back((8u << 16) | 16u);
    for (u32 i = 0; i < 64; ++i) file.push_back(((0x2000u + 2 * i + 1) << 16) | (0x2000u + 2 * i));
    h.write_ram(kImage, file.data(), static_cast<u32>(file.size() * 4));

    // Items: a kind-10 entry sets the total, two of id 2 add to it: 8.
    h.write_word(0x800BAC20u, kItems);
    const u8 items[] = {10, 1, 2, 3, 2, 4};
    h.write_ram(kItems, items, sizeof items);
    set8(h, 0x800C8667u, 3);

    // The entry script: one block.
    std::vector<u8> s = {0, 0};
    auto add = [&s](std::vector<u8> v) { s.insert(s.end(), v.begin(), v.end()); };
    auto obj1 = [](u8 b1, u8 q, u16 x) {
        std::vector<u8> v = {10, b1, 0x01, q, u8(x), u8(x >> 8), 0x20, 0, 0x30, 0, 0x00, 0x04};
        for (u32 k = 0; k < 16; ++k) v.push_back(static_cast<u8>(k));
        return v;
    };
    add(obj1(0x00, 255, 100));
    add(obj1(0x01, 0, 200));
    add({11, 0x02, 0x10, 0, 0x20, 0, 0x40, 0, 0x40, 0, 80, 0x99, 0, 254, 0x50, 0, 0x60, 0, 0x70, 0, 0x00, 0x02,
         7, 0x5C, 0x01, 0x00});
    add({12, 0x07, 0x62, 255, 1, 4, 0x11, 0x01, 0x22, 0x02, 0x33, 0x03, 0x00, 0x01, 0xFF, 0xFF, 0x00, 0x02, 3, 0x44,
         0x55, 0x00});
    add({1, 12, 13, 10, 2, 8, 14, 2, 1, 4, 15, 1, 3, 0});   // guarded: both hold, the flag is set
    add({1, 8, 14, 2, 1, 200, 15, 0, 3, 0});               // guarded: fails, the flag stays
    std::vector<u8> lights = {16, 0xEE};
    for (u32 k = 0; k < 3; ++k) {
        const std::vector<u8> l = {u8(0x10 * k), 0, 0x00, 0x80, 0xFF, 0x7F, u8(0x40 + k), 0x50, 0x60, u8(k), 0x00,
                                   0x08};
        lights.insert(lights.end(), l.begin(), l.end());
    }
    for (const u8 b : {0x00, 0x01, 0x00, 0x02, 0x00, 0x03}) lights.push_back(b);
    add(lights);
    add({0, 0});
    s[0] = static_cast<u8>(s.size());
    s[1] = static_cast<u8>(s.size() >> 8);
    const u32 end = kScript + static_cast<u32>(s.size());
    s.push_back(0);
    s.push_back(0);
    h.write_ram(kScript, s.data(), static_cast<u32>(s.size()));
    h.write_word(0x800C86DCu, 0x01000000u);  // object flag 7 set

    const RunReport r = h.call(kInterp, {kScript});
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(h.read_word(kScriptPtr), end);

    // The image once at slot 5 (x 320, y 0), the palette at row 483.
    for (u32 y = 0; y < 8; ++y)
        for (u32 x = 0; x < 16; ++x) EXPECT_EQ(gpu_vram_peek(320 + x, y), 0x2000u + 16 * y + x) << x << "," << y;
    for (u32 x = 0; x < 16; ++x) EXPECT_EQ(gpu_vram_peek(256 + x, 483), 0x0400u + x) << x;
    EXPECT_EQ(gpu_vram_peek(336, 0), 0u);
    EXPECT_EQ(gpu_vram_peek(256, 484), 0u);
    EXPECT_EQ(get8(h, 0x800CAB04u), 6u);
    EXPECT_EQ(get8(h, 0x800CAB05u), 4u);
    u32 uploads = 0;
    for (const u32 d : r.dispatches) uploads += d == kUploadFn;
    EXPECT_EQ(uploads, 1u);

    // First-list records, the parent chain, COUNT and LAST.
    const u32 r0 = kRecs1, r1 = kRecs1 + 164;
    EXPECT_EQ(get8(h, r0), 1u);
    EXPECT_EQ(get8(h, r1 + 1), 1u);
    EXPECT_EQ(h.read_word(r0 + 12), 0x40000000u);
    EXPECT_EQ(h.read_word(r0 + 20), kModelA + 12);
    EXPECT_EQ(h.read_word(r1 + 20), kModelB + 12);
    EXPECT_EQ(h.read_word(r0 + 52), 100u);
    EXPECT_EQ(h.read_word(r1 + 52), 200u);
    EXPECT_EQ(h.read_word(r0 + 28 + 72), 0u);
    EXPECT_EQ(h.read_word(r1 + 28 + 72), r0 + 28);
    EXPECT_EQ(h.read_word(r0 + 28 + 76), r1 + 28);
    EXPECT_EQ(h.read_word(r1 + 28 + 4), 4096u);  // identity copied in
    EXPECT_EQ(get8(h, 0x800B899Cu), 2u);
    EXPECT_EQ(h.read_word(0x800B8924u), kTable1 + 8);
    EXPECT_EQ(get8(h, 0x800AEDE4u), 5u);
    EXPECT_EQ(get8(h, 0x800AEDE8u), 3u);

    // The second-list object under the player, and its trigger.
    const u32 q0 = kRecs2;
    EXPECT_EQ(get8(h, q0), 1u);
    EXPECT_EQ(h.read_word(q0 + 28 + 72), kPlayerCoord);
    EXPECT_EQ(h.read_word(kPlayerCoord + 76), q0 + 28);
    EXPECT_EQ(h.read_word(q0 + 52), 0x50u);
    EXPECT_EQ(get16(h, q0 + 116), 0x0200u);
    EXPECT_EQ(get16(h, q0 + 134), 0u);
    const u32 tr = 0x800B8D78u + 24;
    EXPECT_EQ(get8(h, tr), 15u);
    EXPECT_EQ(get8(h, tr + 1), 0x5Cu);
    EXPECT_EQ(get16(h, tr + 2), 1u);
    EXPECT_EQ(h.read_word(tr + 8), kScript + 2 + 56 + 2);
    EXPECT_EQ(h.read_word(0x800B8AF0u), tr);
    EXPECT_EQ(get8(h, 0x800B8BF1u), 1u);
    EXPECT_EQ(h.read_word(0x800B8920u), kTable2);

    // The entity, its count and work area.
    const u32 e = 0x800C52A4u + 396 * 3;
    EXPECT_EQ(get8(h, e), 1u);
    EXPECT_EQ(get8(h, e + 1), 7u);
    EXPECT_EQ(h.read_word(e + 52), 0x100u);
    EXPECT_EQ(h.read_word(e + 56), 0xFFFFFFFFu);
    EXPECT_EQ(get8(h, e + 353), 0x83u);
    EXPECT_EQ(get8(h, 0x800C3022u), 1u);
    EXPECT_EQ(h.read_word(e + 8), 0x80170000u);
    EXPECT_EQ(h.read_word(0x800B89A0u), 0x80170018u);
    EXPECT_EQ(h.read_word(0x800CAB14u), e);

    // The guarded sub-blocks: the first ran, the second did not.
    EXPECT_EQ(h.read_word(0x800C3000u) & 0x100000u, 0x100000u);
    EXPECT_EQ(get8(h, kNesting), 0u);
    EXPECT_EQ(h.read_word(kBlockSp), 0x800CF648u);

    // The lights and the ambient colour in the geometry unit.
    for (u32 k = 0; k < 3; ++k) {
        const u32 l = kRoom + 12 + 20 * k;
        EXPECT_EQ(h.read_word(l), 0x10u * k);
        EXPECT_EQ(h.read_word(l + 4), 0xFFFF8000u);
        EXPECT_EQ(h.read_word(l + 8), 0x7FFFu);
        EXPECT_EQ(get8(h, l + 12), 0x40u + k);
        EXPECT_EQ(get16(h, l + 16), k);
        EXPECT_EQ(get16(h, l + 18), 0x800u);
    }
    EXPECT_EQ((std::vector<u32>{get16(h, kRoom + 6), get16(h, kRoom + 8), get16(h, kRoom + 10)}),
              (std::vector<u32>{0x100, 0x200, 0x300}));
    EXPECT_EQ((std::vector<u32>{h.cpu().gte_ctrl[13], h.cpu().gte_ctrl[14], h.cpu().gte_ctrl[15]}),
              (std::vector<u32>{0x100, 0x200, 0x300}));
}

}  // namespace
}  // namespace groomint
