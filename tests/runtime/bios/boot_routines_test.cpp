// The compiled boot routines one by one, on the shipped image in the
// guest-function harness: reset code, configuration reader, boot sequence
// stages with a scripted kernel, executable load and exec (with the header
// checks), jump buffers and the table set-ups.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/bios/bios_backend.h"
#include "runtime/core/memory.h"
#include "tests/harness/guest_harness.h"

using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

namespace {

constexpr u32 V0 = 2, A0 = 4, A1 = 5, A2 = 6, SP = 29, FP = 30, RA = 31, S0 = 16, S7 = 23, GP = 28;

std::vector<u8> shipped_image() {
    std::ifstream in(CORVANE_BIOS_IMAGE, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
}

void put_string(GuestHarness& h, u32 addr, const std::string& s) {
    h.write_ram(addr, s.c_str(), static_cast<u32>(s.size() + 1));
}

std::string get_string(GuestHarness& h, u32 addr, u32 max = 512) {
    std::string s;
    for (u32 i = 0; i < max; ++i) {
        char c;
        h.read_ram(addr + i, &c, 1);
        if (!c) break;
        s.push_back(c);
    }
    return s;
}

class BootRoutines : public ::testing::Test {
protected:
    void SetUp() override {
        psx_bios_activate(psx_bios_bundled());
        rom_ = shipped_image();
        ASSERT_EQ(rom_.size(), 0x80000u);
        h_.set_rom(rom_);
    }
    u32 rom_word(u32 off) const {
        u32 v;
        std::memcpy(&v, rom_.data() + off, 4);
        return v;
    }
    std::vector<u8> rom_;
    GuestHarness h_;
};

// --- Reset ------------------------------------------------------------------

TEST_F(BootRoutines, ResetCopiesTheKernelClearsItsDataAndEntersTheCStartUp) {
    bool reached = false;
    u32 sp = 0, sr = 0, ram_size = 0, memctrl = 0;
    h_.write_word(0x80004BA0, 0x12345678);  // kernel data: cleared
    h_.write_word(0x8000B15C, 0x87654321);  // past it: kept
    h_.stub(0xBFC0912C, [&](CPUState& cpu) {
        reached = true;
        sp = cpu.gpr[SP];
        sr = cpu.cop0[12];
        ram_size = h_.read_word(0x80000060);
        memctrl = psx_read_word(0x1F801060);
        // The C start-up does not return: end the run at the sentinel.
        cpu.gpr[RA] = GuestHarness::kSentinel;
    });
    const RunReport r = h_.run(0xBFC00000);
    EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_TRUE(harness::expect_fully_compiled(r));
    ASSERT_TRUE(reached);
    EXPECT_EQ(sp, 0x801FFF00u);
    EXPECT_EQ(sr, 0x40000000u);
    EXPECT_EQ(ram_size, 2u);
    EXPECT_EQ(memctrl, 0xB88u);
    std::vector<u8> kernel(0x46A0);
    h_.read_ram(0x80000500, kernel.data(), 0x46A0);
    EXPECT_EQ(0, std::memcmp(kernel.data(), rom_.data() + 0x1E4D4, 0x46A0));
    EXPECT_EQ(h_.read_word(0x80004BA0), 0u);
    EXPECT_EQ(h_.read_word(0x8000B15C), 0x87654321u);
    // Nothing below 0x500 but word 0x60 changed.
    for (const auto& d : r.ram_diff) {
        if (d.addr < 0x80000500u) {
            EXPECT_EQ(d.addr & ~3u, 0x80000060u) << std::hex << d.addr;
        }
    }
}

// --- Configuration value reader ---------------------------------------------

struct ReaderCase {
    const char* text;
    bool stored;
    u32 value;
};

TEST_F(BootRoutines, ConfigurationValueReader) {
    const ReaderCase cases[] = {
        {"KQ=1F", true, 0x1F},        {"KQ = 1f", true, 0x1F},       {"KQ\t=\t1F\r\n", true, 0x1F},
        {"KQ=", true, 0},             {"KQ = 12 34", true, 0x12},    {"KQ = 12x", false, 0},
        {"KQ = 0x10", false, 0},      {"KQ = -5", false, 0},         {"KQX=10\nKQ=20", false, 0},
        {"KQ = 123456789", true, 0x23456789}, {"KQ =\n7", true, 7}, {"A\nKQ=5", true, 5},
        {"", false, 0},               {"A KQ=5", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        h_.write_ram(0x80008598, std::string(64, '\0').data(), 64);
        put_string(h_, 0x80008598, c.text);
        put_string(h_, 0x80001000, "KQ");
        h_.write_word(0x80001100, 0xDEADBEEF);
        h_.stub(0xBFC04F64);
        const RunReport r = h_.call(0xBFC06AE4, {0x80001100, 0x80001000});
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_EQ(h_.read_word(0x80001100), c.stored ? c.value : 0xDEADBEEFu);
        // Stored values are printed with the key (a tail call to printf).
        EXPECT_EQ(r.call_count, c.stored ? 1u : 0u);
        if (c.stored && !r.calls.empty()) {
            EXPECT_EQ(r.calls[0].args[1], 0x80001000u);
            EXPECT_EQ(r.calls[0].args[2], c.value);
        }
    }
}

TEST_F(BootRoutines, BoundedCompareAndWhiteSpace) {
    put_string(h_, 0x80001000, "ab");
    put_string(h_, 0x80001010, "ac");
    put_string(h_, 0x80001020, "\x80");
    EXPECT_EQ(h_.call(0xBFC069B8, {0x80001000, 0x80001010, 1}).stop, Stop::Returned);
    EXPECT_EQ(h_.cpu().gpr[V0], 0u);
    h_.call(0xBFC069B8, {0x80001000, 0x80001010, 2});
    EXPECT_EQ(h_.cpu().gpr[V0], 0xFFFFFFFFu);
    EXPECT_EQ(h_.cpu().gpr[A0], 0x80001000u);  // a0-a2 survive
    h_.call(0xBFC069B8, {0x80001020, 0x80001000, 1});
    EXPECT_EQ(static_cast<i32>(h_.cpu().gpr[V0]), -0x80 - 'a');  // signed bytes
    const std::pair<u32, u32> ws[] = {{32, 1}, {9, 1}, {13, 1}, {14, 0}, {8, 0}, {0x120, 0}, {'A', 0}};
    for (auto [c, want] : ws) {
        h_.call(0xBFC0699C, {c});
        EXPECT_EQ(h_.cpu().gpr[V0], want) << c;
    }
}

// --- Boot sequence, stages 3 and 4 with a scripted kernel --------------------

struct BootRun {
    RunReport report;
    std::string path, arg;
    u32 threads = 0, events = 0, stack = 0;
    u32 failure = 0;
    u32 jmpbuf_ra = 0;
    bool loaded = false;
};

// Runs the boot sequence with SYSTEM.CNF holding `cnf` (null: no file) up to
// the executable load, which fails (or gives load_result): the boot then
// stops in its failure.
BootRun run_boot(GuestHarness& h, const char* cnf, u32 load_result = 0) {
    BootRun out;
    for (u32 n : {0x1Cu, 0x07u, 0x12u, 0x08u, 0x01u, 0x0Cu, 0x00u}) h.kernel_stub(0xC0, n);
    h.kernel_stub(0xB0, 0x18);
    u32 heap = 0x80100000;
    h.kernel_stub(0xB0, 0x00, [&heap](CPUState& cpu) {
        cpu.gpr[V0] = heap;
        heap += (cpu.gpr[A0] + 3u) & ~3u;
    });
    const std::string text = cnf ? cnf : "";
    h.kernel_stub(0xB0, 0x32, [cnf](CPUState& cpu) { cpu.gpr[V0] = cnf ? 3u : 0xFFFFFFFFu; });
    h.kernel_stub(0xB0, 0x34, [&h, text](CPUState& cpu) {
        h.write_ram(cpu.gpr[A1], text.data(), static_cast<u32>(text.size()));
        cpu.gpr[V0] = static_cast<u32>(text.size());
    });
    h.kernel_stub(0xB0, 0x36);
    h.stub(0x80030000);  // the shell
    h.stub(0x00000540);  // the RAM kernel's memory fill
    h.stub(0xBFC02FB8, [](CPUState& cpu) { cpu.gpr[V0] = 1; });  // the CD-ROM start-up: mounted
    h.stub(0xBFC02E70, [](CPUState& cpu) { cpu.gpr[V0] = 0; });  // the CD-ROM event set-up
    h.stub(0xBFC063E4, [&](CPUState& cpu) {
        out.loaded = true;
        out.path = get_string(h, 0x80000000 | cpu.gpr[A0]);
        out.arg = get_string(h, 0x80000180);
        out.threads = h.read_word(0x8000AE88);
        out.events = h.read_word(0x8000AE8C);
        out.stack = h.read_word(0x8000AE90);
        out.jmpbuf_ra = h.read_word(0x8000AE58);
        cpu.gpr[V0] = load_result;
    });
    h.kernel_stub(0xA0, 0xA1, [&](CPUState& cpu) {
        out.failure = cpu.gpr[A1];
        cpu.gpr[RA] = GuestHarness::kSentinel;
    });
    put_string(h, 0x80100000 - 0x100, "cdrom:SYSTEM.CNF;1");
    put_string(h, 0x80100000 - 0x80, "cdrom:PSX.EXE;1");
    h.set_cycle_budget(200000000);
    out.report = h.call(0xBFC06C7C, {0x80100000 - 0x100, 0x80100000 - 0x80});
    EXPECT_NE(out.report.stop, Stop::Fatal) << out.report.fatal_reason;
    return out;
}

TEST_F(BootRoutines, BootLinePathArgumentAndSettings) {
    const BootRun b = run_boot(h_, "TCB = 2\r\nEVENT = 8\r\nSTACK = 801FF000\r\nBOOT = cdrom:\\GAME.EXE;1 one two\r\n");
    EXPECT_TRUE(b.loaded);
    EXPECT_EQ(b.path, "cdrom:\\GAME.EXE;1");
    EXPECT_EQ(b.arg, "one two");
    EXPECT_EQ(b.threads, 2u);
    EXPECT_EQ(b.events, 8u);
    EXPECT_EQ(b.stack, 0x801FF000u);
    EXPECT_EQ(b.failure, 0x38Au);
    // Self-test codes 1 to 9 in order, then the failure's 0x0F.
    std::vector<u32> post;
    for (const auto& m : b.report.mmio)
        if (m.write && m.phys == 0x1F802041) post.push_back(m.value);
    EXPECT_EQ(post, (std::vector<u32>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0x0F}));
    // The user RAM clear runs from 0x10000 up to the boot's stack.
    bool cleared = false;
    for (const auto& c : b.report.calls) {
        if (c.target != 0x540) continue;
        cleared = true;
        EXPECT_EQ(c.args[0], 0xA0010000u);
        EXPECT_EQ(c.args[1], 0u);
        EXPECT_EQ(c.args[2], (c.sp & 0x3FFFFFFFu) - 0x10000u);
    }
    EXPECT_TRUE(cleared);
}

TEST_F(BootRoutines, ASecondReturnToACheckpointEndsTheBootWithItsCode) {
    const u32 codes[] = {0x385, 0x399, 0x386, 0x387, 0x38F, 0x390, 0x388, 0x389, 0x38B};
    for (u32 i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        u32 seen = 0;
        h_.stub(0xBFC066B0, [&seen, i](CPUState& cpu) { cpu.gpr[V0] = seen++ == i ? 1u : 0u; });
        h_.stub(0xBFC06C54);  // the hand-over (reached only when no checkpoint fails)
        const BootRun b = run_boot(h_, "BOOT = cdrom:A.EXE\n", 1);
        EXPECT_EQ(b.failure, codes[i]);
        EXPECT_EQ(b.loaded, i == 8);
    }
}

TEST_F(BootRoutines, BootLineForms) {
    const struct {
        const char* cnf;
        const char* path;
        const char* arg;
    } cases[] = {
        {"BOOT=cdrom:X.EXE\r\n", "cdrom:X.EXE", ""},
        {"SOMEBOOT = A\r\nBOOT = B\r\n", "B", ""},
        {"BOOT\t=\r\n  C\tD\n", "C", "D"},
        {"BOOTX = A\n", "", ""},
        {"TCB=2\n", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cnf);
        const BootRun b = run_boot(h_, c.cnf);
        EXPECT_EQ(b.path, c.path);
        EXPECT_EQ(b.arg, c.arg);
        EXPECT_EQ(b.failure, 0x38Au);
    }
}

TEST_F(BootRoutines, LongBootLineAndArgumentAreCutToTheirBuffers) {
    const std::string cnf = "BOOT = " + std::string(300, 'P') + " " + std::string(300, 'Q') + "\n";
    const BootRun b = run_boot(h_, cnf.c_str());
    EXPECT_EQ(b.path, std::string(127, 'P'));
    EXPECT_EQ(b.arg, std::string(127, 'Q'));
    // The jump buffer after the path holds the boot's saved ra, not text.
    EXPECT_NE(b.jmpbuf_ra, 0x50505050u);
    EXPECT_EQ(b.jmpbuf_ra & 0xFFF00000u, 0xBFC00000u);
    EXPECT_EQ(b.failure, 0x38Au);
}

TEST_F(BootRoutines, NoConfigurationFileUsesTheRomDefaults) {
    const BootRun b = run_boot(h_, nullptr);
    EXPECT_EQ(b.path, "cdrom:PSX.EXE;1");
    EXPECT_EQ(b.arg, "");
    EXPECT_EQ(b.threads, rom_word(0x95F8));
    EXPECT_EQ(b.events, rom_word(0x95FC));
    EXPECT_EQ(b.stack, rom_word(0x9600));
}

// --- Executable load and exec -------------------------------------------------

std::vector<u8> exe_header(u32 pc, u32 text, u32 size, u32 bss, u32 bss_size) {
    std::vector<u8> h(2048, 0);
    const u32 words[] = {pc, 0x12345678u, text, size, 0, 0, bss, bss_size};
    std::memcpy(h.data() + 0x10, words, sizeof words);
    return h;
}

TEST_F(BootRoutines, ExecutableLoadReadsHeaderAndTextAndRefusesTextOutsideRam) {
    for (const bool outside : {false, true}) {
        SCOPED_TRACE(outside);
        const std::vector<u8> hdr = exe_header(0x80010000, outside ? 0x80300000u : 0x80010000u, 0x800, 0, 0);
        int reads = 0;
        h_.kernel_stub(0xB0, 0x32, [](CPUState& cpu) { cpu.gpr[V0] = 2; });
        h_.kernel_stub(0xB0, 0x34, [&](CPUState& cpu) {
            if (reads++ == 0) h_.write_ram(cpu.gpr[A1], hdr.data(), 2048);
            cpu.gpr[V0] = cpu.gpr[A2];
        });
        h_.kernel_stub(0xB0, 0x36);
        put_string(h_, 0x80001000, "cdrom:A.EXE;1");
        const RunReport r = h_.call(0xBFC063E4, {0x80001000, 0x80008D98});
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_EQ(h_.cpu().gpr[V0], outside ? 0u : 1u);
        EXPECT_EQ(reads, outside ? 1 : 2);
        EXPECT_EQ(h_.read_word(0x80008D98 + 8), outside ? 0x80300000u : 0x80010000u);
        ASSERT_FALSE(r.calls.empty());
        EXPECT_EQ(r.calls.back().function, 0x36u);  // closed either way
    }
}

TEST_F(BootRoutines, ExecClearsBssSetsTheStackAndRestoresTheCaller) {
    const u32 rec = 0x80008D98;
    const std::vector<u8> hdr = exe_header(0x80020000, 0x80020000, 0x800, 0x80030000, 6);
    h_.write_ram(rec, hdr.data() + 0x10, 60);
    h_.write_word(rec + 0x20, 0x801F0000);
    h_.write_word(rec + 0x24, 0x100);
    h_.write_word(0x80030000, 0xFFFFFFFF);
    h_.write_word(0x80030004, 0xFFFFFFFF);
    h_.write_word(0x80030008, 0xFFFFFFFF);
    u32 seen_sp = 0, seen_a0 = 0, seen_a1 = 0, seen_gp = 0;
    h_.stub(0x80020000, [&](CPUState& cpu) {
        seen_sp = cpu.gpr[SP];
        seen_a0 = cpu.gpr[A0];
        seen_a1 = cpu.gpr[A1];
        seen_gp = cpu.gpr[GP];
        cpu.gpr[SP] = 0x1234;  // the program may change anything but s0
        cpu.gpr[FP] = 0x5678;
    });
    h_.cpu().gpr[S0] = 0xAAAA0000;
    h_.cpu().gpr[GP] = 0xBBBB0000;
    const RunReport r = h_.call(0xBFC06634, {rec, 7, 9});
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(h_.cpu().gpr[V0], 1u);
    EXPECT_EQ(seen_sp, 0x801F0100u);
    EXPECT_EQ(seen_a0, 7u);
    EXPECT_EQ(seen_a1, 9u);
    EXPECT_EQ(seen_gp, 0x12345678u);
    EXPECT_EQ(h_.read_word(0x80030000), 0u);
    EXPECT_EQ(h_.read_word(0x80030004), 0u);  // 6 bytes clear two whole words
    EXPECT_EQ(h_.read_word(0x80030008), 0xFFFFFFFFu);
    EXPECT_EQ(h_.cpu().gpr[SP], GuestHarness::kStackTop);
    EXPECT_EQ(h_.cpu().gpr[S0], 0xAAAA0000u);
    EXPECT_EQ(h_.cpu().gpr[GP], 0xBBBB0000u);
}

TEST_F(BootRoutines, ExecRefusesHeadersWhoseSizesOverflow) {
    const struct {
        u32 bss, bss_size, stack, stack_size;
    } cases[] = {
        {0x80030000, 0x80000000, 0, 0},    // a negative BSS size (the count would overflow)
        {0x7FFFFFF0, 0x40, 0, 0},          // the BSS address would overflow
        {0x7FFFFFFC, 0xFFFFFFF0, 0, 0},    // one pass for a negative size, whose address step overflows
        {0, 0, 0x7FFFFF00, 0x200},         // the stack sum overflows
    };
    for (const auto& c : cases) {
        const u32 rec = 0x80008D98;
        std::vector<u8> hdr = exe_header(0x80020000, 0x80020000, 0x800, c.bss, c.bss_size);
        h_.write_ram(rec, hdr.data() + 0x10, 60);
        h_.write_word(rec + 0x20, c.stack);
        h_.write_word(rec + 0x24, c.stack_size);
        bool ran = false;
        h_.stub(0x80020000, [&](CPUState&) { ran = true; });
        h_.cpu().gpr[S0] = 0xAAAA0000;
        const RunReport r = h_.call(0xBFC06634, {rec, 1, 0});
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_EQ(h_.cpu().gpr[V0], 0u);
        EXPECT_FALSE(ran);
        EXPECT_EQ(h_.cpu().gpr[S0], 0xAAAA0000u);
        EXPECT_EQ(h_.cpu().gpr[SP], GuestHarness::kStackTop);
    }
}

// Exec clears every BSS the guest loop clears without overflowing: a
// negative size is one pass, an area outside main RAM goes through the
// memory map, and a misaligned address stops at its first store.
TEST_F(BootRoutines, ExecAcceptsEveryBssWhoseEndDoesNotOverflow) {
    const struct {
        u32 bss, bss_size;
        std::vector<u32> cleared, kept;
        bool misaligned;
    } cases[] = {
        {0x80030000, 0xFFFFFFF0, {0x80030000}, {0x80030004}, false},  // negative: one word
        {0x1F800000, 8, {0x1F800000, 0x1F800004}, {0x1F800008}, false},  // the scratchpad
        {0x80030000, 5, {0x80030000, 0x80030004}, {0x80030008}, false},
        {0x80030002, 4, {}, {0x80030000, 0x80030004}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.bss << " " << c.bss_size);
        const u32 rec = 0x80008D98;
        const std::vector<u8> hdr = exe_header(0x80020000, 0x80020000, 0x800, c.bss, c.bss_size);
        h_.write_ram(rec, hdr.data() + 0x10, 60);
        for (u32 a : c.cleared) h_.write_word(a, 0xFFFFFFFF);
        for (u32 a : c.kept) h_.write_word(a, 0xFFFFFFFF);
        bool ran = false;
        h_.stub(0x80020000, [&](CPUState&) { ran = true; });
        const RunReport r = h_.call(0xBFC06634, {rec, 1, 0});
        if (c.misaligned) {
            EXPECT_EQ(r.stop, Stop::Fatal);
            EXPECT_EQ(r.fatal_reason.rfind("ADEL: addr=0x80030002 ", 0), 0u) << r.fatal_reason;
        } else {
            ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
            EXPECT_EQ(h_.cpu().gpr[V0], 1u);
        }
        EXPECT_EQ(ran, !c.misaligned);
        for (u32 a : c.cleared) EXPECT_EQ(h_.read_word(a), 0u) << std::hex << a;
        for (u32 a : c.kept) EXPECT_EQ(h_.read_word(a), 0xFFFFFFFFu) << std::hex << a;
    }
}

// --- Jump buffers and tables --------------------------------------------------

TEST_F(BootRoutines, JumpBufferRestoreReturnsAgainWithTheValue) {
    for (u32 r = S0; r <= S7; ++r) h_.cpu().gpr[r] = 0x100 + r;
    h_.cpu().gpr[FP] = 0x801FFE00;
    EXPECT_EQ(h_.call(0xBFC066B0, {0x80001000}).stop, Stop::Returned);
    EXPECT_EQ(h_.cpu().gpr[V0], 0u);
    EXPECT_EQ(h_.read_word(0x80001000), GuestHarness::kSentinel);
    for (u32 r = S0; r <= S7; ++r) h_.cpu().gpr[r] = 0;
    h_.cpu().gpr[SP] = 0x801F0000;
    h_.cpu().gpr[RA] = 0x80001234;
    h_.cpu().gpr[A0] = 0x80001000;
    h_.cpu().gpr[A1] = 5;
    const RunReport rr = h_.run(0xBFC066EC);
    EXPECT_EQ(rr.stop, Stop::Returned) << rr.fatal_reason;
    EXPECT_EQ(h_.cpu().gpr[V0], 5u);
    EXPECT_EQ(h_.cpu().gpr[SP], GuestHarness::kStackTop);
    EXPECT_EQ(h_.cpu().gpr[FP], 0x801FFE00u);
    for (u32 r = S0; r <= S7; ++r) EXPECT_EQ(h_.cpu().gpr[r], 0x100 + r);
}

TEST_F(BootRoutines, ThreadAndEventTablesFromTheKernelHeap) {
    u32 heap = 0x80100000;
    h_.kernel_stub(0xB0, 0x00, [&heap](CPUState& cpu) {
        cpu.gpr[V0] = heap;
        heap += cpu.gpr[A0];
    });
    h_.stub(0xBFC04F64);
    EXPECT_EQ(h_.call(0xBFC06728, {1, 4}).stop, Stop::Returned);
    EXPECT_EQ(h_.cpu().gpr[V0], 772u);
    const u32 pcb = h_.read_word(0x80000108), tcb = h_.read_word(0x80000110);
    EXPECT_EQ(pcb, 0x80100000u);
    EXPECT_EQ(tcb, 0x80100004u);
    EXPECT_EQ(h_.read_word(0x8000010C), 4u);
    EXPECT_EQ(h_.read_word(0x80000114), 768u);
    EXPECT_EQ(h_.read_word(pcb), tcb);
    EXPECT_EQ(h_.read_word(tcb), 0x4000u);
    for (u32 i = 1; i < 4; ++i) EXPECT_EQ(h_.read_word(tcb + 192 * i), 0x1000u);

    for (u32 i = 0; i < 4; ++i) h_.write_word(heap + 28 * i + 4, 0x2000);
    const u32 events = heap;
    EXPECT_EQ(h_.call(0xBFC05578, {4}).stop, Stop::Returned);
    EXPECT_EQ(h_.cpu().gpr[V0], 112u);
    EXPECT_EQ(h_.read_word(0x80000120), events);
    EXPECT_EQ(h_.read_word(0x80000124), 112u);
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(h_.read_word(events + 28 * i + 4), 0u);

    // A failed allocation leaves the directory alone.
    h_.kernel_stub(0xB0, 0x00, [](CPUState& cpu) { cpu.gpr[V0] = 0; });
    EXPECT_EQ(h_.call(0xBFC05578, {4}).stop, Stop::Returned);
    EXPECT_EQ(h_.cpu().gpr[V0], 0u);
    EXPECT_EQ(h_.read_word(0x80000120), events);
}

TEST_F(BootRoutines, VectorInstallAndKernelReinstall) {
    h_.write_word(0x80000500, 0xFFFFFFFF);
    h_.write_word(0x80004BA0, 0xFFFFFFFF);
    EXPECT_EQ(h_.call(0xBFC05E10).stop, Stop::Returned);
    EXPECT_EQ(h_.read_word(0x80000500), rom_word(0x1E4D4));
    EXPECT_EQ(h_.read_word(0x80004BA0), 0u);
    EXPECT_EQ(h_.call(0xBFC05B24).stop, Stop::Returned);
    EXPECT_EQ(h_.cpu().gpr[V0], 16u);
    for (u32 v : {0xA0u, 0xB0u, 0xC0u})
        for (u32 i = 0; i < 16; i += 4) EXPECT_EQ(h_.read_word(0x80000000 + v + i), rom_word(0x6960 + (v - 0xA0) + i));
    EXPECT_EQ(h_.read_word(0x800000B0), 0x24082AA0u);
}

// A C start-up that returns: the run ends where the reset code would branch
// to itself.
TEST_F(BootRoutines, ACStartUpThatReturnsEndsTheRun) {
    h_.stub(0xBFC0912C);
    const RunReport r = h_.run(0xBFC00000);
    EXPECT_EQ(r.stop, Stop::Fatal);
    EXPECT_EQ(r.fatal_reason, "BIOS: the C start-up returned to the reset code; halted");
}

// --- Unhandled-exception report and load-and-run ------------------------------

TEST_F(BootRoutines, UnhandledExceptionReportPrintsTheFirstThreadBlockAndStopsTheRun) {
    const u32 tcb = 0x80100000;
    h_.write_word(0x80000110, tcb);
    for (u32 n = 0; n < 32; ++n) h_.write_word(tcb + 8 + 4 * n, 0x1000 + n);
    h_.write_word(tcb + 0x88, 0x80012345);
    h_.write_word(tcb + 0x8C, 0xAAAA);
    h_.write_word(tcb + 0x94, 0x401);
    h_.write_word(tcb + 0x98, 0x24);
    h_.cpu().cop0[8] = 0xDEAD0000;
    h_.stub(0xBFC091EC);
    h_.set_cycle_budget(200000);
    const RunReport r = h_.call(0xBFC05C8C, {1, 2, 3});
    // Where the guest spins for ever the run ends, with the caller's words.
    EXPECT_EQ(r.stop, Stop::Fatal);
    EXPECT_EQ(r.fatal_reason, "BIOS: unhandled exception 00000001 00000002 00000003; System halted");
    ASSERT_EQ(r.calls.size(), 12u);
    EXPECT_EQ(r.calls[0].args[0], 0xBFC09830u);
    EXPECT_EQ((std::vector<u32>{r.calls[0].args[1], r.calls[0].args[2], r.calls[0].args[3]}),
              (std::vector<u32>{1, 2, 3}));
    EXPECT_EQ(r.calls[1].args[1], 0x80012345u);
    EXPECT_EQ(r.calls[1].args[2], 0x401u);
    EXPECT_EQ(r.calls[1].args[3], 0x24u);
    EXPECT_EQ(r.calls[1].stack_args[0], 0xDEAD0000u);
    for (u32 line = 0; line < 8; ++line) {
        EXPECT_EQ(r.calls[2 + line].args[1], 0x1000u + 4 * line);
        EXPECT_EQ(r.calls[2 + line].stack_args[0], 0x1003u + 4 * line);
    }
    EXPECT_EQ(r.calls[10].args[2], 0xAAAAu);
    EXPECT_EQ(r.calls[11].args[0], 0xBFC09670u);
}

// The halt's reason names what the report's first words say: a boot
// failure's stage (and the executable it could not load), or a kernel call
// with no routine.
TEST_F(BootRoutines, TheReportsReasonNamesTheBootStageOrTheKernelCall) {
    const struct {
        u32 category, code;
        const char* path;
        const char* reason;
    } cases[] = {
        {0x42, 0x385, "", "BIOS: boot failed with code 0x385 (kernel set-up); System halted"},
        {0x42, 0x38C, "", "BIOS: boot failed with code 0x38C (the executable returned); System halted"},
        {0x42, 0x38A, "cdrom:\\GONE.EXE;1\x01",
         "BIOS: boot failed with code 0x38A (the executable could not be loaded: \"cdrom:\\GONE.EXE;1?\"); "
         "System halted"},
        {0x42, 0x123, "", "BIOS: boot failed with code 0x123 (unknown checkpoint); System halted"},
        {0xB0, 0x5B, "", "BIOS: kernel call B0:5Bh has no routine (called from 0x801FFD00); System halted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        h_.write_word(0x80000110, 0x80100000);
        put_string(h_, 0x8000ADD8, c.path);
        h_.stub(0xBFC091EC);
        const RunReport r = h_.call(0xBFC05C8C, {c.category, c.code, 0x801FFD00});
        EXPECT_EQ(r.stop, Stop::Fatal);
        EXPECT_EQ(r.fatal_reason, c.reason);
    }
}

TEST_F(BootRoutines, LoadAndRunNamesAndFallback) {
    const struct {
        std::string path, name;
    } cases[] = {
        {"cdrom:game.exe", "cdrom:GAME.EXE;1"},
        {"cdrom:GAME.EXE;1", "cdrom:GAME.EXE;1"},
        {"boot.exe", "boot.exe;1"},
        {"a;b:c", "a;b:C"},
        {"cdrom:" + std::string(60, 'x'), "cdrom:" + std::string(29, 'X')},  // cut to the buffer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<std::string> names;
        std::vector<u32> name_ptrs;
        h_.stub(0xBFC063E4, [&](CPUState& cpu) {
            name_ptrs.push_back(cpu.gpr[A0]);
            names.push_back(cpu.gpr[A0] ? get_string(h_, cpu.gpr[A0]) : std::string());
            cpu.gpr[V0] = 0;
        });
        h_.stub(0xBFC04F64);
        put_string(h_, 0x80001000, c.path);
        h_.set_cycle_budget(300000);
        const RunReport r = h_.call(0xBFC0648C, {0x80001000, 0x801F0000, 0x100});
        EXPECT_EQ(r.stop, Stop::Fatal);  // the halt at the end stops the run
        EXPECT_NE(r.fatal_reason.find("load-and-run halted"), std::string::npos) << r.fatal_reason;
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[0], c.name);
        EXPECT_EQ(name_ptrs[1], 0u);  // the fallback load names nothing
        // The frame's saved ra is intact.
        EXPECT_EQ(h_.read_word(GuestHarness::kStackTop - 80 + 76), GuestHarness::kSentinel);
    }
}

TEST_F(BootRoutines, ShellStartCopiesTheShellAndJumpsWithTheCallersReturn) {
    u32 a0 = 0, ra = 0;
    h_.stub(0x80030000, [&](CPUState& cpu) {
        a0 = cpu.gpr[A0];
        ra = cpu.gpr[RA];
        cpu.gpr[V0] = 0;
    });
    const RunReport r = h_.call(0xBFC074DC, {7});
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(a0, 7u);
    EXPECT_EQ(ra, GuestHarness::kSentinel);
    EXPECT_EQ(h_.cpu().gpr[SP], GuestHarness::kStackTop);
    std::vector<u8> shell(0x13D44);
    h_.read_ram(0x80030000, shell.data(), static_cast<u32>(shell.size()));
    EXPECT_EQ(0, std::memcmp(shell.data(), rom_.data() + 0xA500, shell.size()));
    // The expansion hooks return at once with this image.
    EXPECT_EQ(h_.call(0xBFC0742C).stop, Stop::Returned);
    EXPECT_EQ(h_.call(0xBFC07484).stop, Stop::Returned);
}

TEST_F(BootRoutines, CacheFlushKeepsLowRamAndRestoresTheStatus) {
    for (u32 a = 0; a < 0x1000; a += 4) h_.write_word(0x80000000 + a, 0xC0DE0000 + a);
    for (const u32 sr : {0x40000401u, 0x40000000u}) {
        h_.cpu().cop0[12] = sr;
        psx_write_word(0xFFFE0130, 0x12345678);
        const RunReport r = h_.call(0xBFC057F0);
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_EQ(h_.cpu().cop0[12], sr);
        EXPECT_EQ(psx_read_word(0xFFFE0130), 0x0001E988u);
        for (u32 a = 0; a < 0x1000; a += 4) ASSERT_EQ(h_.read_word(0x80000000 + a), 0xC0DE0000 + a) << a;
    }
}

TEST_F(BootRoutines, ExecInformationLoadReadsTheHeaderOnly) {
    const std::vector<u8> hdr = exe_header(0x80010000, 0x80010000, 0x800, 0x80020000, 0x40);
    for (const u32 size : {2048u, 2047u}) {
        SCOPED_TRACE(size);
        h_.kernel_stub(0xB0, 0x32, [](CPUState& cpu) { cpu.gpr[V0] = 4; });
        h_.kernel_stub(0xB0, 0x34, [&](CPUState& cpu) {
            h_.write_ram(cpu.gpr[A1], hdr.data(), size);
            cpu.gpr[V0] = size;
        });
        h_.kernel_stub(0xB0, 0x36);
        h_.write_word(0x80001800, 0xFFFFFFFF);
        put_string(h_, 0x80001000, "cdrom:A.EXE;1");
        const RunReport r = h_.call(0xBFC0637C, {0x80001000, 0x80001800});
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_EQ(h_.cpu().gpr[V0], size == 2048u ? 1u : 0u);
        EXPECT_EQ(h_.read_word(0x80001800), size == 2048u ? 0x80010000u : 0xFFFFFFFFu);
        ASSERT_EQ(r.calls.size(), 3u);  // open, one read, close
        EXPECT_EQ(r.calls[2].function, 0x36u);
    }
    h_.kernel_stub(0xB0, 0x32, [](CPUState& cpu) { cpu.gpr[V0] = 0xFFFFFFFF; });
    const RunReport r = h_.call(0xBFC0637C, {0x80001000, 0x80001800});
    EXPECT_EQ(h_.cpu().gpr[V0], 0u);
    EXPECT_EQ(r.calls.size(), 1u);  // nothing to close
}

}  // namespace
