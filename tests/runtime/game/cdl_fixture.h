// Shared set-up of the CD-ROM library tests: the library's state block as
// the game's data gives it (the per-command tables follow the drive's
// command set), the name tables and the service routine's jump table, the
// register pointer words aimed either at the real controller or at RAM
// mailboxes driven by a scripted controller, and stand-ins for the system
// library's vertical-blank counter and in-callback flag.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "runtime/cdrom/cdrom.h"
#include "runtime/core/memory.h"
#include "sdk_fixture.h"

namespace cdltest {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using sdktest::expect_returned;

enum : u32 { AT = 1, V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7, S0 = 16, S1 = 17, SP = 29, RA = 31 };

// Library data.
constexpr u32 kSetlocFlags = 0x800ACD64u, kSyncCallback = 0x800ACDECu, kReadyCallback = 0x800ACDF0u;
constexpr u32 kDiagLevel = 0x800ACDF8u, kDriveStatus = 0x800ACDFCu, kSecondByte = 0x800ACE00u;
constexpr u32 kShellCount = 0x800ACE04u, kLastPosition = 0x800ACE08u, kModeByte = 0x800ACE0Cu;
constexpr u32 kLastCommand = 0x800ACE0Du, kCommandNames = 0x800ACE10u, kStatusNames = 0x800ACE90u;
constexpr u32 kCompletionFlags = 0x800ACEB0u, kClearReadyFlags = 0x800ACF30u, kStatusFlags = 0x800ACFB0u;
constexpr u32 kParamCounts = 0x800AD030u, kPointers = 0x800AD0B0u;
constexpr u32 kSyncStatus = 0x800AD0C8u, kReadyStatus = 0x800AD0C9u, kEndStatus = 0x800AD0CAu;
constexpr u32 kSyncResult = 0x800B3828u, kReadyResult = 0x800B3830u, kEndResult = 0x800B3838u;
constexpr u32 kWaitDeadline = 0x800B3840u, kWaitPasses = 0x800B3844u, kWaitName = 0x800B3848u;

// Routines.
constexpr u32 kIsr = 0x800788A4u, kIrqCallback = 0x80079EA8u, kFlush = 0x8007981Cu;
constexpr u32 kWaitSync = 0x80078E2Cu, kWaitReady = 0x800790ACu, kCommandWrite = 0x80079378u;
constexpr u32 kPrintf = 0x8005FE10u, kPutchar = 0x80060584u, kVsync = 0x8007C0D4u, kInCallback = 0x8007C41Cu;

// Texts: stand-in addresses of the name texts (the tables hold them).
constexpr u32 kCommandNameText = 0x80011000u;  // + 4 x code
constexpr u32 kStatusNameText = 0x80011100u;   // + 4 x code
inline u32 command_name(u32 c) { return kCommandNameText + 4u * c; }
inline u32 status_name(u32 s) { return kStatusNameText + 4u * s; }

// Mailboxes of the scripted controller: index/status, registers 1 to 3
// (bytes), the common delay register (word).
constexpr u32 kMail = 0x80100000u;
constexpr u32 kMailDelay = 0x80100008u;

inline u8 byte(GuestHarness& h, u32 addr) {
    u8 b = 0;
    h.read_ram(addr, &b, 1);
    return b;
}
inline void set_byte(GuestHarness& h, u32 addr, u8 v) { h.write_ram(addr, &v, 1); }
inline std::vector<u8> bytes(GuestHarness& h, u32 addr, u32 n) {
    std::vector<u8> v(n);
    h.read_ram(addr, v.data(), n);
    return v;
}

// The per-command tables, from the drive's command set: parameter counts
// (Setloc 3, Play 1, Setfilter 2, Setmode 1, GetTD 1, Test 1), commands that
// answer twice, commands whose acknowledge carries the drive status, reads
// that clear the ready status, and commands that work on a position.
inline void plant_state(GuestHarness& h, bool real_controller) {
    sdktest::load(h);
    for (u32 c = 0; c < 32; ++c) {
        u32 params = 0;
        switch (c) {
            case 0x02: params = 3; break;
            case 0x03: case 0x0E: case 0x14: case 0x19: params = 1; break;
            case 0x0D: params = 2; break;
            default: break;
        }
        const bool twice = c == 0x07 || c == 0x08 || c == 0x09 || c == 0x0A || c == 0x15 || c == 0x16 ||
                           c == 0x1A || c == 0x1E;
        const bool status = c != 0x10 && c != 0x11 && c != 0x19;
        const bool clears_ready = c == 0x06 || c == 0x1B || c == 0x09;
        const bool position = c == 0x03 || c == 0x06 || c == 0x15 || c == 0x16 || c == 0x1B;
        h.write_word(kParamCounts + 4u * c, params);
        h.write_word(kCompletionFlags + 4u * c, twice);
        h.write_word(kStatusFlags + 4u * c, status);
        h.write_word(kClearReadyFlags + 4u * c, clears_ready);
        h.write_word(kSetlocFlags + 4u * c, position);
        h.write_word(kCommandNames + 4u * c, command_name(c));
    }
    for (u32 s = 0; s < 8; ++s) h.write_word(kStatusNames + 4u * s, status_name(s));
    // The service routine's jump table: codes 1 to 5.
    const u32 cases[5] = {0x80078C5Cu, 0x80078C10u, 0x80078B10u, 0x80078CE0u, 0x80078D64u};
    for (u32 i = 0; i < 5; ++i) h.write_word(0x800115C0u + 4u * i, cases[i]);
    if (real_controller) {
        for (u32 i = 0; i < 4; ++i) h.write_word(kPointers + 4u * i, 0x1F801800u + i);
        h.write_word(kPointers + 16u, 0x1F801020u);
    } else {
        for (u32 i = 0; i < 4; ++i) h.write_word(kPointers + 4u * i, kMail + i);
        h.write_word(kPointers + 16u, kMailDelay);
    }
    h.write_word(kPointers + 20u, 0x1F801C00u);
    h.stub(kPrintf);
    h.stub(kPutchar);
}

// The vertical-blank counter and the in-callback flag the waits read.
struct SystemRig {
    u32 counter = 100;
    u32 step = 0;  // added after every read
    u32 in_callback = 0;
    u32 vsync_reads = 0;
    void install(GuestHarness& h) {
        h.stub(kVsync, [this](CPUState& c) {
            ++vsync_reads;
            c.gpr[V0] = counter;
            counter += step;
        });
        h.stub(kInCallback, [this](CPUState& c) { c.gpr[V0] = in_callback; });
    }
};

// One interrupt of the scripted controller.
struct Irq {
    u8 code;
    std::vector<u8> response;
};

// A scripted controller behind the mailboxes: the interrupt code in the
// flag mailbox, the response offered one byte at a time at the service
// routine's response loop (bit 5 of the status mailbox while bytes
// remain), and the next queued interrupt loaded where a drain loop calls
// the service routine again.
struct ScriptedController {
    std::deque<Irq> queue;
    Irq current{0, {}};
    u32 consumed = 0;
    std::vector<u32> drain_heads{0x80079EE4u, 0x80078F88u, 0x80079210u, 0x80079680u};
    // Where the first queued interrupt arrives when the test does not
    // load it before the call (0: never).
    u32 trigger_pc = 0;

    void load_next(GuestHarness& h) { load_next(h.cpu()); }
    void load_next(CPUState& c) {
        if (queue.empty()) {
            current = Irq{0, {}};
        } else {
            current = queue.front();
            queue.pop_front();
        }
        consumed = 0;
        c.write_byte(kMail + 3, 0xE0u | current.code);
    }
    void install(GuestHarness& h) {
        h.script_irq_checks([this](CPUState& c, u32 pc, u32) {
            if (pc == 0x80078914u) {
                const bool more = consumed < current.response.size();
                c.write_byte(kMail + 1, more ? current.response[consumed] : 0);
                const u32 status = psx_read_byte_raw(kMail) & ~0x20u;
                c.write_byte(kMail, status | (more ? 0x20u : 0u));
            } else if (pc == 0x80078938u) {
                ++consumed;
            } else if (pc == trigger_pc) {
                load_next(c);
            } else {
                for (u32 head : drain_heads)
                    if (pc == head) load_next(c);
            }
        });
    }
    u32 left_in_fifo() const { return static_cast<u32>(current.response.size()) - consumed; }
};

// Calls made to one address, in order.
inline std::vector<GuestCall> calls_to(const RunReport& r, u32 target) {
    std::vector<GuestCall> out;
    for (const GuestCall& c : r.calls)
        if (c.target == target) out.push_back(c);
    return out;
}

}  // namespace cdltest
