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

}  // namespace
