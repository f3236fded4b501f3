// The frame of the game units "game_task" (0x800355EC-0x8003812C: message
// box, cooperative tasks, program files, movies, vector helpers and the
// first trigger kinds) and "game_player" (from 0x80038160). Both use the
// frame's defaults: word and halfword loads clear the countdowns of every
// named register but r0, block starts offer the precise slice, a commit of
// 0 cycles does nothing, and a block that runs on into the next one
// without a branch is no block exit. Every fragment of the two units
// includes this header (so their frame parameters agree), then its unit's
// generated rows header.
#pragma once
#include "runtime/core/compiled_unit.h"

namespace gtask {

// Guest registers by their names.
enum : u32 {
    ZR = 0, AT = 1, V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7,
    T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12, T5 = 13, T6 = 14, T7 = 15,
    S0 = 16, S1 = 17, S2 = 18, S3 = 19, S4 = 20, S5 = 21, S6 = 22, S7 = 23,
    T8 = 24, T9 = 25, GP = 28, SP = 29, FP = 30, RA = 31,
};

// Cooperative tasks: three TaskRecords, 128 bytes apart.
constexpr u32 kTaskRecord0 = 0x801FEC24u;
constexpr u32 kTaskRecordBytes = 128u;
constexpr u32 kTaskCount = 3u;
constexpr u32 kTaskRecordsLast = kTaskRecord0 + kTaskRecordBytes * kTaskCount - 1u;  // 0x801FEDA3
constexpr u32 kTaskState = 0u, kTaskSleep = 2u, kTaskEntry = 4u, kTaskHandle = 8u;
constexpr u32 kTaskBlock = 12u, kTaskStackTop = 16u, kTaskExec = 20u, kTaskGp = 68u;
constexpr u32 kTaskStackTops[kTaskCount] = {0x801FF600u, 0x801FF900u, 0x801FFA00u};

// Task states.
constexpr u32 kStateFree = 0u, kStateSleeping = 1u, kStateStart = 2u, kStateRunnable = 4u;
constexpr u32 kStateRunning = 0x7Fu, kStatePaused = 0x40u;

// Task globals.
constexpr u32 kCurrentTaskPointer = 0x800CF82Cu;
constexpr u32 kSavedGlobalPointer = 0x800CF830u;
constexpr u32 kTaskRecordPointer = 0x800B8BE8u;
constexpr u32 kHighRamTableSrc = 0x8009021Cu;
constexpr u32 kHighRamTableCopy = 0x801FE900u;
constexpr u32 kHighRamTableWords = 190u;

// The kernel's thread control blocks: base address word, block size, the
// saved status-register word and the status a task's thread starts with.
constexpr u32 kThreadTableWord = 0x110u;
constexpr u32 kThreadBlockBytes = 192u;
constexpr u32 kThreadBlockSr = 148u;
constexpr u32 kTaskThreadSr = 0x404u;
constexpr u32 kMainThread = 0xFF000000u;

// Kernel-call stubs and the gp query of the executable's start-up code.
constexpr u32 kFnOpenThread = 0x8005F698u;
constexpr u32 kFnCloseThread = 0x8005F6A8u;
constexpr u32 kFnSwitchThread = 0x8005F6B8u;
constexpr u32 kFnEnterCritical = 0x8005F6C8u;
constexpr u32 kFnLeaveCritical = 0x8005F6D8u;
constexpr u32 kFnGetGp = 0x8005F768u;

// Triggers and messages.
constexpr u32 kCurrentTriggerPointer = 0x800B89E4u;
constexpr u32 kItemSelection = 0x800C8689u;     // u8, counted from 1
constexpr u32 kItemListEntries = 0x800BAC20u;   // u32 address of 2-byte entries
constexpr u32 kGameFlagWords = 0x800C3000u;
constexpr u32 kScreenRequestBit = 0x800u;
constexpr u32 kFnMessageStart = 0x80035428u;
constexpr u32 kMessageWrongItem = 193u;
constexpr u32 kMessageMaskAll = 255u;

// The trigger list and the probes.
constexpr u32 kTriggerSlot0 = 0x800B8D78u;
constexpr u32 kTriggerSlotBytes = 12u;
constexpr u32 kTriggerListEnd = 0x800B8AF0u;
constexpr u32 kTriggerHitAhead = 0x800C8670u;
constexpr u32 kTriggerHitOwn = 0x800C8671u;
constexpr u32 kTriggerHandlerTable = 0x80090FE0u;
constexpr u32 kCurrentActorPointer = 0x800CAB14u;
constexpr u32 kPlayerActor = 0x800C5124u;
constexpr u32 kActorX = 52u, kActorZ = 60u, kActorFacing = 116u;
constexpr u32 kProbeOffset = 0x1F8003C8u;   // s16 x, y, z
constexpr u32 kProbePoint = 0x1F8003D0u;    // s32 x, y, z
constexpr u32 kProbeReach = 600u;
constexpr u32 kFlagAction = 0x80u, kFlagOwnPosition = 0x40u;
constexpr u32 kFnTurnVector = 0x80037D6Cu;
constexpr u32 kFnBoxTest = 0x80037E00u;

// TriggerRecord fields.
constexpr u32 kTrigKind = 0u, kTrigFlags = 1u, kTrigParam1 = 2u, kTrigParam2 = 4u, kTrigParam3 = 6u;
constexpr u32 kTrigBox = 8u;

// The upper half of a guest address as LUI forms it for a signed low half.
constexpr u32 hi16(u32 a) { return (a + 0x8000u) & 0xFFFF0000u; }

}  // namespace gtask
