// A guest program of ours (tests/fixtures/sio/sio_prog.c), run by the
// interpreter on the guest clock, drives SIO0 like a console driver: it
// polls a digital pad in port 0 and an analog pad in port 1 fed by the host,
// writes a memory-card sector in one run and reads it back in a second run
// of a fresh program over the same card folder. The card file on disk must
// equal the expected image after each run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memcard_test_util.h"
#include "runtime/devices/memcard.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/pad.h"
#include "runtime/devices/sio.h"
#include "tests/harness/guest_harness.h"

using harness::GuestHarness;

namespace {

constexpr u32 kLoad = 0x80010000u;
constexpr u16 kSector = 0x41;

u32 sym(const char* name) { return GuestHarness::fixture_symbol("sio_prog.sym", name); }

std::vector<u8> bytes_at(GuestHarness& h, u32 addr, u32 n) {
    std::vector<u8> out(n);
    for (u32 i = 0; i < n; ++i) out[i] = static_cast<u8>(h.read_word((addr + i) & ~3u) >> (8 * ((addr + i) & 3u)));
    return out;
}

std::vector<u8> guest_pattern() {
    std::vector<u8> d(128);
    for (int i = 0; i < 128; ++i) d[i] = static_cast<u8>(i * 7 + 3);
    return d;
}

struct RunResult {
    harness::Stop stop;
    std::vector<u8> pad0, pad1, write_rx, read_rx;
    u32 pad0_n, pad1_n, write_n, read_n;
};

// One run of the program as a fresh boot: port, pads and cards set up anew.
RunResult run_program(const std::vector<u8>& image, const std::string& card_dir, int write, u16 buttons0,
                      u16 buttons1, const u8 sticks1[4]) {
    GuestHarness h;
    sio_init();
    i_stat = 0;
    i_mask = 0;
    memcard_init(card_dir.c_str());
    sio_set_pad_connected(0, 1);
    sio_set_pad_state_slot(0, buttons0);
    sio_set_pad_connected(1, 1);
    sio_set_pad_analog(1, 1, sticks1[0], sticks1[1], sticks1[2], sticks1[3]);
    sio_set_pad_state_slot(1, buttons1);

    h.load_text(kLoad, image);
    h.use_tables(&harness::k_no_compiled_code);
    h.write_word(sym("prog_write"), static_cast<u32>(write));
    h.set_dispatch_budget(10000000);
    h.set_cycle_budget(20000000);
    RunResult r;
    r.stop = h.call(sym("prog_main")).stop;
    r.pad0_n = h.read_word(sym("prog_pad0_n"));
    r.pad1_n = h.read_word(sym("prog_pad1_n"));
    r.write_n = h.read_word(sym("prog_write_n"));
    r.read_n = h.read_word(sym("prog_read_n"));
    r.pad0 = bytes_at(h, sym("prog_pad0"), 9);
    r.pad1 = bytes_at(h, sym("prog_pad1"), 9);
    r.write_rx = bytes_at(h, sym("prog_write_rx"), 138);
    r.read_rx = bytes_at(h, sym("prog_read_rx"), 140);
    memcard_flush_all();   // the exit flush (nothing is left dirty)
    return r;
}

TEST(SioProgram, PollsPadsAndKeepsACardSectorAcrossTwoRuns) {
    std::vector<u8> image;
    try {
        image = GuestHarness::read_fixture("sio_prog.bin");
    } catch (const std::exception& e) {
        GTEST_SKIP() << e.what() << " (the sio_prog fixture is not built in this tree)";
    }
    const mctest::TempDir tmp("sio_prog");
    const std::string dir = tmp.path();
    ASSERT_FALSE(dir.empty());
    const std::vector<u8> data = guest_pattern();
    std::vector<u8> expected = mctest::formatted();
    std::copy(data.begin(), data.end(), expected.begin() + kSector * 128);
    const u8 chk = mctest::checksum(kSector, data);

    // Run 1: write the sector, then read it back.
    const u8 sticks_a[4] = {0x10, 0x20, 0x30, 0x40};
    const RunResult a = run_program(image, dir, 1, 0xFFFE, 0xBFFF, sticks_a);
    ASSERT_EQ(a.stop, harness::Stop::Returned);
    EXPECT_EQ(a.pad0_n, 5u);
    EXPECT_EQ(std::vector<u8>(a.pad0.begin(), a.pad0.begin() + 5), (std::vector<u8>{0xFF, 0x41, 0x5A, 0xFE, 0xFF}));
    EXPECT_EQ(a.pad1_n, 9u);
    EXPECT_EQ(a.pad1, (std::vector<u8>{0xFF, 0x73, 0x5A, 0xFF, 0xBF, 0x30, 0x40, 0x10, 0x20}));
    ASSERT_EQ(a.write_n, 138u);
    EXPECT_EQ(std::vector<u8>(a.write_rx.begin(), a.write_rx.begin() + 7),
              (std::vector<u8>{0xFF, 0x08, 0x5A, 0x5D, 0x00, 0x00, kSector}));
    EXPECT_EQ(a.write_rx[137], 0x47);
    ASSERT_EQ(a.read_n, 140u);
    EXPECT_EQ(std::vector<u8>(a.read_rx.begin() + 10, a.read_rx.begin() + 138), data);
    EXPECT_EQ(a.read_rx[1], 0x00);   // FLAG after the completed write
    EXPECT_EQ(a.read_rx[138], chk);
    EXPECT_EQ(a.read_rx[139], 0x47);
    EXPECT_EQ(mctest::read_file(dir + "/card1.mcd"), expected);
    EXPECT_EQ(mctest::read_file(dir + "/card2.mcd"), mctest::formatted());

    // Run 2: a fresh start over the same folder reads the sector back.
    const u8 sticks_b[4] = {0x80, 0x81, 0x82, 0x83};
    const RunResult b = run_program(image, dir, 0, 0xEFFF, 0xFFFF, sticks_b);
    ASSERT_EQ(b.stop, harness::Stop::Returned);
    EXPECT_EQ(std::vector<u8>(b.pad0.begin(), b.pad0.begin() + 5), (std::vector<u8>{0xFF, 0x41, 0x5A, 0xFF, 0xEF}));
    EXPECT_EQ(b.pad1, (std::vector<u8>{0xFF, 0x73, 0x5A, 0xFF, 0xFF, 0x82, 0x83, 0x80, 0x81}));
    EXPECT_EQ(b.write_n, 0u);
    ASSERT_EQ(b.read_n, 140u);
    EXPECT_EQ(b.read_rx[1], 0x08);   // a fresh start: no write yet in this run
    EXPECT_EQ(std::vector<u8>(b.read_rx.begin() + 10, b.read_rx.begin() + 138), data);
    EXPECT_EQ(b.read_rx[138], chk);
    EXPECT_EQ(b.read_rx[139], 0x47);
    EXPECT_EQ(mctest::read_file(dir + "/card1.mcd"), expected);
}

}  // namespace
