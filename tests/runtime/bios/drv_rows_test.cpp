// The drivers' dispatch rows: every resume row of the five driver units is
// resumed (the harness's row walker), and a few rows entered in the middle
// of a routine, with the registers and memory the routine has there, finish
// exactly as the routine run from its entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drv_card_rows.h"
#include "drv_cdrom_rows.h"
#include "drv_fill_rows.h"
#include "drv_pad_rows.h"
#include "drv_sio_rows.h"
#include "kernel_fixture.h"
#include "runtime/cdrom/cdrom_state.h"

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace kernel_test;

namespace {

#define DRIVER_FUNCTIONS(X) X(VidaVIVO_func_00002B5C) X(VidaVIVO_func_00002BAC) X(VidaVIVO_func_00002C18) \
    X(VidaVIVO_func_00002C4C) X(VidaVIVO_func_00002CF8) X(VidaVIVO_func_00002D2C) X(VidaVIVO_func_00002D60) \
    X(VidaVIVO_func_00002D74) X(VidaVIVO_func_00002D88) X(VidaVIVO_func_00002DB8) X(VidaVIVO_func_00002DCC) \
    X(VidaVIVO_func_00002E28) X(VidaVIVO_func_00002E74) X(VidaVIVO_func_00002ED0) X(VidaVIVO_func_00002F44) \
    X(VidaVIVO_func_00002F9C) X(VidaVIVO_func_00003014) X(VidaVIVO_func_00003018) X(VidaVIVO_func_00003048) \
    X(VidaVIVO_func_0000304C) X(VidaVIVO_func_000030EC) X(VidaVIVO_func_00003120) X(VidaVIVO_func_00003168) \
    X(VidaVIVO_func_000031BC) X(VidaVIVO_func_000031E4) X(VidaVIVO_func_000031F8) X(VidaVIVO_func_00003228) \
    X(VidaVIVO_func_0000330C) X(VidaVIVO_func_0000350C) X(VidaVIVO_func_00003524) X(VidaVIVO_func_00003834) \
    X(VidaVIVO_func_00003870) X(VidaVIVO_func_00003938) X(VidaVIVO_func_0000393C) X(VidaVIVO_func_000039AC) \
    X(VidaVIVO_func_00003A30) X(VidaVIVO_func_000006F8) X(VidaVIVO_func_00000774) X(VidaVIVO_func_00000810) \
    X(VidaVIVO_func_000008F8) X(VidaVIVO_func_00000948) X(VidaVIVO_func_00000978) X(VidaVIVO_func_00000A14) \
    X(VidaVIVO_func_00000A50) X(VidaVIVO_func_00000A8C) X(VidaVIVO_func_00000B7C) X(VidaVIVO_func_00000C00) \
    X(VidaVIVO_func_00000CC0) X(VidaVIVO_func_00000DF0) X(VidaVIVO_func_00001128) X(VidaVIVO_func_0000121C) \
    X(VidaVIVO_func_000012BC) X(VidaVIVO_func_00001398) X(VidaVIVO_func_000013F4) X(VidaVIVO_func_000014C8) \
    X(VidaVIVO_func_0000153C) X(VidaVIVO_func_00001578) X(VidaVIVO_func_00001594) X(VidaVIVO_func_00000540) \
    X(VidaVIVO_func_00003A4C) X(VidaVIVO_func_00004428) X(VidaVIVO_func_00004438) X(VidaVIVO_func_00004440) \
    X(VidaVIVO_func_000044C8) X(VidaVIVO_func_000045A4) X(VidaVIVO_func_00003554) X(VidaVIVO_func_000036D8) \
    X(VidaVIVO_func_0000371C) X(VidaVIVO_func_00003748) X(VidaVIVO_func_000037C0) X(VidaVIVO_func_00003810) \
    X(VidaVIVO_func_00003E6C) X(VidaVIVO_func_00004000) X(VidaVIVO_func_00004004) X(VidaVIVO_func_00004008) \
    X(VidaVIVO_func_0000400C) X(VidaVIVO_func_00004010) X(VidaVIVO_func_00004020) X(VidaVIVO_func_00004030) \
    X(VidaVIVO_func_00004040) X(VidaVIVO_func_0000404C) X(VidaVIVO_func_00004060) X(VidaVIVO_func_000040A0) \
    X(VidaVIVO_func_000040B0) X(VidaVIVO_func_000040C4) X(VidaVIVO_func_000041B8) X(VidaVIVO_func_00004234) \
    X(VidaVIVO_func_00004278) X(VidaVIVO_func_0000435C) X(VidaVIVO_func_000043DC) X(VidaVIVO_func_00004414)

// The ROM label of a RAM-kernel resume key, and back.
constexpr u32 kKernelRomPc = 0xBFC1E4D4u - 0x500u;

// The driver units' rows as dispatch tables for the walker: each function's
// entry row and one row per resume key, all at their KSEG0 addresses.
std::vector<PsxDispatchRow> driver_rows() {
    std::vector<PsxDispatchRow> rows;
#define DRIVER_RESUME_ROW(label) rows.push_back({0x80000000u | ((label) - kKernelRomPc), (label), 0, 0, fn});
#define DRIVER_ROWS(name)                                                          \
    {                                                                              \
        const PsxNativeFn fn = &name;                                              \
        rows.push_back({0x80000000u | PSX_ENTRY_##name, 0, 0, 0, fn});             \
        PSX_RESUME_##name(DRIVER_RESUME_ROW)                                       \
    }
    DRIVER_FUNCTIONS(DRIVER_ROWS)
#undef DRIVER_ROWS
#undef DRIVER_RESUME_ROW
    return rows;
}

const u32 kNoRanges[2] = {0, 0};

TEST(DriverRows, EveryResumeRowIsResumed) {
    const std::vector<PsxDispatchRow> rows = driver_rows();
    const PsxDispatchTables tables{rows.data(), static_cast<u32>(rows.size()), nullptr, 0, 0, kNoRanges, 0};
    GuestHarness h;
    boot_kernel(h);
    // Every register distinct, so that a resumed block and the entry path
    // never leave the same registers behind by chance.
    for (u32 r = 1; r < 32; ++r) h.cpu().gpr[r] = 0x80100000u + 0x100u * r;
    h.cpu().gpr[29] = GuestHarness::kStackTop - 0x200u;
    EXPECT_EQ(harness::rows_not_resumed(h, tables), std::vector<std::string>{});
}

// Rows entered in the middle of a routine, with the registers and memory
// words the routine has at that address, finish as the run from the entry:
// the complete handler's decision and steps, the sector DMA start's steps
// and the acknowledge handler's track-count run.
constexpr u32 kState = 0x80005F10u, kSaved = 0x80005F0Cu, kInitResult = 0x80005EE4u, kRecovery = 0x80005EE8u;
constexpr u32 kTracks = 0x80005EE0u, kToStart = 0x80005EFCu, kDest = 0x80005EF4u, kWords = 0x80005F04u;
constexpr u32 kIo = 0x1F800000u;
enum : u32 { V0 = 2, V1 = 3, A0 = 4, A1 = 5, A3 = 7 };

struct Finish {
    Stop stop;
    std::vector<u32> words, events, writes;
    u32 v0, sp, s0, s1;
    bool operator==(const Finish&) const = default;
};

struct ResumeCase {
    const char* what;
    u32 entry;                                  // 0xCC0 and 0xDF0 as handlers, 0x810 as a call
    std::vector<std::pair<u32, u32>> words;     // memory before the routine
    std::vector<u8> responses;                  // the controller's response bytes
    u32 key;                                    // the row entered
    std::vector<std::pair<u32, u32>> regs;      // registers the routine has there
    std::vector<std::pair<u32, u32>> done;      // words it has written by then
    size_t popped;                              // response bytes it has read by then
};

Finish run_case(const ResumeCase& c, bool resumed) {
    GuestHarness h;
    boot_kernel(h);
    h.kernel_stub(0xB0, 0x07);
    for (const auto& [a, v] : c.words) h.write_word(a, v);
    g_cd.response_count = static_cast<i32>(c.responses.size());
    for (size_t i = 0; i < c.responses.size(); ++i) g_cd.response_fifo[i] = c.responses[i];
    g_cd.response_read = resumed ? static_cast<i32>(c.popped) : 0;
    g_cd.param_count = 0;
    if (resumed) {
        for (const auto& [a, v] : c.done) h.write_word(a, v);
        for (const auto& [r, v] : c.regs) h.cpu().gpr[r] = v;
    }
    // A handler runs in the interrupt routine's 0x20-byte frame, whose saved
    // ra is the sentinel; the DMA start is called.
    const u32 sp = c.entry == 0x810 ? GuestHarness::kStackTop : GuestHarness::kStackTop - 0x20u;
    h.cpu().gpr[29] = sp;
    h.cpu().gpr[31] = GuestHarness::kSentinel;
    h.write_word(sp + 0x1Cu, GuestHarness::kSentinel);
    h.write_word(sp + 0x18u, 0x11111111u);
    h.write_word(sp + 0x14u, 0x22222222u);
    const RunReport r = h.run(resumed ? c.key : c.entry);
    Finish f{r.stop, {}, {}, {}, h.cpu().gpr[2], h.cpu().gpr[29], h.cpu().gpr[16], h.cpu().gpr[17]};
    for (u32 a : {kState, kSaved, kInitResult, kRecovery, kTracks, kToStart, kDest}) f.words.push_back(h.read_word(a));
    for (const GuestCall& call : r.calls) f.events.push_back(call.args[1]);
    // Register writes from the DMA set-up on (the resumed runs start late).
    for (const auto& m : r.mmio)
        if (m.write && ((m.phys >= 0x1F8010B0u && m.phys < 0x1F801100u) || m.phys == 0x1F801801u ||
                        m.phys == 0x1F801802u)) {
            f.writes.push_back(m.phys);
            f.writes.push_back(m.value);
        }
    return f;
}

TEST(DriverRows, ResumedMidRoutineFinishesAsTheWholeRun) {
    const ResumeCase cases[] = {
        {"complete 0x15 over a saved 0xEB, below 0x1B", 0xCC0, {{kState, 0x15}, {kSaved, 0xEB}}, {}, 0xCEC,
         {{V0, 0x15}, {V1, 0}, {A0, kIo}}, {}, 0},
        {"complete 9: the branch's outcome", 0xCC0, {{kState, 9}, {kSaved, 0xF6}}, {}, 0xD00,
         {{V0, 9}, {V1, 0}, {A1, 1}}, {}, 0},
        {"complete 0x16: a saved 0xEB tested above 0xE6", 0xCC0, {{kState, 0x16}, {kSaved, 0xEB}}, {}, 0xD90,
         {{V0, 0xEB}, {V1, 0}, {A0, 0}, {A1, 1}}, {}, 0},
        {"complete 8: a saved play tested below 0xE6", 0xCC0, {{kState, 8}, {kSaved, 4}}, {}, 0xDA8,
         {{V0, 4}, {V1, 0}, {A0, 0}, {A1, 1}}, {}, 0},
        {"start-up initialise, after the state store", 0xCC0, {{kState, 0xCCC}, {kSaved, 0xFFFF}}, {}, 0xD30,
         {{V0, 0xFFFF}, {V1, 0}, {A0, kIo}}, {{kState, 0xFFFF}}, 0},
        {"recovery initialise, after the flag store", 0xCC0, {{kState, 0xDDD}, {kRecovery, 1}}, {}, 0xDD4,
         {{V1, 0}, {A0, kIo}}, {{kRecovery, 0}}, 0},
        {"after state 0x12, the parameter FIFO free", 0xCC0, {{kState, 0x12}}, {}, 0xD64,
         {{V0, 0x10}, {V1, 0}, {A0, kIo}}, {}, 0},
        {"sector DMA start: the count tested", 0x810, {{kToStart, 2}, {kWords, 0x249}, {kDest, 0x100000}}, {}, 0x81C,
         {{V0, 2}, {V1, 0}}, {}, 0},
        {"sector DMA start: the last sector counted", 0x810, {{kToStart, 1}, {kWords, 0x200}, {kDest, 0x100000}}, {},
         0x860, {{V0, kIo}, {V1, 0}, {A0, 1}}, {}, 0},
        {"sector DMA start: the DMA set-up", 0x810, {{kToStart, 3}, {kWords, 0x246}, {kDest, 0x100000}}, {}, 0x874,
         {{V0, kIo}, {V1, 0}, {A0, 0}, {A3, 0x00FFFFFFu}}, {{kToStart, 2}}, 0},
        {"track count: the last track", 0xDF0, {{kState, 0x13}}, {0x02, 0x01, 0x12}, 0x1030,
         {{V0, 1}, {V1, 0}, {A0, kIo}, {A1, kIo}, {A3, 0x01}}, {{kTracks, 0x00000100u}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Finish whole = run_case(c, false);
        ASSERT_EQ(whole.stop, Stop::Returned);
        const Finish resumed = run_case(c, true);
        EXPECT_EQ(resumed.words, whole.words);
        EXPECT_EQ(resumed.events, whole.events);
        EXPECT_EQ(resumed.writes, whole.writes);
        EXPECT_TRUE(resumed == whole);
    }
}

}  // namespace
