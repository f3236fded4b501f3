// Room entry with its block read from a disc made here with xorriso: the
// room's file row points at the block on the disc, and the game's blocking
// read brings it in through the file loader, the CD-ROM library, the
// drive, DMA and the compiled kernel, waiting by vertical blank. Room
// entry then runs its entry script (a two-way choice that defines a
// trigger, sets a flag and a state byte, holds a view and starts an event
// script) through the real interpreter and handlers, and the geometry
// unit's real setter takes the ambient colour; the routines room entry
// prepares the room with are recording stand-ins.
#include <gmock/gmock.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "run_tool.h"
#include "cdl_fixture.h"
#include "game_load_fixture.h"
#include "game_machine_fixture.h"
#include "game_rent_fixture.h"
#include "runtime/devices/interrupts.h"
#include "runtime/gpu/gpu.h"
#include "tests/runtime/bios/kernel_fixture.h"
#include "xgfx_fixture.h"

namespace grentdisc {
namespace {

using gametest::run_program;

namespace fs = std::filesystem;
using namespace xgfxtest;
using grenttest::put_jump_tables;

constexpr u32 kSectorBytes = 2048u;
constexpr u32 kImageLo = 0x80014000u;
using gamemachine::kGfxPrint;

u32 le32(const std::vector<u8>& d, size_t at) {
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<u32>(d[at + 3]) << 24);
}





using grenttest::block;
using grenttest::byte;
using grenttest::script;
using grenttest::calls_to;
using grenttest::kHandlerTable;
using grenttest::OpEnd;
using grenttest::OpFlagWrite;
using grenttest::OpStoreByte;

constexpr u32 kEntry = 0x800446E4u, kB = 0x80105400u;
constexpr u32 kRoomFile = 1;  // data set 3, room 9: no variant, base 0, bit 23 clear



struct RoomDisc {
    fs::path dir;
    std::string iso_path;
    std::vector<u8> data;
    u32 extent = 0;
    ~RoomDisc() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    u32 check() const {
        u32 x = 0;
        for (u32 k = 0; k < data.size(); k += 512) x ^= data[k];
        return x;
    }
    bool make(const std::vector<u8>& block) {
        char tmpl[] = "/tmp/game_room_disc_XXXXXX";
        if (!mkdtemp(tmpl)) return false;
        dir = tmpl;
        fs::create_directories(dir / "stage");
        data = block;
        std::ofstream(dir / "stage" / "ROOM.BIN", std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        iso_path = (dir / "disc.iso").string();
        if (!run_program({"xorriso", "-as", "mkisofs", "-quiet", "-iso-level", "2", "-V", "GROOM", "-o", iso_path,
                          (dir / "stage").string()}))
            return false;
        std::vector<u8> iso;
        {
            std::ifstream in(iso_path, std::ios::binary);
            iso.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        if (iso.size() < 17u * kSectorBytes) return false;
        const u32 root = le32(iso, 16u * kSectorBytes + 156u + 2u);
        size_t at = static_cast<size_t>(root) * kSectorBytes;
        const size_t end = at + kSectorBytes;
        while (at < end && iso[at] != 0) {
            const std::string id(reinterpret_cast<const char*>(&iso[at + 33]), iso[at + 32]);
            if (id == "ROOM.BIN;1") {
                extent = le32(iso, at + 2);
                return le32(iso, at + 10) == data.size();
            }
            at += iso[at];
        }
        return false;
    }
};

enum : u8 { OpDefineTrigger = 12, OpSetView, OpStartEvent };

class RoomEntryDisc : public ::testing::Test {
protected:
    void TearDown() override { cdrom_init("/nonexistent"); }
};

TEST_F(RoomEntryDisc, BlockReadThroughTheDriveAndEntryScript) {
    // A two-way choice on flag 5 of array 0 (set): its first branch defines
    // trigger 2, sets flag 40 and state byte 0x50, holds view 2 and starts
    // event script 6 in context 1; the second would set state byte 0x51.
    const auto s = script({block({{grenttest::OpBegin, 38},
                                  {grenttest::OpFlagTest, 0, 5, 0},
                                  {OpDefineTrigger, 2, 0x10, 0, 0x20, 0, 0x30, 0, 0x40, 0, 7, 0x40, 9, 0, 1, 0, 2, 0},
                                  {OpFlagWrite, 0, 40, 0},
                                  {OpStoreByte, 0x50, 0x66, 0},
                                  {OpSetView, 2},
                                  {OpStartEvent, 0, 1, 6},
                                  {grenttest::OpElse, 6},
                                  {OpStoreByte, 0x51, 0x77, 0},
                                  {OpEnd, 0}})});
    RoomDisc disc;
    ASSERT_TRUE(disc.make(grenttest::room_block_image(s))) << "xorriso could not make the test disc";
    GuestHarness h;
    gamemachine::prepare_with_cd(h, kImageLo);
    cdrom_init(disc.iso_path.c_str());
    h.stub(0x8005FE10u);  // console print
    h.stub(kGfxPrint);
    h.stub(0x80077F50u);
    const u32 stubs[] = {0x80015C30u, 0x80033E7Cu, 0x8005C0FCu, 0x800490A0u, 0x8004F850u, 0x800516B8u,
                         0x800219E8u, 0x80025D30u, 0x80051CF0u, 0x80015C94u, 0x80017EA4u, 0x80017F8Cu,
                         0x80017AF8u, 0x80025CACu};
    for (const u32 fn : stubs) h.stub(fn);
    gpu_reset_state(1);
    h.set_dispatch_budget(400000000);
    h.set_cycle_budget(4000000000ull);
    ASSERT_EQ(h.call(0x1CE0u, {1}).stop, Stop::Returned);
    h.cpu().cop0[PSX_COP0_SR] = 0x401u;
    {
        const RunReport r = h.call(gloadtest::kReset);
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    }
    put_jump_tables(h);
    h.write_word(kHandlerTable + 4 * OpDefineTrigger, 0x800463ACu);
    h.write_word(kHandlerTable + 4 * OpSetView, 0x8004572Cu);
    h.write_word(kHandlerTable + 4 * OpStartEvent, 0x80046234u);
    h.write_word(0x800C8700u, 0x04000000u);
    gloadtest::put_row(h, kRoomFile, disc.extent, static_cast<u32>(disc.data.size()), disc.check());
    h.write_word(0x800CAB20u, kB);
    gloadtest::put8(h, 0x800C8660u, 3);
    gloadtest::put8(h, 0x800C8661u, 9);
    gloadtest::put8(h, 0x800C5124u + 1, 1);
    gloadtest::put8(h, 0x800C8669u, 1);
    h.write_word(0x800C3004u, 0x00100000u);  // file reads wait by vertical blank

    const RunReport r = h.call(kEntry);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_TRUE(harness::expect_fully_compiled(r));

    // The block as read from the disc, relocated and published.
    EXPECT_EQ(h.read_word(0x800CAB10u), kB);
    std::vector<u8> got(s.size());
    h.read_ram(kB + 0x300, got.data(), static_cast<u32>(got.size()));
    EXPECT_EQ(got, s);
    EXPECT_EQ(h.read_word(kB + 76), kB + 0x100 + 76);
    EXPECT_EQ(h.read_word(kB + 148), kB + 0x40);
    EXPECT_EQ(h.read_word(kB + 0x240), kB + 0x10);
    EXPECT_EQ(h.read_word(0x800B8F6Cu), kB + 0x300);
    EXPECT_EQ(h.read_word(0x800B8F74u), kB + 0x2E0);
    EXPECT_EQ(h.read_word(0x800B88C8u), kB + 0x500);
    EXPECT_EQ(h.read_word(0x800B7F88u), kB + 0x500 + 328);
    // The entry script's first branch: trigger, flag, state byte, the view
    // held and the event script started; not the second branch.
    const u32 trig = 0x800B8D78u + 24;
    EXPECT_EQ(h.read_word(0x800B8AF0u), trig);
    EXPECT_EQ(byte(h, trig), 7u);
    EXPECT_EQ(byte(h, trig + 1), 0x40u);
    EXPECT_EQ(h.read_word(trig + 8), kB + 0x300 + 2 + 2 + 4 + 2);
    EXPECT_EQ(h.read_word(0x800C8704u), 0x00800000u);
    EXPECT_EQ(byte(h, 0x800C8660u + 0x50), 0x66u);
    EXPECT_EQ(byte(h, 0x800C8660u + 0x51), 0u);
    EXPECT_EQ(byte(h, 0x800C8662u), 2u);
    EXPECT_EQ(h.read_word(0x800C3000u) & 0x00100000u, 0x00100000u);
    ASSERT_EQ(calls_to(r, 0x80025CACu).size(), 1u);
    EXPECT_EQ(calls_to(r, 0x80025CACu)[0].args[0], 1u);
    EXPECT_EQ(calls_to(r, 0x80025CACu)[0].args[1], 6u);
    // The stand-ins in their order: the view kept and sought again after
    // the script; the background colour.
    const std::vector<u32> watched = {0x80015C30u, 0x80033E7Cu, 0x8005C0FCu, 0x800490A0u, 0x8004F850u,
                                      0x800516B8u, 0x800219E8u, 0x80017AF8u, 0x80025CACu, 0x80025D30u,
                                      0x80051CF0u, 0x80015C94u, 0x80017EA4u, 0x80017F8Cu};
    std::vector<u32> order;
    for (const GuestCall& c : r.calls)
        if (std::find(watched.begin(), watched.end(), c.target) != watched.end()) order.push_back(c.target);
    EXPECT_EQ(order, (std::vector<u32>{0x80015C30u, 0x80033E7Cu, 0x8005C0FCu, 0x800490A0u, 0x8004F850u,
                                       0x800516B8u, 0x800219E8u, 0x80017AF8u, 0x80025CACu, 0x80025D30u,
                                       0x80051CF0u, 0x80015C94u, 0x80017F8Cu}));
    EXPECT_EQ(h.cpu().gte_ctrl[13], 0x1230u);
    EXPECT_EQ(h.cpu().gte_ctrl[14], 0x0560u);
    EXPECT_EQ(h.cpu().gte_ctrl[15], 0x0AB0u);
}

}  // namespace
}  // namespace grentdisc
