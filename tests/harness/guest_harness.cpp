#include "tests/harness/guest_harness.h"

#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "runtime/bios/bios_dispatch.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/cycles.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/exec_core.h"
#include "runtime/core/icache.h"
#include "runtime/core/interpreter.h"
#include "runtime/devices/dma.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/timers.h"
#include "runtime/core/interp_calls.h"
#include "runtime/core/traps.h"
#include "runtime/core/memory.h"
#include "runtime/core/mmio.h"
#include "runtime/core/scheduler.h"
#include "runtime/core/fntrace.h"
#include "runtime/fakes/core_fake.h"
#include "runtime/fakes/fake_log.h"

#ifndef CORVANE_FIXTURE_DIR
#define CORVANE_FIXTURE_DIR "."
#endif

namespace harness {

namespace {
GuestHarness* s_active = nullptr;
// The one harness alive (its constructor checks).
GuestHarness* s_alive = nullptr;
std::jmp_buf s_run_jmp;
std::vector<u8> s_ram_before;
u8 s_scratch_before[PSX_SCRATCH_SIZE];
// The reference text stays alive for the whole process: the integrity
// tracking keeps a pointer to it.
std::vector<u8> s_text_ref;

// Guest code is entered through the active BIOS backend: every test program
// that links the harness runs with the built-in backend active, as the
// program does after start-up.
struct ActivateBuiltinBios {
    ActivateBuiltinBios() { psx_bios_activate(psx_bios_bundled()); }
} s_activate_builtin_bios;
}  // namespace

// The host byte behind a guest address, routed as the memory map routes
// it: RAM (with its mirrors) and the scratchpad (KUSEG and KSEG0 only).
// Null for every other address.
static u8* guest_byte(u32 addr) {
    if (addr >= 0xC0000000u) return nullptr;
    const u32 phys = addr & 0x1FFFFFFFu;
    if (phys < PSX_RAM_ALLOC) return g_psx_ram + (phys & g_psx_ram_mask);
    if (phys - PSX_SCRATCH_PHYS < PSX_SCRATCH_SIZE && addr < 0xA0000000u) return scratchpad + (phys - PSX_SCRATCH_PHYS);
    return nullptr;
}

static u8* routed_byte(u32 addr) {
    u8* p = guest_byte(addr);
    if (!p) {
        char text[96];
        std::snprintf(text, sizeof text, "harness: 0x%08X is neither RAM nor scratchpad", addr);
        throw std::out_of_range(text);
    }
    return p;
}

static u32 peek_word(u32 addr) {
    u32 v = 0;
    for (u32 i = 0; i < 4; ++i)
        if (const u8* p = guest_byte(addr + i)) v |= u32(*p) << (8 * i);
    return v;
}

// A log that keeps its count and the last kTail entries: it trims itself
// in amortised constant time and is cut to the tail at the end of a run.
template <typename T>
static void tail_push(std::vector<T>& v, u64& count, const T& item) {
    if (v.size() >= 2 * kTail) v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() - kTail));
    v.push_back(item);
    ++count;
}
template <typename T>
static void tail_trim(std::vector<T>& v) {
    if (v.size() > kTail) v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() - kTail));
}

// Hooks installed into the dispatcher, the interrupt check, the fatal halt
// and the MMIO trace. They are plain functions: a budget stop long-jumps
// from here across dispatcher and compiled frames back into run().
struct HarnessHooks {
    static void stop(Stop why) { std::longjmp(s_run_jmp, 1 + static_cast<int>(why)); }

    static void check_budget(GuestHarness& h) {
        if (psx_get_cycle_count() - h.start_cycles_ > h.cycle_budget_) stop(Stop::CycleBudget);
    }

    static int dispatch(CPUState* cpu, u32 phys) {
        GuestHarness& h = *s_active;
        RunReport& r = *h.report_;
        const u32 pc = g_disp_tail[(g_disp_tail_seq - 1) & (PSX_DISP_TAIL - 1)].target;
        // The outermost call finishes at the sentinel only at its own stack
        // depth; guest code that came back with another stack pointer reaches
        // the sentinel as a dispatch, which ends the run the same way.
        if (pc == GuestHarness::kSentinel) stop(Stop::Returned);
        tail_push(r.dispatches, r.dispatch_count, pc);
        if (r.dispatch_count > h.dispatch_budget_) stop(Stop::DispatchBudget);
        check_budget(h);
        const Stub* fn = nullptr;
        u32 function = 0;
        if (phys == 0xA0 || phys == 0xB0 || phys == 0xC0) {
            function = cpu->gpr[PSX_REG_T1];
            auto it = h.kernel_stubs_.find({phys, function});
            if (it == h.kernel_stubs_.end()) return 0;
            fn = &it->second;
        } else {
            auto it = h.stubs_.find(phys);
            if (it == h.stubs_.end()) return 0;
            fn = &it->second;
        }
        const u32 sp = cpu->gpr[PSX_REG_SP];
        GuestCall call{pc, function,
                       {cpu->gpr[PSX_REG_A0], cpu->gpr[PSX_REG_A1], cpu->gpr[PSX_REG_A2], cpu->gpr[PSX_REG_A3]},
                       cpu->gpr[PSX_REG_RA], sp,
                       {peek_word(sp + 16), peek_word(sp + 20), peek_word(sp + 24), peek_word(sp + 28)}};
        tail_push(r.calls, r.call_count, call);
        if (*fn) (*fn)(*cpu);
        cpu->gpr[0] = 0;
        return 1;
    }

    static void irq_check(CPUState* cpu, u32 pc, void*) {
        GuestHarness& h = *s_active;
        tail_push(h.report_->irq_check_pcs, h.report_->irq_check_count, pc);
        u32 index = h.irq_index_++;
        if (h.irq_script_) h.irq_script_(*cpu, pc, index);
        check_budget(h);
    }

    static void fatal(const char* reason, void*) {
        s_active->report_->fatal_reason = reason;
        stop(Stop::Fatal);
    }

    static void mmio(u32 phys, u32 value, u32 width, bool write, void*) {
        RunReport& r = *s_active->report_;
        tail_push(r.mmio, r.mmio_count, MmioAccess{phys, value, width, write});
    }
};

GuestHarness::GuestHarness() {
    if (s_alive) throw std::logic_error("harness: only one GuestHarness may be alive at a time");
    s_alive = this;
    static std::vector<u8> zero_rom(PSX_ROM_SIZE, 0);
    psx_ram_reset_size_request();
    memory_init_with_rom(zero_rom.data(), PSX_ROM_SIZE);
    psx_exec_core_reset(&cpu_);
    fake_devices_reset();
    fake_registers_reset();
    fake_log_clear();
    // Runs are deterministic whatever the environment says.
    g_psx_precise_slice = 0;
    // No guest exception is in progress.
    in_exception = 0;
    g_rfe_escape_pending = 0;
    g_exc_escape_reason = 0;
    g_async_rfe_resume_pc = 0;
    g_exception_jmpbuf_armed = 0;
    cpu_.gpr[PSX_REG_SP] = kStackTop;
    cpu_.pc = 0;
    // Each harness writes fatal reports to a file of its own, so tests run
    // in parallel never read each other's.
    static unsigned s_serial = 0;
    const char* tmp = std::getenv("TMPDIR");
    crash_path_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/corvane_crash_" + std::to_string(::getpid()) + "_" +
                  std::to_string(++s_serial) + ".txt";
    std::remove(crash_path_.c_str());
    psx_crash_report_set_path(crash_path_.c_str());
}

GuestHarness::~GuestHarness() {
    // The memory map and the interrupt stand-in point into this context.
    memory_set_sr_ptr(nullptr);
    psx_irq_set_cause_ptr(nullptr);
    g_psx_bios_hle_hook = nullptr;
    psx_irq_set_check_observer(nullptr, nullptr);
    fake_fatal_set_handler(nullptr, nullptr);
    fake_mmio_set_trace_hook(nullptr, nullptr);
    psx_dispatch_tables_install(nullptr);
    psx_crash_report_set_path(nullptr);
    std::remove(crash_path_.c_str());
    if (s_active == this) s_active = nullptr;
    if (s_alive == this) s_alive = nullptr;
}

void GuestHarness::write_ram(u32 addr, const void* bytes, u32 size) {
    const u8* src = static_cast<const u8*>(bytes);
    for (u32 i = 0; i < size; ++i) routed_byte(addr + i);  // refuse before writing anything
    for (u32 i = 0; i < size; ++i) *routed_byte(addr + i) = src[i];
}

void GuestHarness::write_word(u32 addr, u32 value) {
    u8 b[4];
    std::memcpy(b, &value, 4);
    write_ram(addr, b, 4);
}

void GuestHarness::read_ram(u32 addr, void* bytes, u32 size) const {
    u8* dst = static_cast<u8*>(bytes);
    for (u32 i = 0; i < size; ++i) dst[i] = *routed_byte(addr + i);
}

u32 GuestHarness::read_word(u32 addr) const {
    u8 b[4];
    read_ram(addr, b, 4);
    u32 v;
    std::memcpy(&v, b, 4);
    return v;
}

void GuestHarness::write_scratchpad(u32 offset, const void* bytes, u32 size) {
    if (offset > PSX_SCRATCH_SIZE || size > PSX_SCRATCH_SIZE - offset)
        throw std::out_of_range("harness: write past the end of the scratchpad");
    std::memcpy(scratchpad + offset, bytes, size);
}

void GuestHarness::set_rom(const std::vector<u8>& rom) {
    if (rom.size() != PSX_ROM_SIZE) throw std::invalid_argument("ROM image must be 512 KiB");
    std::memcpy(bios_rom, rom.data(), PSX_ROM_SIZE);
}

void GuestHarness::load_text(u32 addr, const std::vector<u8>& bytes) {
    write_ram(addr, bytes.data(), static_cast<u32>(bytes.size()));
    s_text_ref = bytes;
    dirty_ram_register_text_image(addr & 0x1FFFFFFFu, s_text_ref.data(), static_cast<u32>(s_text_ref.size()));
}

void GuestHarness::use_tables(const PsxDispatchTables* tables) { psx_dispatch_tables_install(tables); }

void GuestHarness::stub(u32 addr, Stub fn) { stubs_[addr & 0x1FFFFFFFu] = std::move(fn); }

void GuestHarness::kernel_stub(u32 vector, u32 function, Stub fn) {
    kernel_stubs_[{vector & 0x1FFFFFFFu, function}] = std::move(fn);
}

RunReport GuestHarness::call(u32 entry, std::vector<u32> args) {
    for (size_t i = 0; i < args.size() && i < 4; ++i) cpu_.gpr[PSX_REG_A0 + i] = args[i];
    cpu_.gpr[PSX_REG_RA] = kSentinel;
    return run(entry);
}

RunReport GuestHarness::run(u32 pc) {
    RunReport report;
    report_ = &report;
    s_active = this;
    irq_index_ = 0;
    s_ram_before.assign(g_psx_ram, g_psx_ram + g_psx_ram_size);
    std::memcpy(s_scratch_before, scratchpad, PSX_SCRATCH_SIZE);
    g_psx_bios_hle_hook = &HarnessHooks::dispatch;
    psx_irq_set_check_observer(&HarnessHooks::irq_check, nullptr);
    fake_fatal_set_handler(&HarnessHooks::fatal, nullptr);
    fake_mmio_set_trace_hook(&HarnessHooks::mmio, nullptr);
    start_cycles_ = psx_get_cycle_count();
    const u64 start_insns = g_dirty_ram_insns_run;

    int jumped = setjmp(s_run_jmp);
    if (jumped == 0) {
        psx_dispatch_call(&cpu_, pc, kSentinel);
        report_->stop = (cpu_.pc == 0 && !g_psx_call_bail) ? Stop::Returned : Stop::Ended;
    } else {
        report_->stop = static_cast<Stop>(jumped - 1);
        // Frames abandoned by the long jump leave the dispatcher's nesting
        // state behind, as an escape to the scheduler would.
        g_psx_dispatch_depth = 0;
        g_psx_call_bail = 0;
        dirty_ram_reset_after_escape();
        g_psx_cyc_bb_defer = 0;
        psx_cyc_batch_flush_g();
    }

    g_psx_bios_hle_hook = nullptr;
    psx_irq_set_check_observer(nullptr, nullptr);
    fake_fatal_set_handler(nullptr, nullptr);
    fake_mmio_set_trace_hook(nullptr, nullptr);
    tail_trim(report_->calls);
    tail_trim(report_->dispatches);
    tail_trim(report_->irq_check_pcs);
    tail_trim(report_->mmio);
    report_->cycles = psx_get_cycle_count() - start_cycles_;
    report_->interpreted = g_dirty_ram_insns_run - start_insns;
    for (u32 i = 0; i < g_psx_ram_size; ++i)
        if (g_psx_ram[i] != s_ram_before[i]) report_->ram_diff.push_back({0x80000000u | i, s_ram_before[i], g_psx_ram[i]});
    for (u32 i = 0; i < PSX_SCRATCH_SIZE; ++i)
        if (scratchpad[i] != s_scratch_before[i])
            report_->ram_diff.push_back({0x1F800000u + i, s_scratch_before[i], scratchpad[i]});
    report_ = nullptr;
    return report;
}

std::vector<u8> GuestHarness::read_fixture(const std::string& name) {
    std::string path = std::string(CORVANE_FIXTURE_DIR) + "/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open fixture " + path);
    return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

u32 GuestHarness::fixture_symbol(const std::string& sym_file, const std::string& symbol) {
    std::string path = std::string(CORVANE_FIXTURE_DIR) + "/" + sym_file;
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open symbol file " + path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string addr, type, name;
        if (fields >> addr >> type >> name && name == symbol) return static_cast<u32>(std::stoul(addr, nullptr, 16));
    }
    throw std::runtime_error("symbol " + symbol + " not in " + path);
}

static const PsxDispatchRow k_no_rows[1] = {};
static const u16 k_no_index[1] = {};
static const u32 k_no_ranges[2] = {};
const PsxDispatchTables k_no_compiled_code = {k_no_rows, 0, k_no_index, 0, 0, k_no_ranges, 0};

static ProgramEnd run_program(u32 load_addr, const std::vector<u8>& image, u32 entry,
                              const PsxDispatchTables& tables, const std::vector<u32>& args, const Setup& setup) {
    GuestHarness h;
    h.load_text(load_addr, image);
    h.use_tables(&tables);
    if (setup) setup(h);
    ProgramEnd end;
    end.report = h.call(entry, args);
    end.ram.assign(g_psx_ram, g_psx_ram + g_psx_ram_size);
    end.scratchpad.assign(scratchpad, scratchpad + PSX_SCRATCH_SIZE);
    std::memcpy(end.gpr, h.cpu().gpr, sizeof end.gpr);
    end.hi = h.cpu().hi;
    end.lo = h.cpu().lo;
    return end;
}

ComparedRuns run_interpreted_and_compiled(u32 load_addr, const std::vector<u8>& image, u32 entry,
                                          const PsxDispatchTables& tables, std::vector<u32> args,
                                          const Setup& setup) {
    ComparedRuns runs;
    runs.interpreted = run_program(load_addr, image, entry, k_no_compiled_code, args, setup);
    runs.compiled = run_program(load_addr, image, entry, tables, args, setup);
    return runs;
}

static std::string hex(u32 v) {
    char t[16];
    std::snprintf(t, sizeof t, "0x%08X", v);
    return t;
}

static std::string call_text(const GuestCall& c) {
    std::string t = hex(c.target) + "(" + hex(c.args[0]) + ", " + hex(c.args[1]) + ", " + hex(c.args[2]) + ", " +
                    hex(c.args[3]) + " | " + hex(c.stack_args[0]) + ", " + hex(c.stack_args[1]) + ") ra " +
                    hex(c.ra) + " sp " + hex(c.sp);
    if (c.function) t += " fn " + hex(c.function);
    return t;
}

// The first difference of two memory images, and how many bytes differ.
static void memory_difference(std::vector<std::string>& out, const char* what, u32 base,
                              const std::vector<u8>& a, const std::vector<u8>& b) {
    if (a == b) return;
    if (a.size() != b.size()) {
        out.push_back(std::string(what) + ": sizes differ");
        return;
    }
    size_t first = a.size(), n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            if (first == a.size()) first = i;
            ++n;
        }
    char t[160];
    std::snprintf(t, sizeof t, "%s: %zu bytes differ, first at 0x%08X (interpreted 0x%02X, compiled 0x%02X)", what, n,
                  static_cast<u32>(base + first), a[first], b[first]);
    out.push_back(t);
}

std::vector<std::string> run_differences(const ComparedRuns& runs, CompareWhat what) {
    const ProgramEnd& in = runs.interpreted;
    const ProgramEnd& co = runs.compiled;
    std::vector<std::string> out;
    if (in.report.stop != co.report.stop)
        out.push_back("stop: interpreted " + std::to_string(static_cast<int>(in.report.stop)) + ", compiled " +
                      std::to_string(static_cast<int>(co.report.stop)) + " " + co.report.fatal_reason);
    for (int r = 0; r < 32; ++r)
        if (in.gpr[r] != co.gpr[r])
            out.push_back("r" + std::to_string(r) + ": interpreted " + hex(in.gpr[r]) + ", compiled " + hex(co.gpr[r]));
    if (in.hi != co.hi) out.push_back("hi: interpreted " + hex(in.hi) + ", compiled " + hex(co.hi));
    if (in.lo != co.lo) out.push_back("lo: interpreted " + hex(in.lo) + ", compiled " + hex(co.lo));
    memory_difference(out, "RAM", 0x80000000u, in.ram, co.ram);
    memory_difference(out, "scratchpad", PSX_SCRATCH_PHYS, in.scratchpad, co.scratchpad);
    if (in.report.call_count != co.report.call_count || in.report.calls != co.report.calls) {
        out.push_back("calls: interpreted " + std::to_string(in.report.call_count) + ", compiled " +
                      std::to_string(co.report.call_count));
        const size_t n = std::min(in.report.calls.size(), co.report.calls.size());
        for (size_t i = 0; i < n; ++i)
            if (!(in.report.calls[i] == co.report.calls[i])) {
                out.push_back("  call " + std::to_string(i) + ": interpreted " + call_text(in.report.calls[i]) +
                              ", compiled " + call_text(co.report.calls[i]));
                break;
            }
    }
    if (what.irq_checks && (in.report.irq_check_count != co.report.irq_check_count ||
                            in.report.irq_check_pcs != co.report.irq_check_pcs)) {
        std::string t = "interrupt checks: interpreted " + std::to_string(in.report.irq_check_count) + ", compiled " +
                        std::to_string(co.report.irq_check_count);
        const size_t n = std::min(in.report.irq_check_pcs.size(), co.report.irq_check_pcs.size());
        for (size_t i = 0; i < n; ++i)
            if (in.report.irq_check_pcs[i] != co.report.irq_check_pcs[i]) {
                t += "; first difference at check " + std::to_string(i) + ": interpreted " +
                     hex(in.report.irq_check_pcs[i]) + ", compiled " + hex(co.report.irq_check_pcs[i]);
                break;
            }
        out.push_back(t);
    }
    if (what.cycles && in.report.cycles != co.report.cycles)
        out.push_back("cycles: interpreted " + std::to_string(in.report.cycles) + ", compiled " +
                      std::to_string(co.report.cycles) + " (difference " +
                      std::to_string(static_cast<long long>(co.report.cycles) -
                                     static_cast<long long>(in.report.cycles)) +
                      ")");
    return out;
}

::testing::AssertionResult expect_fully_compiled(const RunReport& r) {
    if (r.interpreted == 0) return ::testing::AssertionSuccess();
    ::testing::AssertionResult fail = ::testing::AssertionFailure();
    fail << r.interpreted << " guest instructions were interpreted; last dispatches:";
    const size_t n = r.dispatches.size() < 8 ? r.dispatches.size() : 8;
    for (size_t i = r.dispatches.size() - n; i < r.dispatches.size(); ++i) fail << " " << hex(r.dispatches[i]);
    return fail;
}

namespace {
// A function's first exit: where its first block exit went (0 for none),
// and the next address and every register when it returned.
struct FirstExit {
    u32 last_entry;
    u32 first_check;
    u32 pc;
    u32 gpr[32];
    bool operator==(const FirstExit& o) const {
        return first_check == o.first_check && pc == o.pc && std::memcmp(gpr, o.gpr, sizeof gpr) == 0;
    }
};

// Runs the function of one dispatch from addr up to its first exit, from
// the given context and RAM.
FirstExit run_to_first_exit(GuestHarness& h, u32 addr, const CPUState& start, const std::vector<u8>& ram) {
    static constexpr u32 kMarker = 0xFFFFFFFCu;
    h.cpu() = start;
    std::memcpy(g_psx_ram, ram.data(), ram.size());
    g_psx_last_fn_entry = kMarker;
    h.cpu().gpr[PSX_REG_RA] = GuestHarness::kSentinel;
    h.set_dispatch_budget(1);  // only the function dispatched, up to its first exit
    h.set_cycle_budget(1000000);
    const RunReport r = h.run(addr);
    FirstExit e{g_psx_last_fn_entry == kMarker ? 0u : g_psx_last_fn_entry,
                r.irq_check_pcs.empty() ? 0u : r.irq_check_pcs.front(), h.cpu().pc, {}};
    std::memcpy(e.gpr, h.cpu().gpr, sizeof e.gpr);
    return e;
}
}  // namespace

std::vector<std::string> rows_not_resumed(GuestHarness& h, const PsxDispatchTables& tables) {
    return rows_not_resumed(h, tables, [](u32) { return true; });
}

std::vector<std::string> rows_not_resumed(GuestHarness& h, const PsxDispatchTables& tables,
                                          const std::function<bool(u32)>& in_scope) {
    std::vector<std::string> missed;
    h.use_tables(&tables);
    std::map<PsxNativeFn, u32> entry_of;  // each native function's entry row
    for (u32 i = 0; i < tables.row_count; ++i)
        if (tables.rows[i].resume_pc == 0) entry_of.emplace(tables.rows[i].fn, tables.rows[i].addr);
    const CPUState start = h.cpu();
    const std::vector<u8> ram(g_psx_ram, g_psx_ram + g_psx_ram_size);
    for (u32 i = 0; i < tables.row_count; ++i) {
        const PsxDispatchRow& row = tables.rows[i];
        if (row.resume_pc == 0 || !in_scope(row.addr)) continue;
        const FirstExit resumed = run_to_first_exit(h, row.addr, start, ram);
        if (resumed.last_entry == 0) continue;  // the entry record untouched: resumed
        // The entry record was written: by the entry path, or by code that
        // writes it on every pass (an entry stub, a function it falls
        // through into). Resumed when its first exit differs from the
        // entry path's.
        const auto entry = entry_of.find(row.fn);
        if (entry != entry_of.end() && !(run_to_first_exit(h, entry->second, start, ram) == resumed)) continue;
        char text[16];
        std::snprintf(text, sizeof text, "0x%08X", row.addr);
        missed.push_back(text);
    }
    h.cpu() = start;
    std::memcpy(g_psx_ram, ram.data(), ram.size());
    return missed;
}

}  // namespace harness
