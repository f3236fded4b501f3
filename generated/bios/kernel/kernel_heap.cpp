// The compiled RAM kernel's two heaps: address-ordered free lists of blocks
// with 8-byte headers (next, size), best-fit allocation with splitting,
// release with coalescing, resizing in place where it can, the bound entry
// routines of heap 0 and heap 1 and the cleared allocation.
#include "kernel_core.h"
#include "kernel_heap_rows.h"

using namespace psx_kernel;

namespace {

constexpr u32 kHeap0Head = 0x6544u;
constexpr u32 kHeap1Head = 0x6540u;
constexpr u32 kHeapEnd = 0x6538u;  // end marker, only compared
constexpr u32 kAllocate = 0x2088u, kRelease = 0x21B0u, kResize = 0x2308u;
constexpr u32 kAllocate0 = 0x2580u;
constexpr u32 kCallMemset = 0x2Bu;

// Block size for a request of n bytes: rounded up to 8, plus the header.
inline u32 heap_need(u32 n) { return (n + 15u) & 0xFFFFFFF8u; }
inline u32 heap_head_word(u32 selector) { return selector == 0 ? kHeap0Head : kHeap1Head; }

}  // namespace

// ---------------------------------------------------------------------------
// Allocate (a0 = bytes, a1 = heap): user pointer or 0.
// Registers: t0 need, t1 head word, t2 cur, t3 prev, t4 best, t5 prevbest,
// t6 size of cur, t7 size of best, v1 size examined last.
// ---------------------------------------------------------------------------
void VidaVIVO_func_00002088(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002088);

    PSX_BH_BLOCK(cpu, 0xBFC2005C, 12);
    R(T0) = heap_need(R(A0));
    R(T1) = heap_head_word(R(A1));
    PSX_BH_LW_CHECKED(cpu, 0xBFC2005Cu, R(T1), T2, T1);
    R(T3) = 0;
    R(T4) = 0;
    R(T5) = 0;
    R(V1) = 0;
    PSX_CYC_ESTIMATE(10);

    PSX_BH_BLOCK(cpu, 0xBFC2008C, 6);  // loop head
    PSX_CYC_ESTIMATE(6);
    if (R(V1) == R(T0)) PSX_GOTO(cpu, 0xBFC200E4);
    if (R(T2) == kHeapEnd) PSX_GOTO(cpu, 0xBFC200E4);

    PSX_BH_BLOCK(cpu, 0xBFC200A4, 16);
    PSX_BH_LW_CHECKED(cpu, 0xBFC200A4u, R(T2) + 4u, T6, T2);
    R(V1) = R(T6);
    PSX_CYC_ESTIMATE(6);
    if (R(T6) >= R(T0) && (R(T4) == 0 || R(T6) < R(T7))) {
        R(T4) = R(T2);
        R(T5) = R(T3);
        R(T7) = R(T6);
        PSX_CYC_ESTIMATE(3);
    }
    R(T3) = R(T2);
    PSX_BH_LW_CHECKED(cpu, 0xBFC200A4u, R(T2), T2, T2);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC2008C);

    PSX_BH_BLOCK(cpu, 0xBFC200E4, 2);  // the walk ended
    PSX_CYC_ESTIMATE(2);
    if (R(T4) != 0) PSX_GOTO(cpu, 0xBFC200F4);
    PSX_BH_BLOCK(cpu, 0xBFC200EC, 2);  // no block: 0
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));

    PSX_BH_BLOCK(cpu, 0xBFC200F4, 4);
    PSX_BH_LW_CHECKED(cpu, 0xBFC200F4u, R(T4), T8, T4);  // best.next
    PSX_CYC_ESTIMATE(3);
    if (R(T7) != R(T0)) PSX_GOTO(cpu, 0xBFC20124);

    // Exact fit: best leaves the list.
    PSX_BH_BLOCK(cpu, 0xBFC20104, 8);
    PSX_CYC_ESTIMATE(3);
    if (R(T5) == 0) PSX_BH_SW_CHECKED(cpu, 0xBFC2010C, R(T1), T8, T1);
    else PSX_BH_SW_CHECKED(cpu, 0xBFC20118, R(T5), T8, T5);
    PSX_GOTO(cpu, 0xBFC20164);

    // Split: the remainder takes best's place in the list.
    PSX_BH_BLOCK(cpu, 0xBFC20124, 16);
    R(T9) = R(T4) + R(T0);
    PSX_BH_SW_CHECKED(cpu, 0xBFC20128, R(T9), T8, T9);
    R(T6) = R(T7) - R(T0);
    PSX_BH_SW_CHECKED(cpu, 0xBFC20130, R(T9) + 4u, T6, T9);
    PSX_CYC_ESTIMATE(5);
    if (R(T5) == 0) PSX_BH_SW_CHECKED(cpu, 0xBFC20140, R(T1), T9, T1);
    else PSX_BH_SW_CHECKED(cpu, 0xBFC2014C, R(T5), T9, T5);

    PSX_BH_BLOCK(cpu, 0xBFC20164, 4);
    PSX_BH_SW_CHECKED(cpu, 0xBFC20164, R(T4) + 4u, T0, T4);
    R(V0) = R(T4) + 8u;
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, R(RA));

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Release (a0 = user pointer, a1 = heap). t0 hdr, t1 size s, t2 head word,
// t3 head / prev, t4 next, t5-t9 temporaries.
// ---------------------------------------------------------------------------
void VidaVIVO_func_000021B0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_000021B0);

    PSX_BH_BLOCK(cpu, 0xBFC20184, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(A0) != 0) PSX_GOTO(cpu, 0xBFC20194);
    PSX_BH_BLOCK(cpu, 0xBFC2018C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));

    PSX_BH_BLOCK(cpu, 0xBFC20194, 10);
    R(T0) = R(A0) - 8u;
    PSX_BH_LW_CHECKED(cpu, 0xBFC20194u, R(T0) + 4u, T1, T0);
    R(T2) = heap_head_word(R(A1));
    PSX_BH_LW_CHECKED(cpu, 0xBFC20194u, R(T2), T3, T2);
    R(T5) = kHeapEnd;
    PSX_CYC_ESTIMATE(6);
    if (R(T3) != R(T5)) PSX_GOTO(cpu, 0xBFC201C8);

    PSX_BH_BLOCK(cpu, 0xBFC201BC, 3);  // empty list: hdr becomes the only block
    PSX_BH_SW_CHECKED(cpu, 0xBFC201BC, R(T2), T0, T2);
    PSX_BH_SW_CHECKED(cpu, 0xBFC201C0, R(T0), T5, T0);
    PSX_CYC_ESTIMATE(1);
    PSX_LEAVE(cpu, R(RA));

    PSX_BH_BLOCK(cpu, 0xBFC201C8, 4);
    PSX_CYC_ESTIMATE(4);
    if (R(T3) == 0) PSX_LEAVE(cpu, R(RA));  // never initialised
    if (R(T0) >= R(T3)) PSX_GOTO(cpu, 0xBFC20220);

    // hdr below the head: merged with it when it touches, then the head.
    PSX_BH_BLOCK(cpu, 0xBFC201D8, 18);
    R(T6) = R(T0) + R(T1);
    PSX_CYC_ESTIMATE(2);
    if (R(T6) == R(T3)) {
        PSX_BH_LW_CHECKED(cpu, 0xBFC201D8u, R(T3) + 4u, T7, T3);
        R(T7) += R(T1);
        PSX_BH_SW_CHECKED(cpu, 0xBFC201EC, R(T0) + 4u, T7, T0);
        PSX_BH_LW_CHECKED(cpu, 0xBFC201D8u, R(T3), T8, T3);
        PSX_BH_SW_CHECKED(cpu, 0xBFC201F8, R(T0), T8, T0);
        PSX_CYC_ESTIMATE(3);
    } else {
        PSX_BH_SW_CHECKED(cpu, 0xBFC20204, R(T0), T3, T0);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BH_SW_CHECKED(cpu, 0xBFC20214, R(T2), T0, T2);
    PSX_CYC_ESTIMATE(1);
    PSX_LEAVE(cpu, R(RA));

    // The walk: t3 = prev, t4 = next.
    PSX_BH_BLOCK(cpu, 0xBFC20220, 4);
    PSX_BH_LW_CHECKED(cpu, 0xBFC20220u, R(T3), T4, T3);
    PSX_CYC_ESTIMATE(3);
    if (R(T4) != R(T5)) PSX_GOTO(cpu, 0xBFC20264);

    // Append after prev, merged when it touches.
    PSX_BH_BLOCK(cpu, 0xBFC20230, 13);
    PSX_BH_LW_CHECKED(cpu, 0xBFC20230u, R(T3) + 4u, T7, T3);
    R(T6) = R(T3) + R(T7);
    PSX_CYC_ESTIMATE(3);
    if (R(T6) == R(T0)) {
        R(T7) += R(T1);
        PSX_BH_SW_CHECKED(cpu, 0xBFC20244, R(T3) + 4u, T7, T3);
        PSX_CYC_ESTIMATE(1);
    } else {
        PSX_BH_SW_CHECKED(cpu, 0xBFC20250, R(T0), T5, T0);
        PSX_BH_SW_CHECKED(cpu, 0xBFC20254, R(T3), T0, T3);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_LEAVE(cpu, R(RA));

    PSX_BH_BLOCK(cpu, 0xBFC20264, 4);
    PSX_CYC_ESTIMATE(4);
    if (R(T0) < R(T4)) PSX_GOTO(cpu, 0xBFC20274);
    R(T3) = R(T4);
    PSX_GOTO(cpu, 0xBFC20220);

    // prev < hdr < next.
    PSX_BH_BLOCK(cpu, 0xBFC20274, 26);
    PSX_BH_LW_CHECKED(cpu, 0xBFC20274u, R(T3) + 4u, T7, T3);
    R(T6) = R(T3) + R(T7);
    PSX_CYC_ESTIMATE(3);
    if (R(T6) == R(T0)) {
        R(T7) += R(T1);  // m
        PSX_BH_SW_CHECKED(cpu, 0xBFC20288, R(T3) + 4u, T7, T3);
        R(T6) = R(T3) + R(T7);
        PSX_CYC_ESTIMATE(3);
        if (R(T6) == R(T4)) {
            PSX_BH_LW_CHECKED(cpu, 0xBFC20274u, R(T4) + 4u, T8, T4);
            R(T7) += R(T8);
            PSX_BH_SW_CHECKED(cpu, 0xBFC2029C, R(T3) + 4u, T7, T3);
            PSX_BH_LW_CHECKED(cpu, 0xBFC20274u, R(T4), T9, T4);
            PSX_BH_SW_CHECKED(cpu, 0xBFC202A4, R(T3), T9, T3);
            PSX_CYC_ESTIMATE(2);
        }
        PSX_LEAVE(cpu, R(RA));
    }
    R(T6) = R(T0) + R(T1);
    PSX_CYC_ESTIMATE(3);
    if (R(T6) == R(T4)) {
        PSX_BH_LW_CHECKED(cpu, 0xBFC20274u, R(T4), T9, T4);
        PSX_BH_SW_CHECKED(cpu, 0xBFC202BC, R(T0), T9, T0);
        PSX_BH_LW_CHECKED(cpu, 0xBFC20274u, R(T4) + 4u, T8, T4);
        R(T8) += R(T1);
        PSX_BH_SW_CHECKED(cpu, 0xBFC202C8, R(T0) + 4u, T8, T0);
        PSX_CYC_ESTIMATE(2);
    } else {
        PSX_BH_SW_CHECKED(cpu, 0xBFC202D0, R(T0), T4, T0);
    }
    PSX_BH_SW_CHECKED(cpu, 0xBFC202D4, R(T3), T0, T3);
    PSX_CYC_ESTIMATE(1);
    PSX_LEAVE(cpu, R(RA));

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Resize (a0 = user pointer p, a1 = bytes n, a2 = heap), 0x2308-0x251F; the
// move after a failed in-place resize goes on at 0x2520. Frame (32 bytes):
// heap at sp+0x10, p at sp+0x14, old size at sp+0x18, ra at sp+0x1C.
// Registers: t0 new, t1 hdr, t2 old, t3 head word, t4 head / prev, t5 next,
// t6 rem, t7 need, t8/t9 temporaries.
// ---------------------------------------------------------------------------

// Closes the frame and returns with v0.
#define HEAP_RESIZE_RETURN(cpu, pc)                      \
    do {                                                 \
        PSX_BH_LW_CHECKED(cpu, pc, R(SP) + 0x1Cu, RA, SP); \
        R(SP) += 0x20u;                                  \
        PSX_CYC_ESTIMATE(2);                             \
        PSX_LEAVE(cpu, R(RA));                           \
    } while (0)

void VidaVIVO_func_00002308(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002308);

    PSX_BH_BLOCK(cpu, 0xBFC202DC, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(A0) != 0) PSX_GOTO(cpu, 0xBFC202F0);
    PSX_BH_BLOCK(cpu, 0xBFC202E4, 3);  // p = 0: allocate(n, heap)
    R(A0) = R(A1);
    R(A1) = R(A2);
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, kAllocate);

    PSX_BH_BLOCK(cpu, 0xBFC202F0, 5);
    R(SP) -= 0x20u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC202F4, R(SP) + 0x1Cu, RA, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC202F8, R(SP) + 0x10u, A2, SP);
    PSX_CYC_ESTIMATE(3);
    if (R(A1) != 0) PSX_GOTO(cpu, 0xBFC20310);
    R(A1) = R(A2);
    PSX_CALL(cpu, kRelease, 0x2334u);  // n = 0: release, result 0

    PSX_BH_BLOCK(cpu, 0xBFC20308, 2);
    R(V0) = 0;
    HEAP_RESIZE_RETURN(cpu, 0xBFC20308u);

    PSX_BH_BLOCK(cpu, 0xBFC20310, 8);
    R(T0) = heap_need(R(A1));
    R(T1) = R(A0) - 8u;
    PSX_BH_LW_CHECKED(cpu, 0xBFC20310u, R(T1) + 4u, T2, T1);
    PSX_CYC_ESTIMATE(6);
    if (R(T0) != R(T2)) PSX_GOTO(cpu, 0xBFC20338);
    R(V0) = R(A0);  // same size
    HEAP_RESIZE_RETURN(cpu, 0xBFC20310u);

    PSX_BH_BLOCK(cpu, 0xBFC20338, 8);
    R(T3) = heap_head_word(R(A2));
    PSX_BH_LW_CHECKED(cpu, 0xBFC20338u, R(T3), T4, T3);
    R(T7) = R(T0) - R(T2);  // need when growing
    R(T6) = R(T1) + R(T0);  // rem when shrinking
    PSX_CYC_ESTIMATE(6);
    if (R(T4) != kHeapEnd) PSX_GOTO(cpu, 0xBFC20384);

    // No free block at all: a shrink gives the tail back, a grow fails.
    PSX_BH_BLOCK(cpu, 0xBFC20358, 11);
    PSX_CYC_ESTIMATE(3);
    if (R(T0) >= R(T2)) {
        R(V0) = 0;
        HEAP_RESIZE_RETURN(cpu, 0xBFC20358u);
    }
    R(T8) = kHeapEnd;
    PSX_BH_SW_CHECKED(cpu, 0xBFC20364, R(T6), T8, T6);
    R(T9) = R(T2) - R(T0);
    PSX_BH_SW_CHECKED(cpu, 0xBFC2036C, R(T6) + 4u, T9, T6);
    PSX_BH_SW_CHECKED(cpu, 0xBFC20370, R(T3), T6, T3);
    PSX_BH_SW_CHECKED(cpu, 0xBFC20374, R(T1) + 4u, T0, T1);
    R(V0) = R(A0);
    PSX_CYC_ESTIMATE(3);
    HEAP_RESIZE_RETURN(cpu, 0xBFC20358u);

    PSX_BH_BLOCK(cpu, 0xBFC20384, 4);
    PSX_CYC_ESTIMATE(4);
    if (R(T1) >= R(T4)) PSX_GOTO(cpu, 0xBFC20414);

    // The whole free list lies above the block.
    PSX_BH_BLOCK(cpu, 0xBFC20394, 30);
    R(T8) = R(T1) + R(T2);  // the block's end
    PSX_CYC_ESTIMATE(3);
    if (R(T0) < R(T2)) {
        R(T9) = R(T2) - R(T0);
        PSX_BH_SW_CHECKED(cpu, 0xBFC203A4, R(T6) + 4u, T9, T6);
        if (R(T8) == R(T4)) {
            PSX_BH_LW_CHECKED(cpu, 0xBFC20394u, R(T4), T8, T4);
            PSX_BH_SW_CHECKED(cpu, 0xBFC203B4, R(T6), T8, T6);
            PSX_BH_LW_CHECKED(cpu, 0xBFC20394u, R(T4) + 4u, T8, T4);
            R(T9) += R(T8);
            PSX_BH_SW_CHECKED(cpu, 0xBFC203C4, R(T6) + 4u, T9, T6);
            PSX_CYC_ESTIMATE(2);
        } else {
            PSX_BH_SW_CHECKED(cpu, 0xBFC203CC, R(T6), T4, T6);
        }
        PSX_BH_SW_CHECKED(cpu, 0xBFC203D4, R(T3), T6, T3);
        PSX_GOTO(cpu, 0xBFC204D4);
    }
    if (R(T8) != R(T4)) PSX_GOTO(cpu, 0xBFC204B4);
    PSX_BH_LW_CHECKED(cpu, 0xBFC20394u, R(T4) + 4u, T9, T4);
    PSX_CYC_ESTIMATE(2);
    if (R(T9) < R(T7)) PSX_GOTO(cpu, 0xBFC204B4);
    PSX_BH_LW_CHECKED(cpu, 0xBFC20394u, R(T4), T8, T4);
    if (R(T9) == R(T7)) {
        PSX_BH_SW_CHECKED(cpu, 0xBFC203F4, R(T3), T8, T3);
    } else {
        PSX_BH_SW_CHECKED(cpu, 0xBFC203FC, R(T6), T8, T6);
        R(T9) -= R(T7);
        PSX_BH_SW_CHECKED(cpu, 0xBFC20404, R(T6) + 4u, T9, T6);
        PSX_BH_SW_CHECKED(cpu, 0xBFC20408, R(T3), T6, T3);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0xBFC204D4);

    // Walk to the free blocks around the block: t4 = prev, t5 = next.
    PSX_BH_BLOCK(cpu, 0xBFC20414, 2);
    PSX_BH_LW_CHECKED(cpu, 0xBFC20414u, R(T4), T5, T4);
    PSX_CYC_ESTIMATE(1);

    PSX_BH_BLOCK(cpu, 0xBFC2041C, 8);
    PSX_CYC_ESTIMATE(6);
    if (R(T5) == kHeapEnd || R(T5) == 0 || R(T1) < R(T5)) PSX_GOTO(cpu, 0xBFC20444);
    R(T4) = R(T5);
    PSX_BH_LW_CHECKED(cpu, 0xBFC2041Cu, R(T5), T5, T5);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC2041C);

    PSX_BH_BLOCK(cpu, 0xBFC20444, 28);
    R(T8) = R(T1) + R(T2);  // the block's end
    PSX_CYC_ESTIMATE(3);
    if (R(T0) < R(T2)) {
        R(T9) = R(T2) - R(T0);
        PSX_BH_SW_CHECKED(cpu, 0xBFC20454, R(T6) + 4u, T9, T6);
        if (R(T5) != kHeapEnd && R(T8) == R(T5)) {
            PSX_BH_LW_CHECKED(cpu, 0xBFC20444u, R(T5), T8, T5);
            PSX_BH_SW_CHECKED(cpu, 0xBFC20468, R(T6), T8, T6);
            PSX_BH_LW_CHECKED(cpu, 0xBFC20444u, R(T5) + 4u, T8, T5);
            R(T9) += R(T8);
            PSX_BH_SW_CHECKED(cpu, 0xBFC20478, R(T6) + 4u, T9, T6);
            PSX_CYC_ESTIMATE(2);
        } else {
            PSX_BH_SW_CHECKED(cpu, 0xBFC20480, R(T6), T5, T6);
        }
        PSX_BH_SW_CHECKED(cpu, 0xBFC20484, R(T4), T6, T4);
        PSX_GOTO(cpu, 0xBFC204D4);
    }
    if (R(T5) == kHeapEnd || R(T8) != R(T5)) PSX_GOTO(cpu, 0xBFC204B4);
    PSX_BH_LW_CHECKED(cpu, 0xBFC20444u, R(T5) + 4u, T9, T5);
    PSX_CYC_ESTIMATE(2);
    if (R(T9) < R(T7)) PSX_GOTO(cpu, 0xBFC204B4);
    PSX_BH_LW_CHECKED(cpu, 0xBFC20444u, R(T5), T8, T5);
    if (R(T9) == R(T7)) {
        PSX_BH_SW_CHECKED(cpu, 0xBFC2049C, R(T4), T8, T4);
    } else {
        PSX_BH_SW_CHECKED(cpu, 0xBFC204A0, R(T6), T8, T6);
        R(T9) -= R(T7);
        PSX_BH_SW_CHECKED(cpu, 0xBFC204A8, R(T6) + 4u, T9, T6);
        PSX_BH_SW_CHECKED(cpu, 0xBFC204AC, R(T4), T6, T4);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0xBFC204D4);

    // Move: allocate(n, heap), continued at 0x2520.
    PSX_BH_BLOCK(cpu, 0xBFC204B4, 8);
    PSX_BH_SW_CHECKED(cpu, 0xBFC204B4, R(SP) + 0x14u, A0, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC204B8, R(SP) + 0x18u, T2, SP);
    R(A0) = R(A1);
    R(A1) = R(A2);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kAllocate, 0x2520u);

    // Resized in place: the new size, result p.
    PSX_BH_BLOCK(cpu, 0xBFC204D4, 8);
    PSX_BH_SW_CHECKED(cpu, 0xBFC204D4, R(T1) + 4u, T0, T1);
    R(V0) = R(A0);
    HEAP_RESIZE_RETURN(cpu, 0xBFC204D4u);

    PSX_FN_END();
}

// The move, from the return of the allocation: copy old - 8 bytes word by
// word, release the old block, result the new pointer (0 when the
// allocation failed; the old block then stays).
void VidaVIVO_func_00002520(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002520);

    PSX_BH_BLOCK(cpu, 0xBFC204F4, 6);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) HEAP_RESIZE_RETURN(cpu, 0xBFC204F4u);
    PSX_BH_LW_CHECKED(cpu, 0xBFC204F4u, R(SP) + 0x14u, T0, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC204F4u, R(SP) + 0x18u, T1, SP);
    R(T1) -= 8u;
    R(T2) = 0;
    PSX_CYC_ESTIMATE(2);

    PSX_BH_BLOCK(cpu, 0xBFC20514, 6);  // loop: t2 = byte offset
    PSX_CYC_ESTIMATE(2);
    if (R(T2) == R(T1)) PSX_GOTO(cpu, 0xBFC2052C);
    PSX_BH_LW_CHECKED(cpu, 0xBFC20514u, R(T0) + R(T2), T3, T0);
    PSX_BH_SW_CHECKED(cpu, 0xBFC20524, R(V0) + R(T2), T3, V0);
    R(T2) += 4u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC20514);

    PSX_BH_BLOCK(cpu, 0xBFC2052C, 5);
    PSX_BH_SW_CHECKED(cpu, 0xBFC2052C, R(SP) + 0x18u, V0, SP);
    R(A0) = R(T0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC2052Cu, R(SP) + 0x10u, A1, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kRelease, 0x256Cu);

    PSX_BH_BLOCK(cpu, 0xBFC20540, 5);
    PSX_BH_LW_CHECKED(cpu, 0xBFC20540u, R(SP) + 0x18u, V0, SP);
    HEAP_RESIZE_RETURN(cpu, 0xBFC20540u);

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Bound entries: the selector in the delay slot of a jump to the shared routine.
// ---------------------------------------------------------------------------
#define HEAP_BOUND_ENTRY(fn, label, selector_reg, selector, target) \
    void fn(CPUState* cpu) {                                     \
        PSX_BIOS_FN_BEGIN(cpu, fn);                              \
        PSX_BH_BLOCK(cpu, label, 2);                             \
        R(selector_reg) = (selector);                            \
        PSX_CYC_ESTIMATE(2);                                     \
        PSX_LEAVE(cpu, (target));                                \
        PSX_FN_END();                                            \
    }

HEAP_BOUND_ENTRY(VidaVIVO_func_00002580, 0xBFC20554, A1, 0u, kAllocate)
HEAP_BOUND_ENTRY(VidaVIVO_func_00002588, 0xBFC2055C, A1, 0u, kRelease)
HEAP_BOUND_ENTRY(VidaVIVO_func_00002590, 0xBFC20564, A2, 0u, kResize)
HEAP_BOUND_ENTRY(VidaVIVO_func_000025C8, 0xBFC2059C, A1, 1u, kAllocate)
HEAP_BOUND_ENTRY(VidaVIVO_func_000025D0, 0xBFC205A4, A1, 1u, kRelease)
HEAP_BOUND_ENTRY(VidaVIVO_func_000025D8, 0xBFC205AC, A2, 1u, kResize)

// Initialise: the aligned base becomes the only free block.
#define HEAP_INIT(fn, label, head)                               \
    void fn(CPUState* cpu) {                                     \
        PSX_BIOS_FN_BEGIN(cpu, fn);                              \
        PSX_BH_BLOCK(cpu, label, 12);                            \
        R(T0) = (R(A0) + 7u) & 0xFFFFFFF8u;                      \
        PSX_BH_SW_CHECKED(cpu, label + 0xCu, (head), T0, ZR);    \
        R(T1) = kHeapEnd;                                        \
        PSX_BH_SW_CHECKED(cpu, label + 0x14u, R(T0), T1, T0);    \
        R(T2) = (R(A1) - 1u) & 0xFFFFFFF8u;                      \
        PSX_BH_SW_CHECKED(cpu, label + 0x24u, R(T0) + 4u, T2, T0); \
        PSX_CYC_ESTIMATE(9);                                     \
        PSX_LEAVE(cpu, R(RA));                                   \
        PSX_FN_END();                                            \
    }

HEAP_INIT(VidaVIVO_func_00002598, 0xBFC2056C, kHeap0Head)
HEAP_INIT(VidaVIVO_func_000025E0, 0xBFC205B4, kHeap1Head)

// Allocate cleared (a0 = count, a1 = size): heap 0, then kernel call A0:2Bh
// (a0 = block, a1 = 0, a2 = bytes), whose result is the result.
void VidaVIVO_func_0000275C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_0000275C);

    PSX_BH_BLOCK(cpu, 0xBFC20730, 8);
    R(SP) -= 0x18u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC20734, R(SP) + 0x10u, S0, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC20738, R(SP) + 0x14u, RA, SP);
    {
        const PsxHiLo p = psx_multu(R(A0), R(A1));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
    }
    R(S0) = cpu->lo;
    R(A0) = R(S0);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kAllocate0, 0x277Cu);

    PSX_BH_BLOCK(cpu, 0xBFC20750, 8);
    R(A0) = R(V0);
    R(A1) = 0;
    R(A2) = R(S0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC20750u, R(SP) + 0x14u, RA, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC20750u, R(SP) + 0x10u, S0, SP);
    R(SP) += 0x18u;
    R(T2) = kVectorA0;
    R(T1) = kCallMemset;
    PSX_CYC_ESTIMATE(6);
    PSX_LEAVE(cpu, kVectorA0);

    PSX_FN_END();
}
