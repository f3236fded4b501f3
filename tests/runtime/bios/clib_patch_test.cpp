// Kernel-patch recognition and replacement, the switch-word setters and the
// SIO0 transfer installers of the shipped image (with recognition rows added
// to a copy of it), in the guest-function harness.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/bios/bios_backend.h"
#include "tests/harness/guest_harness.h"

using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

namespace {

constexpr u32 V0 = 2;
constexpr u32 HASH = 0xBFC07DBC, RECOGNISE = 0xBFC07E84, PRINT = 0xBFC06990;
constexpr u32 B0_ROWS = 0xA480, C0_ROWS = 0xA420;  // ROM offsets
constexpr u32 CODE = 0x80050000;  // the game code after its table-getter call
constexpr u32 KINDS = 0x80001000;
constexpr u32 TOLERANCE = 0x4C70;

// The hash of a code window, as the recogniser takes it.
u32 window_hash(const u32* words, u32 n, const u8* kinds) {
    u32 h = 0x5810D659u;
    for (u32 i = 0; i < n; ++i) {
        u32 x = words[i];
        switch ((kinds[i / 4] >> (2 * (i % 4))) & 3u) {
            case 1: x &= 0xFFFF0000u; break;
            case 2: x &= 0xFC000000u; break;
            case 3: x = 0; break;
            default: break;
        }
        const u32 t = (x >> 16) ^ x ^ 0x3Du;
        x = 9u * t;
        x ^= x >> 4;
        x *= 0x27D4EB2Fu;
        x ^= x >> 15;
        h = (x + h) * 0xB503198Fu;
    }
    return h;
}

class Patch : public ::testing::Test {
protected:
    void SetUp() override {
        psx_bios_activate(psx_bios_bundled());
        std::ifstream in(CORVANE_BIOS_IMAGE, std::ios::binary);
        rom_.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_EQ(rom_.size(), 0x80000u);
        h_.set_rom(rom_);
    }
    void rom_word(u32 off, u32 v) { std::memcpy(&rom_[off], &v, 4); }
    // A copy of the image with one recognition row (table 0 = B0, 1 = C0).
    void add_row(u32 table, u32 index, u32 hash, u32 handler, u32 value) {
        const u32 at = (table == 0 ? B0_ROWS : C0_ROWS) + 12u * index;
        rom_word(at, hash);
        rom_word(at + 4, handler);
        rom_word(at + 8, value);
        h_.set_rom(rom_);
    }
    // Places a 20-word code window at CODE; returns the hash of its first 16.
    u32 place(std::map<u32, u32> overrides = {}) {
        for (u32 i = 0; i < 20; ++i) window_[i] = 0x24000000u + i;
        for (auto [off, v] : overrides) window_[off / 4] = v;
        h_.write_ram(CODE, window_, sizeof window_);
        const u8 kinds[4] = {0, 0, 0, 0};
        return window_hash(window_, 16, kinds);
    }
    RunReport recognise(u32 table) {
        h_.stub(PRINT);
        h_.kernel_stub(0xA0, 0x44);
        return h_.call(RECOGNISE, {CODE, table});
    }
    static std::set<u32> changed_words(const RunReport& r, u32 lo, u32 hi) {
        std::set<u32> out;
        for (const auto& d : r.ram_diff)
            if (d.addr >= lo && d.addr < hi) out.insert(d.addr & ~3u);
        return out;
    }
    std::vector<u8> rom_;
    GuestHarness h_;
    u32 window_[20];
};

TEST_F(Patch, HashVectorsAndMaskKinds) {
    const u8 zero_kinds[4] = {0, 0, 0, 0};
    h_.write_ram(KINDS, zero_kinds, 4);
    const std::vector<u32> zeros(16, 0);
    h_.write_ram(CODE, zeros.data(), 64);
    const RunReport none = h_.call(HASH, {CODE, KINDS, 0});
    EXPECT_EQ(h_.cpu().gpr[V0], 0x5810D659u);
    EXPECT_EQ(none.stop, Stop::Returned);
    h_.call(HASH, {CODE, KINDS, 1});
    EXPECT_EQ(h_.cpu().gpr[V0], 0x4CC2D51Fu);
    h_.call(HASH, {CODE, KINDS, 16});
    EXPECT_EQ(h_.cpu().gpr[V0], 0x516A3159u);

    // Words that hash alike under kinds 1, 2 and 3.
    const struct {
        u8 kind;
        u32 a, b;
    } same[] = {{1, 0x3C021234, 0x3C020000}, {2, 0x0C012345, 0x0C000000}, {3, 0xDEADBEEF, 0}};
    for (const auto& c : same) {
        const u8 kinds[4] = {c.kind, 0, 0, 0};
        h_.write_ram(KINDS, kinds, 4);
        h_.write_word(CODE, c.a);
        h_.call(HASH, {CODE, KINDS, 1});
        const u32 ha = h_.cpu().gpr[V0];
        h_.write_word(CODE, c.b);
        h_.call(HASH, {CODE, KINDS, 1});
        EXPECT_EQ(ha, h_.cpu().gpr[V0]) << int(c.kind);
        EXPECT_EQ(ha, window_hash(&c.b, 1, kinds)) << int(c.kind);
    }
    // The kind bytes are read for words 0, 4, 8 and 12: a mixed window
    // agrees with the host's hash.
    const u8 mixed[4] = {0xE4, 0x1B, 0x93, 0x6C};
    h_.write_ram(KINDS, mixed, 4);
    u32 words[16];
    for (u32 i = 0; i < 16; ++i) words[i] = 0x8C820000u + 0x01010101u * i;
    h_.write_ram(CODE, words, sizeof words);
    h_.call(HASH, {CODE, KINDS, 16});
    EXPECT_EQ(h_.cpu().gpr[V0], window_hash(words, 16, mixed));
}

// Each rewriting handler: the site reads 0, 0, the branch, 0; its switch or
// variable words are set; no other kernel word changes.
TEST_F(Patch, RewritingHandlers) {
    const struct {
        u32 handler, branch;
        std::map<u32, u32> code;     // window words the handler reads
        std::map<u32, u32> writes;   // address -> value, besides the site
        bool blanks_0x14;
    } cases[] = {
        {0xBFC08078, 0x10000000, {}, {{0x80004BFCu, 1}}, true},
        {0xBFC080AC, 0x10000009, {}, {{0x80004C04u, 200}}, false},
        {0xBFC080D0, 0x10000009, {}, {{0x80004C04u, 40}}, false},
        {0xBFC0810C, 0x1000000B, {{0xC, 0x3C028006}, {0x10, 0x2442F000}, {0x18, 0x3C038006}, {0x1C, 0x2463F004}},
         {{0x8000AEF0u, 1}, {0x8005F000u, 0xBFC07734}, {0x8005F004u, 0xBFC07744}}, false},
        {0xBFC0817C, 0x1000000A, {{0x4, 0x3C028006}, {0xC, 0x24428010}, {0x10, 0x3C038006}, {0x1C, 0x24637FF0}},
         {{0x8000AEF0u, 1}, {0x80058010u, 0xBFC07734}, {0x80067FF0u, 0xBFC07744}}, false},
        {0xBFC081EC, 0x10000002, {}, {{0x8000AEF0u, 1}}, false},
        {0xBFC08220, 0x10000007, {}, {{0x8000AEF4u, 1}}, false},
        {0xBFC08254, 0x10000005, {}, {{0x8000AEF4u, 1}}, false},
        {0xBFC08288, 0x1000000F, {{0x1C, 0x3C048007}, {0x20, 0x24840100}}, {{0x8000AEECu, 1}, {0x80070100u, 0x40B0}}, false},
        {0xBFC082DC, 0x1000000C, {{0xC, 0x3C048007}, {0x1C, 0x24840200}}, {{0x8000AEECu, 1}, {0x80070200u, 0x40B0}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.handler);
        for (u32 w : {0xAEE8u, 0xAEECu, 0xAEF0u, 0xAEF4u, 0x4BFCu, 0x4C04u}) h_.write_word(w, 0);
        const u32 hash = place(c.code);
        add_row(0, 3, hash, c.handler, 0x77);
        const RunReport r = recognise(0);
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_EQ(h_.read_word(CODE), 0u);
        EXPECT_EQ(h_.read_word(CODE + 4), 0u);
        EXPECT_EQ(h_.read_word(CODE + 8), c.branch);
        EXPECT_EQ(h_.read_word(CODE + 0xC), 0u);
        EXPECT_EQ(h_.read_word(CODE + 0x10), window_[4]);
        EXPECT_EQ(h_.read_word(CODE + 0x14), c.blanks_0x14 ? 0u : window_[5]);
        std::set<u32> want;
        for (auto [addr, v] : c.writes) {
            EXPECT_EQ(h_.read_word(addr), v) << std::hex << addr;
            want.insert(addr);
        }
        // Writes outside the site and the stack: exactly the handler's.
        std::set<u32> got;
        for (u32 a : changed_words(r, 0x80000000u, 0x80200000u))
            if ((a < CODE || a >= CODE + 0x18) && a < 0x801F0000u) got.insert(a);
        EXPECT_EQ(got, want);
        // One message (letter, hash, row value, code address on the stack),
        // then the cache flush as a tail call.
        ASSERT_EQ(r.calls.size(), 2u);
        EXPECT_EQ(r.calls[0].target & 0x1FFFFFFFu, PRINT & 0x1FFFFFFFu);
        EXPECT_EQ(r.calls[0].args[0], 0xBFC09D2Cu);
        EXPECT_EQ(r.calls[0].args[1], u32('B'));
        EXPECT_EQ(r.calls[0].args[2], hash);
        EXPECT_EQ(r.calls[0].args[3], 0x77u);
        EXPECT_EQ(r.calls[0].stack_args[0], CODE);
        EXPECT_EQ(r.calls[1].target, 0xA0u);
        EXPECT_EQ(r.calls[1].function, 0x44u);
        EXPECT_EQ(r.calls[1].ra, GuestHarness::kSentinel);

        // A later call from the rewritten site is silent.
        const RunReport again = recognise(0);
        EXPECT_EQ(again.stop, Stop::Returned);
        EXPECT_TRUE(again.calls.empty());
        EXPECT_TRUE(changed_words(again, 0x80000000u, 0x801F0000u).empty());
    }
}

TEST_F(Patch, LeaveAloneHandlerPrintsEveryTimeAndChangesNothing) {
    const u32 hash = place();
    add_row(1, 0, hash, 0xBFC08060, 1);
    for (int pass = 0; pass < 2; ++pass) {
        const RunReport r = recognise(1);
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].args[1], u32('C'));
        EXPECT_TRUE(changed_words(r, 0x80000000u, 0x801F0000u).empty());
        EXPECT_EQ(h_.cpu().gpr[29], GuestHarness::kStackTop);
    }
}

// A handler answering 0 keeps the walk on its row: the row matches once
// per row left (rows 5, 6 and 7 of the C0 table), then the code counts as
// unrecognised; with the tolerance word set it is passed on.
TEST_F(Patch, ResultZeroWalkThenPassedOn) {
    const u32 hash = place();
    constexpr u32 ZERO_HANDLER = 0x80060000;
    add_row(1, 5, hash, ZERO_HANDLER, 9);
    add_row(1, 6, hash, 0xBFC08078, 9);  // same hash later in the table: never reached
    h_.write_word(TOLERANCE, 1);
    h_.stub(ZERO_HANDLER, [](CPUState& cpu) { cpu.gpr[V0] = 0; });
    const RunReport r = recognise(1);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    std::vector<u32> targets;
    for (const auto& c : r.calls) targets.push_back(c.target & 0x1FFFFFFFu);
    const u32 p = PRINT & 0x1FFFFFFFu, z = ZERO_HANDLER & 0x1FFFFFFFu;
    EXPECT_EQ(targets, (std::vector<u32>{p, z, p, z, p, z, p, p}));
    EXPECT_EQ(r.calls[6].args[0], 0xBFC09D6Cu);
    EXPECT_EQ(r.calls[6].args[3], CODE);
    EXPECT_EQ(r.calls[7].args[0], 0xBFC09DA0u);
    EXPECT_EQ(r.calls[7].args[2], hash);
    EXPECT_EQ(r.calls[7].ra, GuestHarness::kSentinel);  // a tail call
    EXPECT_EQ(h_.read_word(CODE + 8), window_[2]);
}

TEST_F(Patch, UnrecognisedCodeHaltsWithTheLineForANewRow) {
    const u32 hash = place();
    const RunReport r = recognise(0);
    ASSERT_EQ(r.stop, Stop::Fatal);
    char want[64];
    std::snprintf(want, sizeof want, "table B, hash 0x%08X, code at 0x%08X", hash, CODE);
    EXPECT_NE(r.fatal_reason.find(want), std::string::npos) << r.fatal_reason;
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].args[0], 0xBFC09D6Cu);
    EXPECT_EQ(r.calls[1].args[0], 0xBFC09DC8u);
    bool break_byte = false;
    for (const auto& m : r.mmio) break_byte |= m.write && m.phys == 0x1F802081u && m.width == 1 && m.value == 0;
    EXPECT_TRUE(break_byte);
    EXPECT_EQ(h_.cpu().cop0[12] & 1u, 0u);  // inside the critical section
    // An unknown table id has no rows and the letter x.
    const RunReport x = recognise(7);
    ASSERT_EQ(x.stop, Stop::Fatal);
    EXPECT_NE(x.fatal_reason.find("table x"), std::string::npos);
}

TEST_F(Patch, RewrittenShapeReturnsAtOnce) {
    place({{0x0, 0}, {0x4, 0}, {0xC, 0}});
    const RunReport r = recognise(0);
    EXPECT_EQ(r.stop, Stop::Returned);
    EXPECT_TRUE(r.calls.empty());
}

TEST_F(Patch, Setters) {
    const struct {
        u32 entry, word, value, v0;
    } cases[] = {{0xBFC07704, 0xAEF4, 1, 0x10000}, {0xBFC07714, 0xAEF0, 1, 0x10000}, {0xBFC07724, 0xAEEC, 1, 0x10000},
                 {0xBFC07734, 0xAEE8, 1, 0x10000}, {0xBFC07744, 0xAEE8, 0, 0x10000}, {0xBFC07750, 0x4C44, 1, 0}};
    for (const auto& c : cases) {
        h_.write_word(c.word, 5);
        h_.call(c.entry, {});
        EXPECT_EQ(h_.read_word(c.word), c.value) << std::hex << c.entry;
        EXPECT_EQ(h_.cpu().gpr[V0], c.v0) << std::hex << c.entry;
    }
}

class Installers : public Patch {
protected:
    void idle_ports() {
        const u8 idle[2] = {1, 1};
        h_.write_ram(0x4C4C, idle, 2);
        for (u32 a = 0x4C08; a < 0x4C30; a += 4) h_.write_word(a, 0xEEEEEEEE);
    }
    u8 state(u32 port) {
        u8 b = 0;
        h_.read_ram(0x4C4C + port, &b, 1);
        return b;
    }
};

TEST_F(Installers, ArmPortsAndRefuse) {
    const struct {
        u32 entry, channel, frame;
        u32 armed, port, routine, state;
    } cases[] = {
        {0xBFC07760, 0x00, 5, 1, 0, 0x2B5C, 2},     {0xBFC07760, 0x0F, 0x400, 1, 0, 0x2B5C, 2},
        {0xBFC07808, 0x10, 7, 1, 1, 0x2F44, 4},     {0xBFC07808, 0x1F, 0, 1, 1, 0x2F44, 4},
        {0xBFC07760, 0xFFFFFFF1, 1, 1, 0, 0x2B5C, 2}, {0xBFC07760, 0x00, 0x401, 0, 0, 0, 0},
        {0xBFC07808, 0x10, 0x80000000, 0, 0, 0, 0}, {0xBFC07760, 0x20, 1, 0, 0, 0, 0},
        {0xBFC07808, 0xFFFFFFEF, 1, 0, 0, 0, 0},     {0xBFC078B0, 0x11, 0, 1, 1, 0x330C, 0},
        {0xBFC078B0, 0x7FFFFFFF, 0, 0, 0, 0, 0},
    };
    constexpr u32 BUFFER = 0x80100000;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.entry << " channel " << c.channel << " frame " << c.frame);
        idle_ports();
        h_.write_word(0x4C48, 9);
        const RunReport r = h_.call(c.entry, {c.channel, c.frame, BUFFER});
        ASSERT_EQ(r.stop, Stop::Returned);
        EXPECT_EQ(h_.cpu().gpr[V0], c.armed);
        if (!c.armed) {
            EXPECT_TRUE(changed_words(r, 0x80000000u, 0x801F0000u).empty());
            continue;
        }
        const bool check = c.entry == 0xBFC078B0;
        EXPECT_EQ(h_.read_word(0x4C48), 0u);
        EXPECT_EQ(h_.read_word(0x4C10 + 4 * c.port), c.channel);
        EXPECT_EQ(h_.read_word(0x4C18 + 4 * c.port), c.routine);
        EXPECT_EQ(h_.read_word(0x4C08 + 4 * c.port), check ? 0u : c.frame);
        EXPECT_EQ(h_.read_word(0x4C28 + 4 * c.port), check ? 0u : BUFFER);
        EXPECT_EQ(state(c.port), c.state);
        EXPECT_EQ(state(1 - c.port), 1);
        EXPECT_EQ(h_.read_word(0x4C10 + 4 * (1 - c.port)), 0xEEEEEEEEu);
    }
}

TEST_F(Installers, BusyPortRefusedOtherPortArmsAndLastChannel) {
    idle_ports();
    h_.call(0xBFC07760, {0x01, 3, 0x80100000});
    EXPECT_EQ(h_.cpu().gpr[V0], 1u);
    const RunReport again = h_.call(0xBFC07808, {0x02, 4, 0x80100000});
    EXPECT_EQ(h_.cpu().gpr[V0], 0u);
    EXPECT_TRUE(changed_words(again, 0x80000000u, 0x801F0000u).empty());
    h_.call(0xBFC078B0, {0x00});
    EXPECT_EQ(h_.cpu().gpr[V0], 0u);
    h_.call(0xBFC07808, {0x13, 4, 0x80100000});
    EXPECT_EQ(h_.cpu().gpr[V0], 1u);
    EXPECT_EQ(state(0), 2);
    EXPECT_EQ(state(1), 4);
    for (u32 port : {0u, 1u}) {
        h_.write_word(0x4C54, port);
        h_.call(0xBFC07944, {});
        EXPECT_EQ(h_.cpu().gpr[V0], port ? 0x13u : 0x01u);
    }
}

}  // namespace
