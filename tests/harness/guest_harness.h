// Test harness for compiled guest functions: prepares a CPU context, RAM,
// scratchpad and ROM, registers reference text, stubs callees (by guest
// address, and kernel calls through 0xA0/0xB0/0xC0 keyed by t1), runs one
// function through the dispatcher until it returns to a sentinel address
// under a dispatch and cycle budget, and reports what happened.
//
// Start state of a new harness (only one may be alive at a time: a second
// one throws std::logic_error):
// - the execution core reset through psx_exec_core_reset: the context
//   zeroed, SR = 0x00400000 (BEV set, so an exception would go to the ROM
//   vector 0xBFC00180; interrupts disabled, IEc clear), no compiled code
//   but the game's tables, clock at 0, every cache tag invalid;
// - RAM (2 MiB), scratchpad and the 512 KiB ROM zero-filled: the RAM
//   exception vector at 0x80000080 and the ROM vectors hold zeros (set_rom
//   and write_word put code there when a test needs a handler);
// - the devices that exist (DMA, root counters, the interrupt controller)
//   initialised and the stand-ins of the others reset; with interrupts
//   disabled in SR no interrupt is delivered unless a test's script enables
//   one: every interrupt check is recorded and calls the script
//   (script_irq_checks);
// - sp = kStackTop, pc = 0; the precise slice off;
// - fatal halts write their report to a file of this harness's own
//   (crash_report_path), removed when the harness ends.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/core/cpu_state.h"
#include "runtime/core/dispatch_table.h"

namespace harness {

// A call that reached a stub.
struct GuestCall {
    u32 target;         // guest address called (0xA0/0xB0/0xC0 for kernel calls)
    u32 function = 0;        // kernel call number (t1) for kernel calls, else 0
    u32 args[4] = {};        // a0-a3
    u32 ra = 0;              // return address
    u32 sp = 0;              // the caller's stack pointer
    u32 stack_args[4] = {};  // arguments 5-8: the words at sp+16, sp+20, sp+24, sp+28
    bool operator==(const GuestCall&) const = default;
};

// One byte of guest memory that differs from its value before the run.
struct ByteDiff {
    u32 addr;  // KSEG0 address (RAM) or 0x1F800000 + offset (scratchpad)
    u8 before, after;
};

struct MmioAccess {
    u32 phys, value, width;
    bool write;
};

enum class Stop {
    Returned,         // execution reached the sentinel return address
    DispatchBudget,   // more dispatches than allowed
    CycleBudget,      // more guest cycles than allowed
    Fatal,            // the run ended in a fatal halt
    Ended,            // the dispatch chain ended (pc 0) elsewhere
};

// The logs keep counts and the last kTail entries only, so that a run of
// millions of dispatches keeps memory flat.
constexpr size_t kTail = 4096;

struct RunReport {
    Stop stop = Stop::Ended;
    std::string fatal_reason;
    std::vector<GuestCall> calls;       // stubbed calls, in order (the last kTail)
    u64 call_count = 0;
    std::vector<u32> dispatches;        // addresses dispatched, in order (the last kTail)
    u64 dispatch_count = 0;
    std::vector<u32> irq_check_pcs;     // pcs of the interrupt checks (the last kTail)
    u64 irq_check_count = 0;
    std::vector<MmioAccess> mmio;       // MMIO accesses, in order (the last kTail)
    u64 mmio_count = 0;
    std::vector<ByteDiff> ram_diff;     // RAM and scratchpad bytes changed
    u64 cycles = 0;                     // guest cycles charged
    u64 interpreted = 0;                // guest instructions the interpreter ran
};

// Success when the run interpreted no guest instruction at all.
::testing::AssertionResult expect_fully_compiled(const RunReport& r);

using Stub = std::function<void(CPUState& cpu)>;
// Scripted interrupt check: called at every check with its pc and ordinal.
using IrqScript = std::function<void(CPUState& cpu, u32 pc, u32 index)>;

class GuestHarness {
public:
    static constexpr u32 kSentinel = 0x8F00DEA0u;  // return address of the call under test
    static constexpr u32 kStackTop = 0x801FFF00u;

    GuestHarness();   // resets memory, cycles, the execution core and the stand-ins
    ~GuestHarness();
    GuestHarness(const GuestHarness&) = delete;
    GuestHarness& operator=(const GuestHarness&) = delete;

    CPUState& cpu() { return cpu_; }
    // The crash report file of this harness (removed when it ends).
    const std::string& crash_report_path() const { return crash_path_; }

    // Guest memory set-up: direct writes that do not count as guest stores,
    // routed by the memory map (RAM with its mirrors, scratchpad in KUSEG
    // and KSEG0). Any other address throws std::out_of_range.
    void write_ram(u32 addr, const void* bytes, u32 size);
    void write_word(u32 addr, u32 value);
    u32 read_word(u32 addr) const;
    void read_ram(u32 addr, void* bytes, u32 size) const;
    // Scratchpad bytes by offset (0-0x3FF); past its end throws std::out_of_range.
    void write_scratchpad(u32 offset, const void* bytes, u32 size);
    void set_rom(const std::vector<u8>& rom);  // exactly 512 KiB

    // Places code in RAM and registers it as the reference text image.
    void load_text(u32 addr, const std::vector<u8>& bytes);

    // Dispatch tables used by the run (null = the game's).
    void use_tables(const PsxDispatchTables* tables);

    void stub(u32 addr, Stub fn = {});
    void kernel_stub(u32 vector, u32 function, Stub fn = {});
    void script_irq_checks(IrqScript script) { irq_script_ = std::move(script); }

    void set_dispatch_budget(u64 n) { dispatch_budget_ = n; }
    void set_cycle_budget(u64 n) { cycle_budget_ = n; }

    // Calls the guest function at entry with a0-a3 and returns the report.
    RunReport call(u32 entry, std::vector<u32> args = {});
    // Runs from an address with the context as it is (r31 must be set by
    // the caller if a return to the sentinel is expected).
    RunReport run(u32 pc);

    // Reads a fixture file built by the guest toolchain.
    static std::vector<u8> read_fixture(const std::string& name);
    // Symbol address from a fixture's .sym file (nm output).
    static u32 fixture_symbol(const std::string& sym_file, const std::string& symbol);

private:
    friend struct HarnessHooks;
    CPUState cpu_;
    std::string crash_path_;
    std::vector<u8> text_ref_;
    std::map<u32, Stub> stubs_;
    std::map<std::pair<u32, u32>, Stub> kernel_stubs_;
    IrqScript irq_script_;
    u64 dispatch_budget_ = 100000;
    u64 cycle_budget_ = 50000000;
    RunReport* report_ = nullptr;
    u64 start_cycles_ = 0;
    u32 irq_index_ = 0;
};

// The end state of one run of a guest program.
struct ProgramEnd {
    std::vector<u8> ram;
    std::vector<u8> scratchpad;
    u32 gpr[32];
    u32 hi, lo;
    RunReport report;
};

// The check every compiled piece follows: the guest program `image`
// (loaded at load_addr and registered as the reference text) runs from
// `entry` twice from identical start states, once with no compiled code at
// all (everything interpreted) and once with `tables`. The set-up step runs
// in both, after the image is loaded and before the call: stubs, registers,
// memory, an interrupt script.
using Setup = std::function<void(GuestHarness& h)>;
struct ComparedRuns {
    ProgramEnd interpreted, compiled;
};
ComparedRuns run_interpreted_and_compiled(u32 load_addr, const std::vector<u8>& image, u32 entry,
                                          const PsxDispatchTables& tables, std::vector<u32> args = {},
                                          const Setup& setup = {});
// Every way the two runs differ: how they stopped, registers, hi/lo, RAM,
// scratchpad, the stubbed calls (with sp and stack arguments), the
// interrupt-check pcs and the cycles (with their difference). Empty when
// they agree. The interpreter checks interrupts at control transfers (once
// per cycle) and compiled code at every block exit and dispatch entry, so
// runs that mix the two may leave the check pcs out.
struct CompareWhat {
    bool irq_checks = true;
    bool cycles = true;
};
std::vector<std::string> run_differences(const ComparedRuns& runs, CompareWhat what = {});

// Tables with no compiled function at all.
extern const PsxDispatchTables k_no_compiled_code;

// Enters every resume row of the given tables with pc = the row's resume
// address, runs the function up to its first exit, and reports the rows
// whose function took the entry path instead, as "0xADDRESS" texts. A
// resume leaves g_psx_last_fn_entry alone; where the row's code writes it
// on every pass (the entry stub of a shared body, a function it falls
// through into), the row counts as resumed when its first exit (next pc
// and registers) differs from that of the function's entry path. Every row
// starts from the context and RAM the harness had at the call, and both
// are restored afterwards.
std::vector<std::string> rows_not_resumed(GuestHarness& h, const PsxDispatchTables& tables);
// The same for the rows whose address in_scope accepts (each row runs from a
// fresh copy of RAM, so a unit's test checks only its own rows).
std::vector<std::string> rows_not_resumed(GuestHarness& h, const PsxDispatchTables& tables,
                                          const std::function<bool(u32)>& in_scope);

}  // namespace harness
