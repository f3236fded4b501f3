// The object system over the real graphics library, extended graphics
// library, geometry library, GTE, DMA, GPU and software renderer on the
// compiled RAM kernel: the start of a run and a room entry register their
// types and place their images and CLUTs in VRAM; an object allocated from
// the common type is run by the object pass for four frames, drawn as a
// unit-scale sprite where the projection puts it, steps its two frames and
// ends at its end marker; with the room's mirror on, its reflection is
// drawn as well. The file reads are stubs that plant the object type file
// and the object image file (files 6 and 7) as the file loader would.
#include <algorithm>
#include <string>

#include "runtime/bios/bios_unit.h"
#include "runtime/devices/interrupts.h"
#include "runtime/gpu/gpu.h"
#include "tests/runtime/bios/kernel_fixture.h"
#include "tests/runtime/game/guest_bytes.h"
#include "game_machine_fixture.h"
#include "xgfx_fixture.h"

namespace gent50int {
namespace {

using gametest::set8;
using gametest::set16;

using namespace xgfxtest;
using namespace gamemachine;

constexpr u32 kDrawOt = 0x80063EB4u, kDrawSync = 0x800638B4u;
constexpr u32 kImageLo = 0x80011000u;
constexpr u32 kAxisTable = 0x80011114u;

// The object system.
constexpr u32 kRunStart = 0x80021AECu, kRoomReset = 0x800219E8u, kAllocate = 0x8002202Cu, kPass = 0x8002248Cu;
constexpr u32 kViewpoint = 0x80068848u;
constexpr u32 kFileRead = 0x8002ADB8u, kRoutineTable = 0x8008D620u, kRoutine = 0x80090000u;
constexpr u32 kWorkBuffer = 0x800CAB1Cu, kRoomData = 0x800CAB10u, kViewZonePtr = 0x800CAB0Cu;
constexpr u32 kGameFlags = 0x800C3000u, kBufferByte = 0x800C3010u, kHeader1 = 0x800C88DCu;
constexpr u32 kTypeRecords = 0x800CF894u, kTexCursor = 0x800CF878u, kFreeCount = 0x800CF62Eu;
constexpr u32 kObjectTable = 0x800C3024u, kBase = 0x800B8B18u, kWorldScreen = 0x800B8B70u;
constexpr u32 kMirrorLow = 0x800B8916u, kMirrorHigh = 0x800B8918u, kMirrorPlane = 0x800B899Eu;
constexpr u32 kFile6 = 0x800F3C00u, kFile7 = 0x80105400u, kRoom = 0x80140000u;
constexpr u32 kOt = 0x80121000u, kWork = 0x80124000u, kRect = 0x80123000u, kVector = 0x80123040u;
constexpr u32 kVramW = 1024;

void prepare_machine(GuestHarness& h) {
    gamemachine::prepare(h, kImageLo);
    // The viewpoint routine's axis-letter table.
    for (u32 k = 0; k < 35; ++k) h.write_word(kAxisTable + 4 * k, 0x80068F64u);
    h.write_word(kAxisTable + 4 * 0x20, 0x80068F20u);
    h.write_word(kAxisTable + 4 * 0x21, 0x80068F38u);
    h.write_word(kAxisTable + 4 * 0x22, 0x80068F50u);
}


// A 4-bit texture image with a 16-entry CLUT, in the console's standard
// layout: id, flags, CLUT block, pixel block.
struct Image {
    u32 width_units, height;
    std::vector<u16> clut, pixels;
};
Image make_image(u32 width_units, u32 height, u32 seed) {
    Image im{width_units, height, {}, {}};
    for (u32 i = 0; i < 16; ++i) im.clut.push_back(static_cast<u16>(0x0421u * (i + 1) + seed * 0x40u));
    for (u32 i = 0; i < width_units * height; ++i) im.pixels.push_back(static_cast<u16>((i * 0x3D71u + seed * 0x111u) ^ (i >> 3)));
    return im;
}
u32 plant_image(GuestHarness& h, u32 at, const Image& im) {
    h.write_word(at, 0x10);
    h.write_word(at + 4, 0x08);
    const u32 clut_len = 12 + 32;
    h.write_word(at + 8, clut_len);
    set16(h, at + 12, 0), set16(h, at + 14, 0), set16(h, at + 16, 16), set16(h, at + 18, 1);
    h.write_ram(at + 20, im.clut.data(), 32);
    const u32 p = at + 8 + clut_len;
    h.write_word(p, 12 + 2 * static_cast<u32>(im.pixels.size()));
    set16(h, p + 4, 0), set16(h, p + 6, 0), set16(h, p + 8, im.width_units), set16(h, p + 10, im.height);
    h.write_ram(p + 12, im.pixels.data(), static_cast<u32>(im.pixels.size() * 2));
    return p + 12 + static_cast<u32>(im.pixels.size() * 2) - at;
}

void expect_image_at(const Image& im, u32 x, u32 y, u32 clut_x, u32 clut_y, const char* what) {
    u32 wrong = 0;
    for (u32 j = 0; j < im.height; ++j)
        for (u32 i = 0; i < im.width_units; ++i) wrong += gpu_vram_peek(x + i, y + j) != im.pixels[j * im.width_units + i];
    for (u32 i = 0; i < 16; ++i) wrong += gpu_vram_peek(clut_x + i, clut_y) != im.clut[i];
    EXPECT_EQ(wrong, 0u) << what;
}

TEST(GameEnt50Integration, TypesImagesObjectFramesAndMirror) {
    GuestHarness h;
    prepare_machine(h);
    stub_missing_kernel(h);
    h.stub(0x8005FE10u);
    h.stub(kGfxPrint);
    h.stub(0x80077F50u);
    gpu_reset_state(1);
    h.set_dispatch_budget(50000000);
    h.set_cycle_budget(400000000);
    auto run_c = [&](u32 entry, std::vector<u32> args) {
        RunReport r = h.call(entry, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << entry;
        return h.cpu().gpr[V0];
    };
    ASSERT_EQ(h.call(0x1CE0u, {1}).stop, Stop::Returned);
    h.cpu().cop0[PSX_COP0_SR] = 0x401u;
    run_c(kStartup, {320, 240, 0, 0});
    run_c(kOrigins, {0, 0, 0, 240});

    // File 6: the common type list [3], type 3 with two parts and three
    // frames (the last the end marker), one spawn group of one member whose
    // command runs routine 1 with flags 0x0003 at scale 17.
    const Image common = make_image(8, 16, 1), room_image = make_image(4, 8, 2);
    h.stub(kFileRead, [&](CPUState& c) {
        const u32 at = c.gpr[A1];
        if (c.gpr[A0] == 6) {
            const u8 list[8] = {3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
            h.write_ram(at, list, 8);
            const u32 d = at + 0x20;
            set8(h, d + 0, 2);
            set16(h, d + 2, 3);
            const u8 frames[12] = {0, 1, 16, 16, 1, 1, 16, 16, 0, 0, 0, 0};
            h.write_ram(d + 8, frames, 12);
            const u8 parts[8] = {0, 0, 120, 120, 16, 0, 120, 120};
            h.write_ram(d + 20, parts, 8);
            const u8 groups[8] = {2, 2, 2, 2, 2, 2, 2, 2};
            h.write_ram(d + 28, groups, 8);
            h.write_word(d + 36, 1);  // members
            h.write_word(d + 40, 1);  // commands
            u8 cmd[24] = {};
            cmd[0] = 1;
            cmd[3] = 17;
            cmd[14] = 0x03;
            h.write_ram(d + 44, cmd, 24);
            h.write_word(at + 0x7C, 0x20);  // type-offset entry 0
        } else {
            const u32 len = plant_image(h, at, common);
            h.write_word(at + ((len + 3) & ~3u), 0);  // image-offset entry 0
        }
    });
    h.write_word(0x80092B44u + 12 * 6 + 4, 0x80);
    h.write_word(0x80092B44u + 12 * 7 + 4, 8 + 44 + 12 + 256 + 4);
    h.write_word(kWorkBuffer, kFile6);
    run_c(kRunStart, {});
    EXPECT_EQ(h.read_word(kTypeRecords + 4 * 3), kFile6 + 0x20);
    expect_image_at(common, 512, 256, 256, 484, "the common type's image and CLUT");
    EXPECT_EQ(sdktest::half(h, kFile6 + 0x20 + 4), ((4u + 480) << 6) + 16);
    EXPECT_EQ(h.read_word(kTexCursor), 24u);
    EXPECT_EQ(sdktest::half(h, kTexCursor + 6), 16u);

    // The room: type 7 with its image after the common one; its view 0 looks
    // along +z from z = -4096; its zone covers 0..30000 in x and z.
    h.write_word(kRoomData, kRoom);
    h.write_word(kRoom + 124, kRoom + 0x200);
    h.write_word(kRoom + 128, kRoom + 0x300);
    h.write_word(kRoom + 132, kRoom + 0x33C);
    const u8 room_list[2] = {7, 0xFF};
    h.write_ram(kRoom + 0x200, room_list, 2);
    h.write_word(kRoom + 0x300, 0x400);
    set8(h, kRoom + 0x400, 1);
    set16(h, kRoom + 0x402, 1);
    for (u32 k = 0; k < 8; ++k) h.write_word(kRoom + 0x33C - 4 * k, 0x800);
    plant_image(h, kRoom + 0x800, room_image);
    const i32 view[8] = {0, 0, -4096, 0, 0, 64, 0, 0};
    h.write_ram(kRoom + 156, view, 32);
    h.write_word(kRoom + 188, 241);
    const u16 zone[10] = {0, 0, 0, 0, 0, 30000, 30000, 30000, 30000, 0};
    h.write_ram(kRoom + 0x900, zone, 20);
    h.write_word(kViewZonePtr, kRoom + 0x900);
    run_c(kRoomReset, {});
    EXPECT_EQ(h.read_word(kTypeRecords + 4 * 7), kRoom + 0x400);
    EXPECT_EQ(h.read_word(kTypeRecords + 4 * 3), kFile6 + 0x20);
    expect_image_at(room_image, 512, 272, 256, 485, "the room type's image and CLUT");
    expect_image_at(common, 512, 256, 256, 484, "the common image kept");

    // The view's world-to-screen matrix, the projection (centre (160, 120)
    // for buffer 1, distance 256) and the sorter's offsets.
    run_c(kViewpoint, {kRoom + 156});
    EXPECT_EQ(h.read_word(kWorldScreen + 28), 4096u);
    CPUState& cpu = h.cpu();
    cpu.gte_ctrl[24] = 160u << 16;
    cpu.gte_ctrl[25] = 120u << 16;
    cpu.gte_ctrl[26] = 256u;
    set16(h, kSortOffsetX, 160);
    set16(h, kSortOffsetY, 120);
    set8(h, kBufferByte, 1);
    h.write_word(kRoutineTable + 0, kRoutine);
    h.write_word(kRoutineTable + 4, kRoutine);
    h.stub(kRoutine);
    set16(h, 0x800CAB00u, 8);  // objects act
    const i16 identity[16] = {4096, 0, 0, 0, 4096, 0, 0, 0, 4096, 0, 0, 0, 0, 0, 0, 0};
    h.write_ram(kBase, identity, 32);

    // The object at (2000, 0, 0).
    auto allocate = [&]() {
        const u32 v[4] = {2000, 0, 0, 0};
        h.write_ram(kVector, v, 16);
        h.write_word(GuestHarness::kStackTop + 16, kVector);
        h.write_word(GuestHarness::kStackTop + 20, 0);
        return run_c(kAllocate, {3, 0, 0, 0});
    };
    EXPECT_EQ(allocate(), 63u);
    EXPECT_EQ(xgfxtest::byte_at(h, kFreeCount), 63u);

    const u16 clear = static_cast<u16>((0x10 >> 3) | ((0x20 >> 3) << 5) | ((0x30 >> 3) << 10));
    auto frame = [&]() {
        const i16 rect[4] = {0, 0, 320, 240};
        h.write_ram(kRect, rect, 8);
        run_c(kVramFill, {kRect, 0x10, 0x20, 0x30});
        run_c(kDrawSync, {0});
        h.write_word(kHeader1, 10);
        h.write_word(kHeader1 + 4, kOt);
        run_c(kSetPacketPtr, {kWork});
        run_c(kOtInit, {0, 0, kHeader1});
        run_c(kPass, {});
        run_c(kDrawOt, {kOt + 4 * 1023});
        run_c(kDrawSync, {0});
    };
    // The direct sprite: the projection puts x = 2000 at 160 + 2000 x 256 /
    // 4096 = 285 (120 in y) at depth 4096, so q = 4096 and the scale is
    // 16 x 256 x 241 x 17 / 4097 = 4096: a plain 16 x 16 sprite with its
    // pivot (8, 8) at (285, 120).
    auto expected = [&](std::vector<u16>& want, int part) {
        for (u32 j = 0; j < 16; ++j)
            for (u32 i = 0; i < 16; ++i) {
                const u32 u = 16u * static_cast<u32>(part) + i;
                const u16 w = common.pixels[j * common.width_units + u / 4];
                want[(112 + j) * kVramW + 277 + i] = common.clut[(w >> (4 * (u % 4))) & 15u];
            }
    };
    auto compare = [&](const std::vector<u16>& want, const char* what) {
        u32 wrong = 0, first = 0;
        for (u32 y = 0; y < 240; ++y)
            for (u32 x = 0; x < 320; ++x)
                if ((gpu_vram_peek(x, y) & 0x7FFFu) != want[y * kVramW + x] && !wrong++) first = y * kVramW + x;
        EXPECT_EQ(wrong, 0u) << what << ": first at (" << first % kVramW << ", " << first / kVramW << "): 0x"
                             << std::hex << gpu_vram_peek(first % kVramW, first / kVramW) << " wanted 0x" << want[first];
    };
    const int parts[4] = {0, 1, 1, -1};
    for (int f = 0; f < 4; ++f) {
        frame();
        std::vector<u16> want(kVramW * 240, clear);
        if (parts[f] >= 0) expected(want, parts[f]);
        compare(want, ("frame " + std::to_string(f + 1)).c_str());
        EXPECT_EQ(xgfxtest::byte_at(h, kObjectTable + 132 * 63), f < 2 ? 1u : 0u) << f;
    }
    EXPECT_EQ(xgfxtest::byte_at(h, kFreeCount), 64u);

    // The mirror: a plane of constant z at 1000, open over its whole extent.
    EXPECT_EQ(allocate(), 63u);
    h.write_word(kGameFlags, 1);
    set16(h, kMirrorPlane, 1000);
    set16(h, kMirrorLow, 0);
    set16(h, kMirrorHigh, 0xFFFF);
    frame();
    std::vector<u16> want(kVramW * 240, clear);
    expected(want, 0);
    u32 reflection = 0, min_x = 320, max_x = 0;
    for (u32 y = 0; y < 240; ++y)
        for (u32 x = 0; x < 320; ++x) {
            if (x >= 277 && x < 293 && y >= 112 && y < 128) continue;
            if ((gpu_vram_peek(x, y) & 0x7FFFu) != clear) {
                ++reflection;
                min_x = std::min(min_x, x);
                max_x = std::max(max_x, x);
            }
        }
    // The reflection lies 6096 away: its centre near 160 + 2000 x 256 / 6096
    // = 244, scaled by 2752 / 4096 (about 11 pixels).
    EXPECT_GT(reflection, 60u);
    EXPECT_LT(reflection, 200u);
    EXPECT_GE(min_x, 236u);
    EXPECT_LE(max_x, 252u);
    for (u32 j = 0; j < 16; ++j)
        for (u32 i = 0; i < 16; ++i)
            EXPECT_EQ(gpu_vram_peek(277 + i, 112 + j) & 0x7FFFu, want[(112 + j) * kVramW + 277 + i]) << i << " " << j;
    // The view's own matrix is back after the reflection.
    EXPECT_EQ(h.read_word(kWorldScreen + 28), 4096u);
    EXPECT_EQ(sdktest::half(h, kWorldScreen), 4096u);
}

}  // namespace
}  // namespace gent50int
