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

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "cdl_fixture.h"
#include "game_load_fixture.h"
#include "game_rent_fixture.h"
#include "runtime/bios/bios_unit.h"
#include "runtime/devices/interrupts.h"
#include "runtime/gpu/gpu.h"
#include "tests/runtime/bios/kernel_fixture.h"
#include "xgfx_fixture.h"

extern char** environ;

namespace grentdisc {
namespace {

namespace fs = std::filesystem;
using namespace xgfxtest;
using grenttest::put_jump_tables;

constexpr u32 kSectorBytes = 2048u;
constexpr u32 kKernelB0 = 0x800049CCu, kKernelC0 = 0x8000494Cu, kVsyncAckFlag = 0x80007600u;
constexpr u32 kGfxTablePtr = 0x800A7474u, kGfxPrintPtr = 0x800A7478u, kGfxTable = 0x80100000u;
constexpr u32 kGfxPrint = 0x80100100u, kTerminator = 0x800A7538u, kCopyPacket = 0x800A7524u;
constexpr u32 kRegPtrs = 0x800A754Cu;
constexpr u32 kRealRegs[] = {0x1F801810u, 0x1F801814u, 0x1F8010A0u, 0x1F8010A4u, 0x1F8010A8u,
                             0x1F8010E0u, 0x1F8010E4u, 0x1F8010E8u, 0x1F8010F0u};
constexpr std::pair<u32, u32> kSlots[] = {{8, 0x80065970u},  {12, 0x80065128u}, {16, 0x80065844u}, {20, 0x80065880u},
                                          {24, 0x800658D0u}, {28, 0x800655C0u}, {32, 0x80065384u}, {40, 0x8006586Cu},
                                          {44, 0x80065040u}, {52, 0x80065F3Cu}, {56, 0x80065028u}, {60, 0x80066098u}};
constexpr u32 kImageLo = 0x80014000u, kImageHi = 0x8007D000u;

bool run_program(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

u32 le32(const std::vector<u8>& d, size_t at) {
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<u32>(d[at + 3]) << 24);
}


bool kernel_serves(GuestHarness& h, u32 table, u32 n) {
    return psx_bios_dispatch_lookup(psx_bios_dispatch_key(h.read_word(table + 4u * n))) != nullptr;
}

void prepare_machine(GuestHarness& h) {
    kernel_test::boot_kernel(h);
    {
        using namespace mips_asm;
        for (const auto& [vector, dispatcher] : {std::pair{0xA0u, 0x2A80u}, {0xB0u, 0x2AA0u}, {0xC0u, 0x2AC0u}}) {
            const u32 code[4] = {lui(T0, 0), addiu(T0, T0, dispatcher), jr(T0), nop};
            for (u32 i = 0; i < 4; ++i) h.write_word(0x80000000u + vector + 4u * i, code[i]);
        }
    }
    cdltest::plant_state(h, true);
    // One reference text over the game's units and the libraries.
    std::vector<u8> text(kImageHi - kImageLo, 0);
    auto word = [&text](u32 addr, u32 v) {
        for (u32 i = 0; i < 4; ++i) text[addr - kImageLo + i] = static_cast<u8>(v >> (8 * i));
    };
    word(0x8005FC9Cu, 0x8C42016Cu);
    word(0x8005FCA0u, 0x3C01800Bu);
    word(0x8005FCA4u, 0x20480884u);
    word(0x8005FCA8u, 0xAC28ECB4u);
    word(0x8005FCD4u, 0x3C01800Bu);
    word(0x8005FCD8u, 0x8C3FECACu);
    word(0x8005FCE0u, 0x03E00008u);
    h.load_text(kImageLo, text);
    geomtest::plant_tables(h);
    plant_system_data(h);
    h.write_word(0x800956A0u, 0x1F801100u);
    h.write_word(0x8009569Cu, kIrqStatus);
    h.write_word(0x800956A4u + 8u, 0x40u);
    h.write_word(0x800956B8u, 0x1F801040u);
    h.write_word(0x800956BCu, kIrqStatus);
    const u32 transfer[5] = {0x1F801018u, 0x1F8010F0u, 0x1F8010B0u, 0x1F8010B4u, 0x1F8010B8u};
    for (u32 i = 0; i < 5; ++i) h.write_word(0x800AD0E4u + 4u * i, transfer[i]);
    h.write_word(cdltest::kShellCount, 1);
    h.write_word(kGfxTablePtr, kGfxTable);
    h.write_word(kGfxPrintPtr, kGfxPrint);
    for (const auto& [slot, fn] : kSlots) h.write_word(kGfxTable + slot, fn);
    for (u32 type = 0; type < 5; ++type) {
        h.write_word(0x800A74FCu + 4u * type, 1024u);
        h.write_word(0x800A7510u + 4u * type, 512u);
    }
    h.write_word(kCopyPacket, 0x04FFFFFFu);
    h.write_word(kCopyPacket + 4, 0x80000000u);
    h.write_word(kTerminator, 0x00FFFFFFu);
    for (u32 r = 0; r < 9; ++r) h.write_word(kRegPtrs + 4u * r, kRealRegs[r]);
    // Kernel services the compiled kernel does not serve yet, as the kernel
    // would do them.
    h.kernel_stub(0xA0, 0x72);
    h.kernel_stub(0xA0, 0x44);
    h.kernel_stub(0xB0, 0x5B, [](CPUState& c) {
        const u32 old = c.read_word(kVsyncAckFlag);
        c.write_word(kVsyncAckFlag, c.gpr[A0]);
        c.gpr[V0] = old;
    });
    h.kernel_stub(0xB0, 0x57, [](CPUState& c) {
        c.write_word(0x800AECB4u, 0xBFC07734u);
        c.write_word(0x800AECB8u, 0xBFC07744u);
        c.write_word(0x8005FCA4u, 0x1000000Au);
        c.write_word(0x8005FCA8u, 0);
        c.write_word(0x8005FC9Cu, 0);
        c.write_word(0x8005FCA0u, 0);
        c.gpr[V0] = kKernelB0;
    });
    h.stub(0xBFC07734u);
    h.stub(0xBFC07744u);
    if (!kernel_serves(h, kKernelB0, 0x19))
        h.kernel_stub(0xB0, 0x19, [](CPUState& c) { c.write_word(0x80004BF8u, c.gpr[A0] & 0x1FFFFFFFu); });
    if (!kernel_serves(h, kKernelC0, 0x0A))
        h.kernel_stub(0xC0, 0x0A, [](CPUState& c) {
            const u32 at = 0x800064FCu + 4u * (c.gpr[A0] & 3u);
            const u32 old = c.read_word(at);
            c.write_word(at, c.gpr[A1]);
            c.gpr[V0] = old;
        });
    if (!kernel_serves(h, 0x200u, 0x49))
        h.kernel_stub(0xA0, 0x49, [](CPUState& c) { c.write_word(0x1F801810u, c.gpr[A0]); });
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

std::vector<u8> block_image(const std::vector<u8>& script) {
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
    ASSERT_TRUE(disc.make(block_image(s))) << "xorriso could not make the test disc";
    GuestHarness h;
    prepare_machine(h);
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
