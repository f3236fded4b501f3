// Shared helpers of the game's file loader and music units (game_load_*):
// guest register names, the loader's globals, the CD library entries they
// call, and short forms of the behavioural frame. Every block charges an
// estimate of its instructions (the loads and stores charge their own).
#pragma once
#include "runtime/core/compiled_unit.h"
#include "runtime/core/guest_arith.h"

namespace gload {

enum : u32 {
    ZR = 0, AT = 1, V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7,
    T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12, T5 = 13, T6 = 14, T7 = 15,
    S0 = 16, S1 = 17, S2 = 18, S3 = 19, S4 = 20, S5 = 21, S6 = 22, S7 = 23,
    T8 = 24, T9 = 25, GP = 28, SP = 29, FP = 30, RA = 31,
};

// The file table: rows of 12 bytes, 924 of them.
constexpr u32 kFileTable = 0x80092B44u, kFileRowSize = 12u, kFileRows = 924u;
// Current-read globals.
constexpr u32 kReadFileNumber = 0x800B9100u, kReadFileSize = 0x800B747Cu, kCurrentSector = 0x800B8B60u;
constexpr u32 kReadPosition = 0x800BAF28u, kReadBuffer = 0x800BACE0u, kAsyncMarker = 0x800BAC8Cu;
constexpr u32 kReadStatus = 0x800BAAB8u, kDriveStatus = 0x800B89F0u, kStatusResult = 0x800B6998u;
constexpr u32 kRetryCount = 0x800AED14u, kFileCheckSkip = 0x800C8459u, kBgCheckTablePtr = 0x801FEC00u;
constexpr u32 kCheckMessage = 0x80010030u;
// Loader service and music.
constexpr u32 kLoaderState = 0x800B8BF4u, kLoaderStatus = 0x800BAB68u, kStateHandlers = 0x8008CEF0u;
constexpr u32 kStreamFrameCount = 0x800B891Cu, kStartFadeLevel = 0x800AECF4u, kStartStatusResult = 0x800AECF8u;
constexpr u32 kPlayResult = 0x800AED00u, kPlayFadeLevel = 0x800AED10u, kTrackEndSector = 0x800B8B64u;
constexpr u32 kTrackStartSector = 0x800B8BECu, kTrackStartPosition = 0x800BAD60u, kStartAttempts = 0x800B7478u;
constexpr u32 kFilterRecord = 0x800B7F60u, kMusicFileTable = 0x8008CEE0u, kTrackTablePtr = 0x801FEC08u;
constexpr u32 kAudioVolume = 0x800BAD5Cu, kStereoFlag = 0x800BAB58u, kMixRecord = 0x800BAF34u;
constexpr u32 kGameFlags0 = 0x800C3000u, kMusicBit = 0x20000u;
constexpr u32 kStageIndex = 0x800C8660u, kRoomIndex = 0x800C8661u, kViewIndex = 0x800C8662u;

// Drive commands and answers.
constexpr u32 kCmdGetStatus = 1u, kCmdSetLoc = 2u, kCmdReadN = 6u, kCmdPause = 9u, kCmdSetFilter = 13u;
constexpr u32 kCmdSetMode = 14u, kCmdGetPosition = 0x11u, kCmdSeekL = 21u, kCmdReadS = 27u;
constexpr u32 kStatusMotorOn = 0x02u, kStatusShellOpen = 0x10u, kStatusSeeking = 0x40u;
constexpr u32 kDiskError = 5u;
constexpr u32 kDataMode = 0x80u, kMusicMode = 0xC8u;
constexpr u32 kCommandTries = 80u, kMusicPasses = 5u;

// Guest routines called here.
constexpr u32 fnCdStart = 0x80078020u, fnCdReset = 0x80078178u, fnCdSync = 0x80078284u;
constexpr u32 fnCdReady = 0x800782A4u, fnCdControlF = 0x800782F4u, fnCdControlB = 0x80078558u;
constexpr u32 fnCdMix = 0x8007869Cu, fnCdGetSector = 0x800786BCu, fnCdIntToPos = 0x80078720u;
constexpr u32 fnCdPosToInt = 0x80078824u, fnCdRead = 0x8007AE4Cu, fnSpuCdSwitch = 0x8007D124u;
constexpr u32 fnPrint = 0x8005FE10u;
constexpr u32 fnLookup = 0x800150FCu, fnRetry = 0x80015B64u, fnFileCheck = 0x80015164u;
constexpr u32 fnSectorLoop = 0x80014F00u, fnTrackStart = 0x800152ACu, fnStreamStart = 0x800153C0u;
constexpr u32 fnSetVolume = 0x800154B4u, fnMixLevel = 0x800154C8u;

}  // namespace gload

// Short forms used inside the compiled functions (pc_ is the function's
// current block, given to the stores as their pc).
#define R(n) cpu->gpr[n]
// Written after each PSX_BH_BLOCK: the block's pc for its stores and the
// estimate of its instructions.
#define BLOCK_START(addr, n) \
    pc_ = addr##u;           \
    PSX_CYC_ESTIMATE(n)
#define SETR(r, v) psx_cu_set(cpu, (r), static_cast<u32>(v))
#define LW(addr, rt, base) psx_bh_lw(cpu, (addr), (rt), (base))
#define LHU(addr, rt, base) psx_bh_lhu(cpu, (addr), (rt), (base))
#define LBU(addr, rt, base) psx_bh_lbu(cpu, (addr), (rt), (base))
#define LH(addr, rt, base) psx_bh_lh(cpu, (addr), (rt), (base))
#define LB(addr, rt, base) psx_bh_lb(cpu, (addr), (rt), (base))
#define SW(addr, rt, base) psx_bh_sw(cpu, pc_, (addr), (rt), (base))
#define SH(addr, rt, base) psx_bh_sh(cpu, pc_, (addr), (rt), (base))
#define SB(addr, rt, base) psx_bh_sb(cpu, pc_, (addr), (rt), (base))
// jr ra with the frame popped in its delay slot.
#define RETURN_POP(size)                 \
    do {                                 \
        const u32 ret_ = R(gload::RA);   \
        R(gload::SP) += (size);          \
        PSX_LEAVE(cpu, ret_);            \
    } while (0)
