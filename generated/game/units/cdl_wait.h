// Code the CD-ROM library's waiting loops share (the completion and
// data-ready waits, the command write): the watchdog start, its two
// expiry tests, the time-out diagnostic's arguments, the poll's callback
// tests and the ascending 8-byte result copy.
#pragma once
#include "cdl_common.h"

namespace cdl {

// After the first counter read (v0): deadline := v0 + 960, passes := 0,
// the waiting routine's name.
inline void wait_start(Blk& b, u32 name) {
    b.set(V0, b.r(V0) + kWaitBlanks, PSX_RM(V0));
    b.swa(V0, kWaitDeadline);
    b.swa(ZR, kWaitPasses);
    b.set(V0, hi(name));
    b.set(V0, name, PSX_RM(V0));
    b.swa(V0, kWaitName);
}

// The deadline against the counter just read (v0): true when it has
// passed (signed).
inline bool wait_deadline_passed(Blk& b) {
    b.lwa(V1, kWaitDeadline);
    b.op(0);
    b.set(V1, psx_slt(b.r(V1), b.r(V0)), PSX_RM(V0));
    b.op(PSX_RM(V1));
    const bool passed = b.r(V1) != 0;
    b.op(0);
    return passed;
}

// The pass counter, stored plus one: true when the value read exceeds the limit.
inline bool wait_passes_exceeded(Blk& b) {
    b.lwa(V0, kWaitPasses);
    b.op(0);
    b.set(V1, b.r(V0) + 1u, PSX_RM(V0));
    b.swa(V1, kWaitPasses);
    b.set(V1, static_cast<u32>(kWaitPassLimit) + 1u);
    b.set(V0, psx_slt(b.r(V0), b.r(V1)), PSX_RM(V0) | PSX_RM(V1));
    b.op(PSX_RM(V0));
    const bool exceeded = b.r(V0) == 0;
    b.op(0);
    return exceeded;
}

// The time-out diagnostic's arguments: the waiting routine's name, the
// last command's name, the names of the sync and the ready status (the
// last at sp+16); a0 the format.
inline void timeout_args(Blk& b) {
    b.lwa(A1, kWaitName);
    b.lbua(V0, kLastCommand);
    b.lw_table(A2, kCommandNames, V0);
    b.lbua(V0, kSyncStatus);
    b.lw_table(A3, kStatusNames, V0);
    b.lbua(V0, kReadyStatus);
    b.lw_table(V0, kStatusNames, V0);
    b.sw(V0, b.r(SP) + 16u, SP);
    b.set(A0, hi(kFmtTimeout));
    b.op(PSX_RM(RA));
    b.set(A0, kFmtTimeout, PSX_RM(A0));
}

// lbu, andi: the index bits of the index/status register into rd.
inline void keep_index(Blk& b, u32 rd) {
    b.lbu_reg(V0, kPtrIndex);
    b.set(rd, b.r(V0) & 3u, PSX_RM(V0));
}

// The callback word: true when it is 0 (the call is skipped).
inline bool callback_absent(Blk& b, u32 word) {
    b.lwa(V0, word);
    b.op(0);
    b.op(PSX_RM(V0));
    const bool none = b.r(V0) == 0;
    b.op(0);
    return none;
}

// a0 := the status byte, a1 := the result address, before jalr v0.
inline void callback_args(Blk& b, u32 status, u32 result) {
    b.lbua(A0, status);
    b.set(A1, hi(result));
    b.op(PSX_RM(V0) | PSX_RM(RA));
    b.set(A1, result, PSX_RM(A1));
}

// The copy's start: a0 := the source, a1 := the destination (register
// dst), v1 := 7, a2 := -1.
inline void copy_up_init(Blk& b, u32 src, u32 dst) {
    b.set(A0, hi(src));
    b.set(A0, src, PSX_RM(A0));
    b.set(A1, b.r(dst), PSX_RM(dst));
    b.set(V1, 7u);
    b.set(A2, 0xFFFFFFFFu);
}

// One byte of the copy, ascending; true while bytes remain.
inline bool copy_up_pass(Blk& b) {
    b.lbu(V0, b.r(A0), A0);
    b.set(A0, b.r(A0) + 1u, PSX_RM(A0));
    b.set(V1, b.r(V1) - 1u, PSX_RM(V1));
    b.sb(V0, b.r(A1), A1);
    b.op(PSX_RM(V1) | PSX_RM(A2));
    const bool more = b.r(V1) != b.r(A2);
    b.set(A1, b.r(A1) + 1u, PSX_RM(A1));
    return more;
}

}  // namespace cdl
