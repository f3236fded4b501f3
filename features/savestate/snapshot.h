// Snapshots of the whole emulated machine: a 36-byte header and typed
// sections, each optionally zlib-compressed, written to a file or a growable
// memory block; a reader that checks the header, parses and validates every
// section before the first one is applied, then applies them in file order.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "runtime/core/cpu_state.h"
#include "runtime/core/types.h"

constexpr u32 BOOT_STATE_MAGIC = 0x50535842u;  // "BXSP"
constexpr u32 BOOT_STATE_VERSION = 9;
constexpr u32 BOOT_STATE_VERSION_MIN = 7;
constexpr u32 BOOT_STATE_ABI_TAG = 0x2001Eu;
constexpr u32 BOOT_STATE_CODEGEN_VER = 18;
constexpr u32 BOOT_STATE_HEADER_BYTES = 36;
constexpr u32 BOOT_STATE_SECTION_HEADER_BYTES = 16;
constexpr u64 BOOT_STATE_MAX_BYTES = 0x4000000u;  // 64 MiB: a whole snapshot, a section, an inflated section
constexpr u32 BOOT_STATE_RAM_COOKIE = 0x384D4252u;
constexpr u32 BOOT_STATE_LAYOUT_SALT = 0xA4579985u;

struct BootStateHeader {
    u32 magic, version, bios, entry, codegen_hash, abi_tag, codegen_ver, section_count, layout_cookie;
};
static_assert(sizeof(BootStateHeader) == BOOT_STATE_HEADER_BYTES);

// Where a snapshot being written goes: a file, or else a memory block that
// grows by doubling. Raw: nothing is compressed and VRAM may come from the
// incremental mirror.
struct BootStateSink {
    std::FILE* file;
    u8* block;
    u64 used, capacity;
    int raw;
};

int boot_state_save_to(BootStateSink* sink, CPUState* cpu, u32 bios, u32 entry);
int boot_state_save(CPUState* cpu, u32 bios, u32 entry, const char* path);
int boot_state_save_buffer(CPUState* cpu, u32 bios, u32 entry, u8** out, size_t* out_len);
int boot_state_save_buffer_raw(CPUState* cpu, u32 bios, u32 entry, u8** out, size_t* out_len);
// 1 when the snapshot may be loaded into this build; the reasons otherwise.
int boot_state_check_buffer(const u8* data, size_t len, u32 bios, u32 entry, char* reason, size_t reason_size);
int boot_state_load_buffer(const u8* data, size_t len, u32 bios, u32 entry, CPUState* cpu);
int boot_state_load(const char* path, u32 bios, u32 entry, CPUState* cpu);
enum BootStateRead { BSR_OK, BSR_MISSING, BSR_BAD_SIZE, BSR_FAILED };
// Reads a regular file of min..max bytes whole into a new malloc'd block
// (BSR_MISSING also for a folder, device or pipe); size_seen, when given,
// receives the size found (-1 when the file could not be opened).
BootStateRead boot_state_read_bounded(const char* path, size_t min, size_t max, u8** out, size_t* out_len,
                                      long* size_seen = nullptr);
// Reads a snapshot file of 36 bytes to 64 MiB whole (a regular file only),
// logging the refusal of a missing or badly sized one.
int boot_state_read_file(const char* path, u8** out, size_t* out_len);
// The PC the snapshot's CPU section names, read without applying anything.
int boot_state_peek_pc(const u8* data, size_t len, u32* pc);
double boot_state_mono_ms();
// The layout cookie of this run (mod arenas and RAM size).
u32 boot_state_layout_cookie();

// Framing, for the section catalogue: a section compressed when the sink
// allows it, and a section written as given.
int boot_state_write_section(BootStateSink* sink, u32 id, const void* data, u64 len);
int boot_state_write_section_raw(BootStateSink* sink, u32 id, u32 compressed, const void* data, u64 len);

// The section catalogue (snapshot_sections.cpp).
enum BootStateSectionId : u32 {
    BSS_CPU = 1, BSS_RAM = 2, BSS_SCRATCHPAD = 3, BSS_IRQ = 4, BSS_TIMERS = 5, BSS_CYCLES = 6, BSS_GPU = 7,
    BSS_VRAM = 8, BSS_SPU = 9, BSS_SPU_RAM = 10, BSS_CDROM = 11, BSS_DMA = 12, BSS_SIO = 13, BSS_DIRTY_RAM = 14,
    BSS_MDEC = 15, BSS_ICACHE = 16, BSS_MOD_MEMORY = 17, BSS_GAME_STARTED = 18, BSS_CYCLE_SCALE = 19,
    BSS_CPU_TIMING = 20, BSS_CD_AUDIO = 21,
};
constexpr u32 BSS_LAST = BSS_CD_AUDIO;
// The leading-count result GTE data register 31 holds for register 30's
// value (what a snapshot stores in place of the register's own word).
u32 boot_state_leading_count(u32 v);
// Sections a snapshot written now holds (19 to 21).
u32 boot_state_section_count();
// Brings batched cycles, the devices and the SPU up to now.
void boot_state_prepare_for_save();
// Writes every section in catalogue order.
int boot_state_write_sections(BootStateSink* sink, CPUState* cpu);
// 1 when a payload of len bytes can be one its id accepts (checked before a
// compressed section is inflated).
int boot_state_section_size_ok(u32 id, u64 len);
// 1 when the payload is acceptable for its id (ids outside 1..21: always).
int boot_state_section_valid(u32 id, const u8* data, u64 len);
// Applies one validated section; 0 when its device refused it.
int boot_state_section_apply(u32 id, const u8* data, u64 len, CPUState* cpu);

void boot_state_vram_mirror_reset();
u32 boot_state_last_vram_dirty_rows();
int boot_state_last_vram_incremental();
void boot_state_set_capture(const char* path, u32 bios, u32 entry);
void boot_state_trigger_capture(CPUState* cpu);
