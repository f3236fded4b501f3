// What the compiled file layer shares: its kernel words and tables, the
// control-block and device-descriptor offsets, and small helpers for the
// guest's stores of constants and its error word.
#pragma once
#include "generated/bios/boot/boot_common.h"

namespace fs {
using namespace boot;

// Kernel words of the file layer.
constexpr u32 FILE_ERROR = 0x4BF0u;         // the layer's error word
constexpr u32 SEARCH_BLOCK = 0x4BF4u;       // control block of the directory search, 0 = none
constexpr u32 CONSOLE_CHOICE = 0x4C6Cu;     // the start-up's argument
constexpr u32 DEVICE_TABLE_WORD = 0x5F14u;  // read and written by the get/set calls
constexpr u32 DEVICE_TABLE = 0x5F18u, DEVICE_TABLE_END = 0x6238u, DEVICE_SIZE = 80u;
constexpr u32 FILE_TABLE = 0x6238u, FILE_TABLE_END = 0x64F8u, FCB_SIZE = 44u, FILE_COUNT = 16u;
constexpr u32 FILE_TABLE_BYTES = FILE_TABLE_END - FILE_TABLE;
constexpr u32 BOOT_JUMP_BUFFER = 0xAE58u;
// The table of tables' file-layer words.
constexpr u32 TT_FILES = 0x140u, TT_FILES_SIZE = 0x144u, TT_DEVICES = 0x150u, TT_DEVICES_END = 0x154u;

// Control block fields.
constexpr u32 FCB_FLAGS = 0x00u, FCB_UNIT = 0x04u, FCB_BUFFER = 0x08u, FCB_COUNT = 0x0Cu, FCB_POS = 0x10u,
              FCB_DEVFLAGS = 0x14u, FCB_ERROR = 0x18u, FCB_DEVICE = 0x1Cu, FCB_SIZE_WORD = 0x20u,
              FCB_FIRST = 0x24u, FCB_INDEX = 0x28u;
// Device descriptor fields and routine slots.
constexpr u32 DEV_NAME = 0x00u, DEV_FLAGS = 0x04u, DEV_BLOCK = 0x08u, DEV_DESC = 0x0Cu, DEV_INIT = 0x10u,
              DEV_OPEN = 0x14u, DEV_TRANSFER = 0x18u, DEV_CLOSE = 0x1Cu, DEV_CONTROL = 0x20u, DEV_READ = 0x24u,
              DEV_WRITE = 0x28u, DEV_DELETE = 0x2Cu, DEV_FIRST = 0x34u, DEV_NEXT = 0x38u, DEV_FORMAT = 0x3Cu,
              DEV_RENAME = 0x44u, DEV_REMOVE = 0x48u;
constexpr u32 DEVF_TERMINAL = 2u, DEVF_BLOCK = 4u, DEVF_DIRECT = 0x10u;
constexpr u32 OPEN_NONBLOCK = 4u, OPEN_CONSOLE = 0x1000u;
constexpr u32 REQ_NONBLOCK = 0x6601u, REQ_POLL = 0x6602u;

// The layer's error codes.
constexpr u32 E_BADF = 9u, E_XDEV = 18u, E_NODEV = 19u, E_INVAL = 22u, E_MFILE = 24u;

// Routines of the file layer and its neighbours.
constexpr u32 ROM_FS_STARTUP = 0xBFC04080u, ROM_FS_LIST = 0xBFC04168u, ROM_FS_FIND = 0xBFC041D0u,
              ROM_FS_FD_BLOCK = 0xBFC04304u, ROM_FS_REPORT = 0xBFC04348u, ROM_FS_FREE_BLOCK = 0xBFC04374u,
              ROM_FS_PARSE = 0xBFC043D0u, ROM_FS_POLL = 0xBFC044D0u, ROM_FS_CLOSE = 0xBFC04AA8u,
              ROM_FS_IOCTL = 0xBFC04C0Cu, ROM_STD_INSTALL = 0xBFC04B84u, ROM_PRINT_STUB = 0xBFC06990u,
              ROM_LONGJMP = 0xBFC066ECu;
// ROM texts the layer prints.
constexpr u32 MSG_DEVICE_LINE = 0xBFC09704u, MSG_NO_DEVICE = 0xBFC09710u, MSG_NO_DEVICE_2 = 0xBFC09728u,
              MSG_FAILURE = 0xBFC0973Cu, MSG_NO_BLOCK = 0xBFC09754u, MSG_NO_BLOCK_ARG = 0xBFC09D04u,
              MSG_BAD_ORIGIN = 0xBFC0976Cu, MSG_BAD_BLOCK_POS = 0xBFC09780u;
// The self-test byte, through a base register of 0xBF800000.
constexpr u32 POST_ADDR = POST_BASE + POST_OFFSET;
// The divide guard's break code.
constexpr u32 DIV_BREAK_CODE = 0x1C00u;
constexpr u32 DIV_LATENCY = 37u;

// A register set to a value, then stored as a word at addr.
inline void swi(CPUState* cpu, u32 pc, u32 addr, u32 rt, u32 value, u32 base) {
    psx_cu_set(cpu, rt, value);
    psx_bh_sw(cpu, pc, addr, rt, base);
}
}  // namespace fs

namespace fs {
// The console layer's word and texts.
constexpr u32 CONSOLE_COLUMN = 0x64F8u;
constexpr u32 ROM_CONSOLE_PATH = 0xBFC097A0u, ROM_CONSOLE_NAME = 0xBFC097A8u;
constexpr u32 ROM_FS_OPEN = 0xBFC046C0u, ROM_FS_REMOVE = 0xBFC04270u, ROM_CONSOLE_OPENER = 0xBFC04B2Cu;
constexpr u32 CONSOLE_MODE_READ = 1u, CONSOLE_MODE_WRITE = 2u;
// Device records of the image handed to the add-device call.
constexpr u32 ROM_CD_DEVICE = 0xBFC0A020u, ROM_CONSOLE_DEVICE = 0xBFC7E100u;
constexpr u32 TRANSFER_WRITE = 2u;
}  // namespace fs

namespace fs {
// The mark that keeps the directory search's control block out of the
// free-block search while 0x4BF4 names it (a read-open flags word).
constexpr u32 SEARCH_IN_USE = 1u;
}  // namespace fs
