// The CD-ROM library on the real drive, DMA channel 3, interrupt
// controller, root counters and video timing, the compiled RAM kernel and
// the compiled system library: start-up, the path search of
// \DATA\SUB\FILE.BIN;1 on a disc made here with xorriso, and a read of the
// file through the read engine, whose end delivers the kernel event
// 0xF0000003 / 0x40.
#include <gmock/gmock.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "run_tool.h"
#include "cdl_fixture.h"
#include "runtime/core/cycles.h"
#include "runtime/devices/interrupts.h"
#include "tests/runtime/bios/kernel_fixture.h"

namespace cdltest {
namespace {

using gametest::run_program;

namespace fs = std::filesystem;

constexpr u32 kSectorBytes = 2048u;
constexpr u32 kFileBytes = 3u * kSectorBytes + 300u;
constexpr u32 kRecord = 0x80110000u;
constexpr u32 kPath = 0x80110100u;
constexpr u32 kBuffer = 0x80120000u;

u8 pattern(u32 lba, u32 offset) { return static_cast<u8>(lba * 37u + offset * 11u + (offset >> 8)); }

u32 le32(const std::vector<u8>& d, size_t at) {
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<u32>(d[at + 3]) << 24);
}

// The directory record named `name` in the directory at `lba`, as (extent, size).
bool find_record(const std::vector<u8>& iso, u32 lba, const std::string& name, u32* extent, u32* size) {
    size_t at = static_cast<size_t>(lba) * kSectorBytes;
    const size_t end = at + kSectorBytes;
    while (at < end && iso[at] != 0) {
        const u32 len = iso[at];
        const u32 id_len = iso[at + 32];
        const std::string id(reinterpret_cast<const char*>(&iso[at + 33]), id_len);
        if (id == name) {
            *extent = le32(iso, at + 2);
            *size = le32(iso, at + 10);
            return true;
        }
        at += len;
    }
    return false;
}

// The disc: FILE.BIN in DATA\SUB, its sectors then filled with the pattern
// of their own sector numbers.
struct Disc {
    fs::path dir;
    std::string iso_path;
    u32 extent = 0, size = 0;
    std::vector<u8> file;
    ~Disc() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    bool make() {
        char tmpl[] = "/tmp/cdl_disc_XXXXXX";
        if (!mkdtemp(tmpl)) return false;
        dir = tmpl;
        fs::create_directories(dir / "stage" / "DATA" / "SUB");
        std::ofstream(dir / "stage" / "DATA" / "SUB" / "FILE.BIN", std::ios::binary)
            << std::string(kFileBytes, '\0');
        std::ofstream(dir / "stage" / "README.TXT") << "disc of the CD-ROM library test\n";
        iso_path = (dir / "disc.iso").string();
        if (!run_program({"xorriso", "-as", "mkisofs", "-quiet", "-iso-level", "2", "-V", "CDL TEST", "-o", iso_path,
                          (dir / "stage").string()}))
            return false;
        std::vector<u8> iso;
        {
            std::ifstream in(iso_path, std::ios::binary);
            iso.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        if (iso.size() < 17u * kSectorBytes) return false;
        const u32 root = le32(iso, 16u * kSectorBytes + 156u + 2u);
        u32 data = 0, sub = 0, unused = 0;
        if (!find_record(iso, root, "DATA", &data, &unused) || !find_record(iso, data, "SUB", &sub, &unused) ||
            !find_record(iso, sub, "FILE.BIN;1", &extent, &size))
            return false;
        file.resize(size);
        for (u32 i = 0; i < size; ++i) {
            const u32 lba = extent + i / kSectorBytes;
            file[i] = pattern(lba, i % kSectorBytes);
            iso[static_cast<size_t>(extent) * kSectorBytes + i] = file[i];
        }
        std::ofstream(iso_path, std::ios::binary).write(reinterpret_cast<const char*>(iso.data()), iso.size());
        return true;
    }
};

u8 bcd(u32 v) { return static_cast<u8>((v / 10) * 16 + v % 10); }

// The compiled RAM kernel with its call vectors, the system library's and
// the CD-ROM library's data.
void prepare_machine(GuestHarness& h) {
    kernel_test::boot_kernel(h);
    kernel_test::plant_call_vectors(h);
    plant_state(h, true);
    sdktest::plant_system_data(h);
    h.write_word(0x800956A0u, 0x1F801100u);
    h.write_word(0x8009569Cu, sdktest::kIrqStatus);
    h.write_word(0x800956A4u + 8u, 0x40u);
    h.write_word(0x800956B8u, 0x1F801040u);
    h.write_word(0x800956BCu, sdktest::kIrqStatus);
    // The sector-transfer pointer set and the SPU base.
    const u32 transfer[5] = {0x1F801018u, 0x1F8010F0u, 0x1F8010B0u, 0x1F8010B4u, 0x1F8010B8u};
    for (u32 i = 0; i < 5; ++i) h.write_word(0x800AD0E4u + 4u * i, transfer[i]);
    // The file system's fixed strings; the shell counts differ, so the
    // first search loads the path table.
    h.write_ram(0x80011720u, "CD001", 5);
    h.write_ram(0x80011810u, ".", 2);
    h.write_ram(0x80011814u, "..", 3);
    h.write_word(kShellCount, 1);
    h.write_word(0x800AD104u, 0);
    h.write_word(0x800AD100u, 0);
    h.kernel_stub(0xA0, 0x72);
    h.kernel_stub(0xA0, 0x44);
}

class CdlIntegration : public ::testing::Test {
protected:
    void TearDown() override { cdrom_init("/nonexistent"); }
};

TEST_F(CdlIntegration, StartUpFindsAndReadsAFileThroughTheDrive) {
    Disc disc;
    ASSERT_TRUE(disc.make()) << "xorriso could not make the test disc";
    GuestHarness h;
    prepare_machine(h);
    cdrom_init(disc.iso_path.c_str());
    h.set_dispatch_budget(200000000);
    h.set_cycle_budget(2000000000);
    ASSERT_EQ(h.call(0x1CE0u, {1}).stop, Stop::Returned);  // the kernel's counter routines
    h.cpu().cop0[PSX_COP0_SR] = 0x401u;

    auto run = [&](u32 entry, std::vector<u32> args) {
        RunReport r = h.call(entry, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << entry;
        return h.cpu().gpr[V0];
    };

    // Start-up: defaults installed, statuses 2 / 0 / 0, CD audio in at full volume.
    ASSERT_EQ(run(0x80078020u, {}), 1u);
    EXPECT_EQ(h.read_word(kSyncCallback), 0x800780B0u);
    EXPECT_EQ(h.read_word(kReadyCallback), 0x800780D8u);
    EXPECT_EQ(h.read_word(0x800AD108u), 0x80078100u);
    EXPECT_EQ(byte(h, kSyncStatus), 2u);
    EXPECT_EQ(byte(h, kReadyStatus), 0u);
    EXPECT_EQ(byte(h, kEndStatus), 0u);
    EXPECT_EQ(byte(h, kLastCommand), 0x0Cu);
    EXPECT_EQ(h.cpu().read_half(0x1F801DB0u) & 0xFFFFu, 0x3FFFu);
    EXPECT_EQ(h.cpu().read_half(0x1F801DB2u) & 0xFFFFu, 0x3FFFu);

    // The search: the file's position and size from the disc.
    h.write_ram(kPath, "\\DATA\\SUB\\FILE.BIN;1", 21);
    ASSERT_EQ(run(0x80079FDCu, {kRecord, kPath}), kRecord);
    const u32 a = disc.extent + 150u;
    EXPECT_EQ(bytes(h, kRecord, 3), (std::vector<u8>{bcd(a / 4500), bcd((a / 75) % 60), bcd(a % 75)}));
    EXPECT_EQ(h.read_word(kRecord + 4u), disc.size);
    EXPECT_EQ(h.read_word(0x800AD104u), 1u);

    // An event of the read's end, enabled, not yet delivered.
    kernel_test::put_event(h, 0, kernel_test::Event{0xF0000003u, 0x2000u, 0x40u, 0x2000u, 0});

    // Set-location to the file, the read of all its sectors, the wait.
    const u32 sectors = (disc.size + kSectorBytes - 1) / kSectorBytes;
    std::vector<u8> fill(sectors * kSectorBytes, 0xCC);
    h.write_ram(kBuffer, fill.data(), static_cast<u32>(fill.size()));
    ASSERT_EQ(run(0x800782F4u, {0x02, kRecord, 0}), 1u);
    ASSERT_EQ(run(0x8007AE4Cu, {sectors, kBuffer, 0x80}), 1u);
    EXPECT_EQ(kernel_test::event_status(h, 0), 0x2000u);
    EXPECT_EQ(run(0x8007AF2Cu, {0, 0}), 0u);
    EXPECT_EQ(bytes(h, kBuffer, disc.size), disc.file);
    EXPECT_EQ(kernel_test::event_status(h, 0), 0x4000u);
    // The caller's callbacks are back.
    EXPECT_EQ(h.read_word(kSyncCallback), 0x800780B0u);
    EXPECT_EQ(h.read_word(kReadyCallback), 0x800780D8u);
}

// A raw image of 2,352-byte MODE2 form 1 sectors, sector k holding the
// pattern of k, for the read modes (whole sectors need the raw layout).
struct RawDisc {
    static constexpr u32 kRaw = 2352u, kSectors = 40u;
    fs::path dir;
    std::string path;
    std::vector<u8> image;
    ~RawDisc() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    bool make() {
        char tmpl[] = "/tmp/cdl_raw_XXXXXX";
        if (!mkdtemp(tmpl)) return false;
        dir = tmpl;
        image.assign(static_cast<size_t>(kRaw) * kSectors, 0);
        for (u32 k = 0; k < kSectors; ++k) {
            u8* s = &image[static_cast<size_t>(k) * kRaw];
            s[0] = 0;
            for (int i = 1; i < 11; ++i) s[i] = 0xFF;
            const u32 a = k + 150;
            s[12] = bcd(a / 4500);
            s[13] = bcd((a / 75) % 60);
            s[14] = bcd(a % 75);
            s[15] = 2;
            s[18] = s[22] = 0x08;
            for (u32 i = 0; i < kSectorBytes; ++i) s[24 + i] = pattern(k, i);
        }
        path = (dir / "disc.bin").string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
        return true;
    }
    // The bytes the read engine stores for sector k in a mode of `words` words.
    std::vector<u8> stored(u32 k, u32 words) const {
        const u8* s = &image[static_cast<size_t>(k) * kRaw];
        if (words == 512) return std::vector<u8>(s + 24, s + 24 + kSectorBytes);
        return std::vector<u8>(s + 12, s + 12 + 4 * words);
    }
};

struct ModeCase {
    u32 mode, count, words;
};

class CdlReadModes : public ::testing::TestWithParam<ModeCase> {
protected:
    void TearDown() override { cdrom_init("/nonexistent"); }
};

// Set-location, read start and the wait on the drive: the sectors in the
// mode's layout, and the read-done event; a count of 0 ends at the first
// sector with nothing stored.
TEST_P(CdlReadModes, ReadsTheSectorsOfTheDisc) {
    const ModeCase k = GetParam();
    RawDisc disc;
    ASSERT_TRUE(disc.make());
    GuestHarness h;
    prepare_machine(h);
    cdrom_init(disc.path.c_str());
    h.set_dispatch_budget(200000000);
    h.set_cycle_budget(2000000000);
    ASSERT_EQ(h.call(0x1CE0u, {1}).stop, Stop::Returned);
    h.cpu().cop0[PSX_COP0_SR] = 0x401u;
    auto run = [&](u32 entry, std::vector<u32> args) {
        RunReport r = h.call(entry, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
        return h.cpu().gpr[V0];
    };
    ASSERT_EQ(run(0x80078020u, {}), 1u);
    constexpr u32 kFirst = 20;
    const u32 a = kFirst + 150;
    const u8 pos[4] = {bcd(a / 4500), bcd((a / 75) % 60), bcd(a % 75), 0};
    h.write_ram(kRecord, pos, 4);
    kernel_test::put_event(h, 0, kernel_test::Event{0xF0000003u, 0x2000u, 0x40u, 0x2000u, 0});
    const u32 span = 3 * 4 * k.words;
    std::vector<u8> fill(span + 64, 0xCC);
    h.write_ram(kBuffer, fill.data(), static_cast<u32>(fill.size()));
    ASSERT_EQ(run(0x800782F4u, {0x02, kRecord, 0}), 1u);
    EXPECT_EQ(run(0x8007AE4Cu, {k.count, kBuffer, k.mode}), k.count ? 1u : 0u);
    EXPECT_EQ(byte(h, kModeByte), k.mode | 0x20u);
    EXPECT_EQ(run(0x8007AF2Cu, {0, 0}), 0u);
    std::vector<u8> want;
    for (u32 i = 0; i < k.count; ++i) {
        const std::vector<u8> s = disc.stored(kFirst + i, k.words);
        want.insert(want.end(), s.begin(), s.end());
    }
    EXPECT_EQ(bytes(h, kBuffer, static_cast<u32>(want.size())), want);
    EXPECT_EQ(bytes(h, kBuffer + static_cast<u32>(want.size()), 64), std::vector<u8>(64, 0xCC));
    // The read-done event arrives once the read has ended.
    for (int i = 0; i < 20 && kernel_test::event_status(h, 0) != 0x4000u; ++i) run(0x8007C0D4u, {0u});
    EXPECT_EQ(kernel_test::event_status(h, 0), 0x4000u);
}

INSTANTIATE_TEST_SUITE_P(Modes, CdlReadModes,
                         ::testing::Values(ModeCase{0x80, 3, 512}, ModeCase{0xA0, 3, 585}, ModeCase{0x90, 3, 582},
                                           ModeCase{0x80, 0, 512}));

}  // namespace
}  // namespace cdltest
