// The intro shell's CD-ROM driver at its RAM addresses: each step of the
// sequence against a controller whose flags and response bytes the test
// sets (commands, parameters, bytes read, the next state), the retries and
// the error count, the volume check and the directory scan; then the whole
// sequence against the emulated drive with a disc made by xorriso.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/cdrom/cdrom.h"
#include "runtime/cdrom/cdrom_state.h"
#include "runtime/core/cycles.h"
#include "tests/runtime/bios/shell_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr u32 FILL = 0x80030C60, START = 0x80030D18, FIN = 0x80030D50, BOOT = 0x80030D80, STATE15 = 0x80030D98,
              POLL = 0x80030DB0;
constexpr u32 STATE = 0x80043D8C, BUFFER = 0x80043D90, ERRORS = 0x80044590, RETRY = 0x80044594;

struct Io {
    std::vector<u32> commands, params;
    u32 reads = 0;  // response bytes read
    bool operator==(const Io&) const = default;
};

class ShellCdrom : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // A0:18h, strncmp: 0 when the two texts agree over a2 characters.
        h_.kernel_stub(0xA0, 0x18, [this](CPUState& c) {
            std::vector<char> a(c.gpr[6]), b(c.gpr[6]);
            h_.read_ram(c.gpr[4], a.data(), c.gpr[6]);
            h_.read_ram(c.gpr[5], b.data(), c.gpr[6]);
            c.gpr[2] = std::memcmp(a.data(), b.data(), a.size()) == 0 ? 0u : 1u;
        });
    }
    void script(u8 flags, std::vector<u8> bytes) {
        g_cd.irq_flag = flags;
        g_cd.response_count = static_cast<i32>(bytes.size());
        g_cd.response_read = 0;
        for (size_t i = 0; i < bytes.size(); ++i) g_cd.response_fifo[i] = bytes[i];
    }
    Io io() const {
        Io r;
        for (const auto& m : last_.mmio) {
            if (m.write && m.phys == 0x1F801801u) r.commands.push_back(m.value);
            if (m.write && m.phys == 0x1F801802u && m.value != 0x1F) r.params.push_back(m.value);
            if (!m.write && (m.phys == 0x1F801801u)) ++r.reads;
        }
        return r;
    }
    void set(u32 state, u32 errors = 0, u32 retry = 0) {
        h_.write_word(STATE, state);
        h_.write_word(ERRORS, errors);
        h_.write_word(RETRY, retry);
    }
    u32 state() { return h_.read_word(STATE); }
};

TEST_F(ShellCdrom, QueriesAndStart) {
    const struct {
        u32 state, errors, fin, boot, s15;
    } cases[] = {{0, 0, 1, 0, 0}, {1, 0, 0, 0, 0}, {1, 9, 0, 0, 0}, {1, 10, 1, 0, 0},
                 {13, 0, 0, 0, 0}, {14, 0, 0, 1, 0}, {15, 0, 0, 1, 1}};
    for (const auto& c : cases) {
        set(c.state, c.errors);
        EXPECT_EQ(run(FIN), c.fin) << c.state << " " << c.errors;
        EXPECT_EQ(run(BOOT), c.boot) << c.state;
        EXPECT_EQ(run(STATE15), c.s15) << c.state;
    }
    set(9, 4, 7);
    run(START);
    EXPECT_EQ(state(), 1u);
    EXPECT_EQ(h_.read_word(ERRORS), 4u);
    EXPECT_EQ(h_.read_word(RETRY), 7u);
    std::vector<std::pair<u32, u32>> writes;
    for (const auto& m : last_.mmio)
        if (m.write) writes.emplace_back(m.phys, m.value);
    EXPECT_EQ(writes, (std::vector<std::pair<u32, u32>>{{0x1F801800, 1}, {0x1F801803, 0x1F}, {0x1F801800, 1},
                                                        {0x1F801802, 0x1F}, {0x1F801800, 0}, {0x1F801801, 0x0A}}));
}

// One poll per row: the state before, the controller's flags and bytes,
// what the poll sends and reads, and the state after.
TEST_F(ShellCdrom, SequenceSteps) {
    const struct {
        const char* what;
        u32 state;
        u8 flags;
        std::vector<u8> bytes;
        Io io;
        u32 next;
    } cases[] = {
        {"Init complete", 1, 2, {0x02}, {{0x0A}, {}, 1}, 2},
        {"second Init complete", 2, 2, {0x02}, {{0x13}, {}, 1}, 3},
        {"GetTN acknowledge", 3, 3, {0x02, 1, 1}, {{0x1A}, {}, 3}, 4},
        {"GetID complete: eight bytes", 4, 2, {0x02, 0, 0x20, 0, 'S', 'C', 'E', 'A'}, {{0x0E}, {0x00}, 8}, 5},
        {"Setmode acknowledge", 5, 3, {0x02}, {{0x02}, {0x00, 0x02, 0x16}, 1}, 6},
        {"Setloc acknowledge", 6, 3, {0x02}, {{0x06}, {}, 1}, 7},
        {"data ready: the DMA and Pause", 7, 1, {0x22}, {{0x09}, {}, 1}, 8},
        {"ReadN acknowledge for the directory", 10, 3, {0x22}, {{0x06}, {}, 1}, 11},
        {"data ready for the directory", 11, 1, {0x22}, {{0x09}, {}, 1}, 12},
        {"data ready out of turn", 5, 1, {0x22}, {{}, {}, 1}, 5},
        {"acknowledge in state 1: one byte", 1, 3, {0x02}, {{}, {}, 1}, 1},
        {"complete in state 3: the status byte", 3, 2, {0x02}, {{}, {}, 1}, 3},
        {"no response", 4, 0, {}, {{}, {}, 0}, 4},
        {"types 6 and 7 are dropped", 4, 7, {0x02}, {{}, {}, 0}, 4},
    };
    for (const auto& c : cases) {
        set(c.state);
        script(c.flags, c.bytes);
        run(POLL, {60});
        EXPECT_EQ(io(), c.io) << c.what;
        EXPECT_EQ(state(), c.next) << c.what;
        EXPECT_EQ(h_.cpu().gpr[29], harness::GuestHarness::kStackTop) << c.what;
    }
}

TEST_F(ShellCdrom, FlagsAcknowledged) {
    const struct {
        u8 flags;
        std::vector<u32> acks;
    } cases[] = {{0x02, {7}}, {0x00, {}}, {0x18, {0x18}}, {0x1B, {7, 0x18}}, {0x08, {0x08}}, {0x06, {7}}};
    for (const auto& c : cases) {
        set(5);
        script(c.flags, {0x02});
        run(POLL, {60});
        std::vector<u32> acks;
        for (const auto& m : last_.mmio)
            if (m.write && m.phys == 0x1F801803u) acks.push_back(m.value);
        EXPECT_EQ(acks, c.acks) << int(c.flags);
    }
}

TEST_F(ShellCdrom, ErrorsAndRetries) {
    // An error schedules a retry; the twenty-first sends the driver to state 1.
    set(7, 5);
    script(5, {0x03, 0x80});
    run(POLL, {60});
    EXPECT_EQ(io().reads, 2u);
    EXPECT_EQ(state(), 7u);
    EXPECT_EQ(h_.read_word(ERRORS), 6u);
    EXPECT_EQ(h_.read_word(RETRY), 1u);
    set(7, 20);
    script(5, {0x03, 0x80});
    run(POLL, {60});
    EXPECT_EQ(state(), 1u);
    EXPECT_EQ(h_.read_word(ERRORS), 21u);
    set(7, 21);
    script(5, {0x03, 0x80});
    run(POLL, {60});
    EXPECT_EQ(state(), 7u);

    // A pending retry: polls with a0 = 0 leave it; with a0 = 3 it falls due on
    // the third after the one that scheduled it; the flags are not looked at meanwhile.
    set(3, 0, 1);
    script(2, {0x02});
    run(POLL, {0});
    EXPECT_EQ(h_.read_word(RETRY), 1u);
    EXPECT_TRUE(last_.mmio.empty());
    run(POLL, {3});
    EXPECT_EQ(h_.read_word(RETRY), 2u);
    run(POLL, {3});
    EXPECT_EQ(h_.read_word(RETRY), 3u);
    run(POLL, {3});
    EXPECT_EQ(h_.read_word(RETRY), 0u);
    EXPECT_EQ(io(), (Io{{0x13}, {}, 0}));
    EXPECT_EQ(state(), 3u);
    const struct {
        u32 state;
        std::vector<u32> commands;
        u32 next;
    } due[] = {{1, {0x0A}, 1}, {2, {0x0A}, 1}, {4, {0x1A}, 4}, {0, {}, 0}, {9, {}, 9}, {13, {}, 13}};
    for (const auto& d : due) {
        set(d.state, 3, 1);
        run(POLL, {1});
        EXPECT_EQ(io().commands, d.commands) << d.state;
        EXPECT_EQ(state(), d.next) << d.state;
        EXPECT_EQ(h_.read_word(RETRY), 0u) << d.state;
        EXPECT_EQ(h_.read_word(ERRORS), 3u) << d.state;
        EXPECT_EQ(h_.cpu().gpr[29], harness::GuestHarness::kStackTop) << d.state;
    }
    // State 14: nothing is touched.
    set(14, 0, 0);
    script(2, {0x02});
    run(POLL, {60});
    EXPECT_TRUE(last_.mmio.empty());
}

TEST_F(ShellCdrom, VolumeCheck) {
    const auto descriptor = [&](u8 version, u32 location) {
        std::vector<u8> s(2048, 0);
        s[0] = 1;
        std::memcpy(&s[1], "CD001", 5);
        s[6] = version;
        std::memcpy(&s[158], &location, 4);
        h_.write_ram(BUFFER, s.data(), 2048);
    };
    const struct {
        u8 version;
        u32 location;
        std::vector<u32> params;
        u32 next, retry;
    } cases[] = {{1, 22, {0x00, 0x02, 0x22}, 10, 0}, {1, 4350, {0x01, 0x00, 0x00}, 10, 0},
                 {1, 0x12345, {0x16, 0x36, 0x15}, 10, 0}, {2, 22, {}, 1, 1}};
    for (const auto& c : cases) {
        descriptor(c.version, c.location);
        set(9);
        script(2, {0x02});
        run(POLL, {60});
        EXPECT_EQ(io().params, c.params) << c.location;
        EXPECT_EQ(state(), c.next) << c.location;
        EXPECT_EQ(h_.read_word(RETRY), c.retry) << c.location;
    }
}

TEST_F(ShellCdrom, DirectoryScan) {
    const auto record = [](std::vector<u8>& dir, size_t& at, const std::string& name) {
        const size_t len = 33 + name.size() + ((33 + name.size()) & 1);
        dir[at] = static_cast<u8>(len);
        dir[at + 32] = static_cast<u8>(name.size());
        std::memcpy(&dir[at + 33], name.data(), name.size());
        at += len;
    };
    const struct {
        std::vector<std::string> names;
        u32 next;
    } cases[] = {{{"SYSTEM.CNF;1", "DEMO.EXE;1"}, 14},
                 {{"PSX.EXE;1"}, 14},
                 {{"SYSTEM.CNF;2", "PSX.EXE", "DEMO.EXE;1"}, 1},
                 {{"PSX.EXE;1X"}, 1}};
    for (const auto& c : cases) {
        std::vector<u8> dir(2048, 0);
        size_t at = 0;
        record(dir, at, std::string(1, '\0'));
        record(dir, at, std::string(1, '\1'));
        for (const auto& n : c.names) record(dir, at, n);
        h_.write_ram(BUFFER, dir.data(), 2048);
        set(13);
        script(2, {0x02});
        run(POLL, {60});
        EXPECT_EQ(state(), c.next) << c.names[0];
        EXPECT_EQ(h_.read_word(RETRY), c.next == 1 ? 1u : 0u) << c.names[0];
    }
}

TEST_F(ShellCdrom, ByteFill) {
    h_.write_word(0x80002000, 0x11111111);
    h_.write_word(0x80002004, 0x11111111);
    EXPECT_EQ(run(FILL, {0x80002001, 0x1AB, 5}), 0x80002001u);
    EXPECT_EQ(h_.read_word(0x80002000), 0xABABAB11u);
    EXPECT_EQ(h_.read_word(0x80002004), 0x1111ABABu);
    EXPECT_EQ(run(FILL, {0x80002000, 0, 0}), 0x80002000u);
    EXPECT_TRUE(last_.ram_diff.empty());
}

// The whole sequence against the emulated drive: a disc with SYSTEM.CNF in
// its root is found, one without either boot name keeps the driver cycling.
TEST_F(ShellCdrom, AgainstTheDrive) {
    char tmpl[] = "/tmp/corvane-shellcd-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    ASSERT_NE(dir, nullptr);
    const fs::path base(dir);
    const auto make = [&](const std::string& name, const std::string& file) {
        const fs::path root = base / (name + "_root");
        fs::create_directories(root);
        std::ofstream(root / file) << "BOOT = cdrom:\\DEMO.EXE;1\r\n";
        const std::string iso = (base / (name + ".iso")).string();
        const std::string cmd =
            "xorriso -as mkisofs -quiet -iso-level 2 --norock -o '" + iso + "' '" + root.string() + "' 2>/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        return iso;
    };
    const std::string good = make("good", "SYSTEM.CNF"), other = make("other", "README.TXT");
    const auto drive = [&](const std::string& iso, int polls) {
        cdrom_init(iso.c_str());
        set(0);
        run(START);
        for (int i = 0; i < polls && state() != 14; ++i) {
            psx_advance_cycles_slow(20000);
            run(POLL, {60});
        }
        return state();
    };
    EXPECT_EQ(drive(good, 20000), 14u);
    // The buffer holds the root directory's first sector: "." first.
    EXPECT_EQ(h_.read_word(BUFFER + 32) & 0xFFFF, 0x0001u);
    EXPECT_NE(drive(other, 3000), 14u);
    EXPECT_NE(state(), 0u);
    fs::remove_all(base);
}

}  // namespace
