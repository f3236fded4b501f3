// The game's file loader on the real drive, DMA channel 3, interrupt
// controller and root counters, the compiled RAM kernel, system library
// and CD-ROM library: files of a disc made here with xorriso, named by a
// file table the test plants, are read by the asynchronous read start
// (waited for through the library's read sync) and by the polled read,
// and pass their check; a wrong check byte gives the diagnostic and 255.
// Then a music track start reaches the playing state on the drive's
// answers and a stop pauses the drive.
#include <gmock/gmock.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "run_tool.h"
#include "cdl_fixture.h"
#include "game_load_fixture.h"
#include "runtime/core/cycles.h"
#include "tests/runtime/bios/kernel_fixture.h"

namespace gloadtest {
namespace {

using gametest::run_program;

namespace fs = std::filesystem;

constexpr u32 kSectorBytes = 2048u;
constexpr u32 kBuffer = 0x80120000u;

u32 le32(const std::vector<u8>& d, size_t at) {
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<u32>(d[at + 3]) << 24);
}

// The root directory's record `name` as (extent, size).
bool find_record(const std::vector<u8>& iso, u32 lba, const std::string& name, u32* extent, u32* size) {
    size_t at = static_cast<size_t>(lba) * kSectorBytes;
    const size_t end = at + kSectorBytes;
    while (at < end && iso[at] != 0) {
        const u32 len = iso[at];
        const std::string id(reinterpret_cast<const char*>(&iso[at + 33]), iso[at + 32]);
        if (id == name) {
            *extent = le32(iso, at + 2);
            *size = le32(iso, at + 10);
            return true;
        }
        at += len;
    }
    return false;
}

struct DiscFile {
    std::string name;
    u32 size, extent = 0;
    std::vector<u8> data;
    u32 check() const {
        u32 x = 0;
        for (u32 k = 0; k < size; k += 512) x ^= data[k];
        return x;
    }
};

struct Disc {
    fs::path dir;
    std::string iso_path;
    std::vector<DiscFile> files{{"A.BIN", 5000, 0, {}}, {"B.BIN", 2048, 0, {}}, {"C.BIN", 101, 0, {}}, {"D.BIN", 9000, 0, {}}};
    ~Disc() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    bool make() {
        char tmpl[] = "/tmp/game_load_disc_XXXXXX";
        if (!mkdtemp(tmpl)) return false;
        dir = tmpl;
        fs::create_directories(dir / "stage");
        for (u32 f = 0; f < files.size(); ++f) {
            DiscFile& d = files[f];
            d.data.resize(d.size);
            for (u32 i = 0; i < d.size; ++i) d.data[i] = static_cast<u8>(i * 13 + (i >> 9) * 7 + f * 31 + 1);
            std::ofstream(dir / "stage" / d.name, std::ios::binary)
                .write(reinterpret_cast<const char*>(d.data.data()), d.size);
        }
        iso_path = (dir / "disc.iso").string();
        if (!run_program({"xorriso", "-as", "mkisofs", "-quiet", "-iso-level", "2", "-V", "GLOAD", "-o", iso_path,
                          (dir / "stage").string()}))
            return false;
        std::vector<u8> iso;
        {
            std::ifstream in(iso_path, std::ios::binary);
            iso.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        if (iso.size() < 17u * kSectorBytes) return false;
        const u32 root = le32(iso, 16u * kSectorBytes + 156u + 2u);
        for (DiscFile& d : files) {
            u32 size = 0;
            if (!find_record(iso, root, d.name + ";1", &d.extent, &size) || size != d.size) return false;
        }
        return true;
    }
};

// The compiled RAM kernel with its call vectors, the system library's and
// the CD-ROM library's data, and a zero reference text from the loader
// unit to the end of the libraries, so all of them run natively.
void prepare_machine(GuestHarness& h) {
    kernel_test::boot_kernel(h);
    kernel_test::plant_call_vectors(h);
    cdltest::plant_state(h, true);
    h.load_text(0x80014000u, std::vector<u8>(0x8007D000u - 0x80014000u, 0));
    sdktest::plant_system_data(h);
    h.write_word(0x800956A0u, 0x1F801100u);
    h.write_word(0x8009569Cu, sdktest::kIrqStatus);
    h.write_word(0x800956A4u + 8u, 0x40u);
    h.write_word(0x800956B8u, 0x1F801040u);
    h.write_word(0x800956BCu, sdktest::kIrqStatus);
    const u32 transfer[5] = {0x1F801018u, 0x1F8010F0u, 0x1F8010B0u, 0x1F8010B4u, 0x1F8010B8u};
    for (u32 i = 0; i < 5; ++i) h.write_word(0x800AD0E4u + 4u * i, transfer[i]);
    h.write_word(cdltest::kShellCount, 1);
    h.kernel_stub(0xA0, 0x72);
    h.kernel_stub(0xA0, 0x44);
}

class GameLoadIntegration : public ::testing::Test {
protected:
    void TearDown() override { cdrom_init("/nonexistent"); }
};

TEST_F(GameLoadIntegration, ReadsFilesThroughTheDriveAndChecksThem) {
    Disc disc;
    ASSERT_TRUE(disc.make()) << "xorriso could not make the test disc";
    GuestHarness h;
    prepare_machine(h);
    cdrom_init(disc.iso_path.c_str());
    h.set_dispatch_budget(400000000);
    h.set_cycle_budget(4000000000ull);
    ASSERT_EQ(h.call(0x1CE0u, {1}).stop, Stop::Returned);  // the kernel's counter routines
    h.cpu().cop0[PSX_COP0_SR] = 0x401u;
    std::vector<GuestCall> prints;
    h.stub(kPrint, [&prints](CPUState& c) {  // the loader's diagnostic only (the library prints too)
        if (c.gpr[A0] == 0x80010030u) prints.push_back(GuestCall{kPrint, 0, {c.gpr[A0], c.gpr[A1], c.gpr[A2], c.gpr[A3]}, 0, 0, {}});
        c.gpr[V0] = 0;
    });
    auto run = [&](u32 entry, std::vector<u32> args) {
        RunReport r = h.call(entry, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << entry;
        return h.cpu().gpr[V0];
    };

    // The loader reset starts the library.
    run(kReset, {});
    EXPECT_EQ(h.read_word(kAudioVolume), 128u);
    for (u32 f = 0; f < disc.files.size(); ++f) {
        const DiscFile& d = disc.files[f];
        put_row(h, 100 + f, d.extent, d.size, d.check());
    }
    // Row 110: file D with a wrong check byte.
    put_row(h, 110, disc.files[3].extent, disc.files[3].size, disc.files[3].check() ^ 0x5A);

    for (u32 f = 0; f < disc.files.size(); ++f) {
        const DiscFile& d = disc.files[f];
        // asynchronous start, the library's read sync, the check
        std::vector<u8> fill(d.size + 4096, 0xCC);
        h.write_ram(kBuffer, fill.data(), static_cast<u32>(fill.size()));
        EXPECT_EQ(run(kReadStart, {100 + f, kBuffer}), 1u) << d.name;
        EXPECT_EQ(run(0x8007AF2Cu, {0, 0}), 0u) << d.name;
        EXPECT_EQ(get_bytes(h, kBuffer, d.size), d.data) << d.name;
        EXPECT_EQ(run(kFileCheck, {}), 1u) << d.name;
        // the polled read into a second buffer
        const u32 second = 0x80140000u;
        std::vector<u8> fill2(d.size + 8, 0xCC);
        h.write_ram(second, fill2.data(), static_cast<u32>(fill2.size()));
        EXPECT_EQ(run(kPolledRead, {100 + f, second}), d.extent) << d.name;
        EXPECT_EQ(get_bytes(h, second, d.size), d.data) << d.name;
        EXPECT_EQ(get8(h, kReadStatus), 1u) << d.name;
    }
    EXPECT_TRUE(prints.empty());

    // The wrong check byte: 255 and the diagnostic with both bytes.
    EXPECT_EQ(run(kReadStart, {110, kBuffer}), 1u);
    EXPECT_EQ(run(0x8007AF2Cu, {0, 0}), 0u);
    EXPECT_EQ(run(kFileCheck, {}), 0u);
    EXPECT_EQ(get8(h, kReadStatus), 255u);
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0].args[0], 0x80010030u);
    EXPECT_EQ(prints[0].args[1], disc.files[3].check());
    EXPECT_EQ(prints[0].args[2], disc.files[3].check() ^ 0x5Au);
}

// A track of file A (stage 0's music file): the start programs the drive
// and starts the streaming read; the service then waits frame by frame
// until the drive reads and enters the playing state; the stop pauses it.
TEST_F(GameLoadIntegration, MusicTrackPlaysAndStops) {
    Disc disc;
    ASSERT_TRUE(disc.make()) << "xorriso could not make the test disc";
    GuestHarness h;
    prepare_machine(h);
    cdrom_init(disc.iso_path.c_str());
    h.set_dispatch_budget(400000000);
    h.set_cycle_budget(4000000000ull);
    ASSERT_EQ(h.call(0x1CE0u, {1}).stop, Stop::Returned);
    h.cpu().cop0[PSX_COP0_SR] = 0x401u;
    h.stub(kPrint);
    std::vector<u32> spu_switch;
    h.stub(kSpuCdSwitch, [&spu_switch](CPUState& c) { spu_switch.push_back(c.gpr[A2]); });
    auto run = [&](u32 entry, std::vector<u32> args) {
        RunReport r = h.call(entry, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << entry;
        return h.cpu().gpr[V0];
    };
    run(kReset, {});
    put_row(h, 100, disc.files[0].extent, disc.files[0].size, 0);
    put16(h, kMusicFileTable, 100);
    const u16 tracks[2] = {0x8000, 1};
    h.write_ram(0x80110000u, tracks, 4);
    h.write_word(kTrackTablePtr, 0x80110000u);
    h.write_word(kStateHandlers + 0, kIdle);
    h.write_word(kStateHandlers + 4, kStarting);
    h.write_word(kStateHandlers + 8, kPlaying);

    EXPECT_EQ(run(kMusic, {1, 0}), 1u);
    EXPECT_EQ(h.read_word(kLoaderState), 1u);
    EXPECT_EQ(h.read_word(kTrackStartSector), disc.files[0].extent);
    EXPECT_EQ(h.read_word(kTrackEndSector), disc.files[0].extent + 16u);
    int services = 0;
    while (h.read_word(kLoaderState) == 1u && services < 150) {
        run(kService, {});
        run(0x8007C0D4u, {0});  // the next vertical blank
        ++services;
    }
    EXPECT_EQ(h.read_word(kLoaderState), 2u) << services << " services, status " << get8(h, kLoaderStatus);
    EXPECT_EQ(h.read_word(kGameFlags0) & 0x20000u, 0x20000u);
    run(kService, {});
    EXPECT_EQ(get8(h, kLoaderStatus), 3u);

    run(kMusic, {2, 0});
    EXPECT_EQ(h.read_word(kLoaderState), 0u);
    EXPECT_EQ(h.read_word(kGameFlags0) & 0x20000u, 0u);
    EXPECT_EQ(spu_switch, std::vector<u32>{1u});  // the music control's stop leaves CD mixing on
    // The drive answers a status query: not reading any more.
    EXPECT_EQ(run(0x80078558u, {1, 0, 0x80110100u}), 1u);
    EXPECT_EQ(get8(h, 0x80110100u) & 0x20u, 0u);
    EXPECT_EQ(get8(h, 0x80110100u) & 0x02u, 0x02u);
}

}  // namespace
}  // namespace gloadtest
