// Host fibers with a context switch of our own (x86-64 System V): the
// callee-saved registers, the SSE control word and the x87 control word
// are pushed on the old stack, the stack pointer is exchanged, and the
// same is popped from the new one. No signal-mask system call is made.
// Under AddressSanitizer every switch is announced with the fiber
// annotations so that its stack bookkeeping follows the switch.
#include "platform/fiber.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define CORVANE_FIBER_ASAN 1
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

#if !defined(__x86_64__)
#error "platform/fiber.cpp: the context switch is written for x86-64"
#endif

namespace {
struct Fiber {
    void* sp = nullptr;            // saved stack pointer while not running
    void* map = nullptr;           // mapping (guard page + stack), null for a thread's fiber
    std::size_t map_size = 0;
    const void* stack_bottom = nullptr;  // lowest usable stack byte (ASan)
    std::size_t stack_size = 0;
    PsxFiberEntry entry = nullptr;
    void* param = nullptr;
    void* asan_fake_stack = nullptr;
};

thread_local Fiber* t_thread_fiber = nullptr;
thread_local Fiber* t_current = nullptr;
thread_local Fiber* t_previous = nullptr;

constexpr std::size_t k_min_stack = 64 * 1024;
constexpr unsigned k_mxcsr_default = 0x1F80u;
constexpr unsigned k_fpcw_default = 0x037Fu;
}  // namespace

extern "C" void corvane_fiber_swap(void** save_sp, void* new_sp);
extern "C" void corvane_fiber_trampoline();

// corvane_fiber_swap(save_sp = rdi, new_sp = rsi).
asm(R"(
    .text
    .globl corvane_fiber_swap
    .type corvane_fiber_swap, @function
corvane_fiber_swap:
    .cfi_startproc
    pushq %rbp
    pushq %rbx
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    subq $8, %rsp
    stmxcsr (%rsp)
    fnstcw 4(%rsp)
    movq %rsp, (%rdi)
    movq %rsi, %rsp
    ldmxcsr (%rsp)
    fldcw 4(%rsp)
    addq $8, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rbx
    popq %rbp
    ret
    .cfi_endproc
    .size corvane_fiber_swap, . - corvane_fiber_swap
)");

static void switch_stacks(Fiber* from, Fiber* to) {
    t_previous = from;
    t_current = to;
#ifdef CORVANE_FIBER_ASAN
    __sanitizer_start_switch_fiber(&from->asan_fake_stack, to->stack_bottom, to->stack_size);
#endif
    corvane_fiber_swap(&from->sp, to->sp);
#ifdef CORVANE_FIBER_ASAN
    const void* old_bottom = nullptr;
    std::size_t old_size = 0;
    __sanitizer_finish_switch_fiber(from->asan_fake_stack, &old_bottom, &old_size);
    if (t_previous && !t_previous->stack_bottom) {
        t_previous->stack_bottom = old_bottom;
        t_previous->stack_size = old_size;
    }
#endif
}

// First code run on a new fiber's stack.
extern "C" void corvane_fiber_trampoline() {
#ifdef CORVANE_FIBER_ASAN
    const void* old_bottom = nullptr;
    std::size_t old_size = 0;
    __sanitizer_finish_switch_fiber(nullptr, &old_bottom, &old_size);
    if (t_previous && !t_previous->stack_bottom) {
        t_previous->stack_bottom = old_bottom;
        t_previous->stack_size = old_size;
    }
#endif
    Fiber* self = t_current;
    self->entry(self->param);
    std::fprintf(stderr, "corvane: a fiber's entry routine returned\n");
    std::abort();
}

void* psx_fiber_convert_thread() {
    if (!t_thread_fiber) {
        t_thread_fiber = new (std::nothrow) Fiber();
        if (!t_thread_fiber) return nullptr;
        t_current = t_thread_fiber;
    }
    return t_current ? t_current : t_thread_fiber;
}

void* psx_fiber_current() { return t_current; }

void* psx_fiber_create(std::uint64_t stack_size, PsxFiberEntry entry, void* param) {
    if (!entry) return nullptr;
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::size_t size = stack_size < k_min_stack ? k_min_stack : static_cast<std::size_t>(stack_size);
    size = (size + page - 1) / page * page;
    Fiber* f = new (std::nothrow) Fiber();
    if (!f) return nullptr;
    void* map = mmap(nullptr, size + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (map == MAP_FAILED) {
        delete f;
        return nullptr;
    }
    mprotect(map, page, PROT_NONE);  // guard page below the stack
#ifdef CORVANE_FIBER_ASAN
    // The mapping may reuse addresses of an earlier fiber's stack whose
    // frames were never unwound: start from clean shadow memory.
    __asan_unpoison_memory_region(static_cast<char*>(map) + page, size);
#endif
    f->map = map;
    f->map_size = size + page;
    f->stack_bottom = static_cast<char*>(map) + page;
    f->stack_size = size;
    f->entry = entry;
    f->param = param;
    // Initial frame: control words, six callee-saved registers, the
    // trampoline as return address, and a zero "return address" above it
    // so the trampoline starts with the stack aligned as after a call.
    auto* top = reinterpret_cast<std::uint64_t*>(static_cast<char*>(map) + page + size);
    std::uint64_t* sp = top - 9;
    sp[0] = k_mxcsr_default | (static_cast<std::uint64_t>(k_fpcw_default) << 32);
    for (int i = 1; i <= 6; ++i) sp[i] = 0;
    sp[7] = reinterpret_cast<std::uint64_t>(&corvane_fiber_trampoline);
    sp[8] = 0;
    f->sp = sp;
    return f;
}

void psx_fiber_switch(void* fiber) {
    Fiber* to = static_cast<Fiber*>(fiber);
    if (!to || to == t_current) return;
    if (!t_current) psx_fiber_convert_thread();
    if (!t_current) return;
    switch_stacks(t_current, to);
}

void psx_fiber_destroy(void* fiber) {
    Fiber* f = static_cast<Fiber*>(fiber);
    if (!f || f == t_current || f == t_thread_fiber) return;
#ifdef CORVANE_FIBER_ASAN
    if (f->map) __asan_unpoison_memory_region(f->stack_bottom, f->stack_size);
#endif
    if (f->map) munmap(f->map, f->map_size);
    delete f;
}
