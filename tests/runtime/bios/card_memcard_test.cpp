// The memory-card file system on the RAM kernel's card driver, the serial
// port and the emulated cards: the file layer's start-up registers the card
// device "bu" after the driver has been set up and started, and the
// device's start-up loads both ports' directories frame by frame under the
// card interrupt. Port 0 holds a formatted card with one file, port 1 is
// empty.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel_fixture.h"
#include "runtime/devices/memcard.h"
#include "runtime/devices/sio.h"
#include "runtime/gpu/gpu.h"
#include "tests/runtime/devices/memcard_test_util.h"

using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

namespace {

constexpr u32 kCache = 0x80004E28u, kEntryBytes = 32u, kPortCache = 480u;
constexpr u32 kFrameBytes = 128u;
constexpr u32 kFileLayerStart = 0xBFC04080u, kDriverSetUp = 0x4278u, kCardStart = 0x435Cu;
constexpr u32 kFirstEntry = 0xBFC03F00u, kNextEntry = 0xBFC03FB0u;
constexpr u32 kText = 0x80100000u, kRecord = 0x80100100u;

std::vector<u8> entry_bytes(u32 state, u32 size, u16 link, const std::string& name) {
    std::vector<u8> e(kEntryBytes, 0);
    std::memcpy(&e[0], &state, 4);
    std::memcpy(&e[4], &size, 4);
    std::memcpy(&e[8], &link, 2);
    std::memcpy(&e[10], name.data(), name.size());
    return e;
}

void put_frame(std::vector<u8>& image, u32 frame, const std::vector<u8>& bytes) {
    u8* f = &image[frame * kFrameBytes];
    std::memset(f, 0, kFrameBytes);
    std::memcpy(f, bytes.data(), bytes.size());
    u8 x = 0;
    for (u32 i = 0; i < kFrameBytes - 1; ++i) x ^= f[i];
    f[kFrameBytes - 1] = x;
}

TEST(CardOnTheDriver, StartUpLoadsBothPortsThroughTheSerialPort) {
    mctest::TempDir dir("cardfs");
    GuestHarness h;
    kernel_test::boot_kernel(h);
    kernel_test::plant_call_vectors(h);
    kernel_test::fill_a0_table(h);

    const MemcardSlotConfig slots{{nullptr, nullptr}, {1, 0}};
    memcard_init_slots(dir.path().c_str(), &slots);
    std::vector<u8> image(MEMCARD_SIZE);
    memcard_format(image.data());
    const std::vector<u8> file = entry_bytes(0x51, 8192, 0xFFFF, "BESLES-000004");
    put_frame(image, 1, file);
    ASSERT_EQ(memcard_import_raw(0, image.data()), 0);
    sio_init();
    gpu_reset_state(1);

    h.set_dispatch_budget(50000000);
    h.set_cycle_budget(400000000ull);
    ASSERT_EQ(h.call(0x1CE0u, {1}).stop, Stop::Returned);
    h.cpu().cop0[PSX_COP0_SR] = 0x401u;
    for (const u32 entry : {kDriverSetUp, kCardStart, kFileLayerStart}) {
        const RunReport r = h.call(entry, {0});
        ASSERT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
    }

    auto cache_entry = [&h](u32 port, u32 i) {
        std::vector<u8> e(kEntryBytes);
        h.read_ram(kCache + kPortCache * port + kEntryBytes * i, e.data(), kEntryBytes);
        return e;
    };
    // Port 0: the file's entry, then 14 free entries.
    EXPECT_EQ(cache_entry(0, 0), file);
    for (u32 i = 1; i < 15; ++i) EXPECT_EQ(cache_entry(0, i), entry_bytes(0xA0, 0, 0xFFFF, "")) << i;
    // Port 1 answered nothing: its load failed and left 15 zero entries.
    for (u32 i = 0; i < 15; ++i) EXPECT_EQ(cache_entry(1, i), std::vector<u8>(kEntryBytes, 0)) << i;
    // The load wrote frame 63 (the card no longer reports itself as new)
    // and nothing else; every transfer ended: port 0 idle after its last
    // success, port 1 idle after a time-out.
    std::vector<u8> now(MEMCARD_SIZE);
    ASSERT_EQ(memcard_export_raw(0, now.data()), 0);
    for (u32 f = 0; f < MEMCARD_FRAMES; ++f) {
        if (f != 63) {
            EXPECT_TRUE(std::equal(now.begin() + f * kFrameBytes, now.begin() + (f + 1) * kFrameBytes,
                                   image.begin() + f * kFrameBytes))
                << f;
        }
    }
    u8 requests[2];
    h.read_ram(0x80004C4Cu, requests, 2);
    EXPECT_EQ(requests[0], 1u);
    EXPECT_EQ(requests[1], 0x11u);
    EXPECT_EQ(h.read_word(0x80004C5Cu), 0u);

    // The device lists the file by pattern.
    h.write_ram(kText, "bu00:BESLES*", 13);
    ASSERT_EQ(h.call(kFirstEntry, {kText, kRecord}).stop, Stop::Returned);
    EXPECT_EQ(h.cpu().gpr[2], kRecord);
    char name[21] = {};
    h.read_ram(kRecord, name, 20);
    EXPECT_STREQ(name, "BESLES-000004");
    EXPECT_EQ(h.read_word(kRecord + 0x18), 8192u);
    ASSERT_EQ(h.call(kNextEntry, {kRecord}).stop, Stop::Returned);
    EXPECT_EQ(h.cpu().gpr[2], 0u);
    memcard_init_slots(nullptr, nullptr);
}

}  // namespace
