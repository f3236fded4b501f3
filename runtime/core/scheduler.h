// The scheduler run loop and its long-jump escape point.
#pragma once
#include <csetjmp>
#include "runtime/core/cpu_state.h"

enum : u32 {
    PSX_ESC_NONE = 0, PSX_ESC_THREAD_SWITCH = 1, PSX_ESC_RESUME_AT = 2,
    PSX_ESC_RUN_ENDED = 3, PSX_ESC_RETURN_TO_LOBBY = 4,
};
struct PsxSchedEscape { u32 reason, target_tcb, resume_pc; };
struct PsxSchedEscapeRingEntry { u32 seq, frame, kind, from_tcb, to_tcb, zero, pc, ra, sp; };

constexpr u32 PSX_EXCEPTION_RETURN_SENTINEL = 0x80000048u;
constexpr u32 PSX_RESET_VECTOR = 0xBFC00000u;
// Kernel table-of-tables entries read by the scheduler.
constexpr u32 PSX_KT_PROCESS_BLOCK = 0x108;
constexpr u32 PSX_KT_TCB_ARRAY = 0x110;
constexpr u32 PSX_KT_TCB_ARRAY_SIZE = 0x114;
constexpr u32 PSX_TCB_SIZE = 192;

extern PsxSchedEscape g_sched_escape;
extern std::jmp_buf g_scheduler_jmpbuf;
extern u8 g_in_scheduler_run;
extern u32 g_sched_return_tcb;
extern int g_sched_top_level_resume;
extern int g_return_to_lobby_req;
extern PsxSchedEscapeRingEntry g_sched_escape_ring[256];
extern u64 g_sched_escape_seq;
extern int g_psx_call_bail;

void psx_scheduler_run(CPUState* cpu);
[[noreturn]] void psx_scheduler_resume_at(u32 pc);
void psx_request_return_to_lobby();
int psx_return_to_lobby_requested();
void psx_clear_return_to_lobby();
int psx_scheduler_top_level_resume_active();
void psx_scheduler_top_level_resume_clear();
int psx_is_dispatchable(u32 pc);
// 1 when tcb is a valid entry of the kernel's thread table.
int psx_sched_tcb_valid(CPUState* cpu, u32 tcb);
// Writes the one-line reason to the crash report file, then the fatal halt.
[[noreturn]] void trap_crash(const char* text);
// Path of the crash report file ("psx_crash.txt" in the working folder by
// default; null or empty restores it). 0 when the path is too long (kept).
int psx_crash_report_set_path(const char* path);
const char* psx_crash_report_path();
void psx_hle_scheduler_set_default(int on);
int psx_hle_scheduler_enabled();
// Restores a thread context from its TCB and returns its resume pc.
u32 psx_restore_context_from_tcb(CPUState* cpu, u32 tcb);
