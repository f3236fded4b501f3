// Memory-card images: each of the two slots holds a raw 131,072-byte card
// image (1,024 frames of 128 bytes, no header) in host memory, mirrored to a
// file ("%s/card%d.mcd", 1 for slot 0 and 2 for slot 1). Every accepted
// sector write reaches the file before the guest is told it succeeded. Files
// are rewritten whole through the atomic writer, so a crash or a full disk
// leaves the previous card intact; a card file that exists but cannot be
// read is never overwritten, and only a missing one is created.
//
// File safety: two slots naming one file (however spelled) are refused, the
// second left empty; a card file without write permission is read-only (the
// guest's writes fail, the file is never replaced); a symbolic link is
// written through to its target; the writer's temporaries that a killed run
// left beside a card ("card1.mcd.tmpXXXXXX") are removed when it is opened.
#pragma once
#include "runtime/core/types.h"

constexpr u32 MEMCARD_SIZE = 131072;
constexpr u32 MEMCARD_FRAME_BYTES = 128;
constexpr u32 MEMCARD_FRAMES = 1024;
constexpr u32 MEMCARD_PATH_MAX = 512;   // path buffer, terminator included
constexpr u32 MEMCARD_BLOCKS = 15;      // data blocks (8 KiB, 64 frames each)

// Start-up configuration: per slot an explicit image path (null or empty for
// the default name) and whether a card is inserted.
struct MemcardSlotConfig {
    const char* path[2];
    int inserted[2];
};

// What memcard_summary_path reports about an image file.
struct MemcardSummary {
    i32 file_opened;
    i32 valid_image;
    i32 blocks_in_use;
    i32 total_blocks;        // always 15
    u8 block_in_use[MEMCARD_BLOCKS];
    i64 mtime;               // modification time in seconds
    u64 bytes_read;
};

// Opens both slots from the card folder (created when missing): a missing
// card file is created freshly formatted; an unreadable or short one leaves
// its slot without card and the file untouched; a slot naming the other
// slot's file is refused.
void memcard_init_slots(const char* dir, const MemcardSlotConfig* config);
void memcard_init(const char* dir);

int memcard_is_present(int slot);
// 0, or -1 for a slot above 1, a sector of 1,024 or more, a null buffer or
// no card.
int memcard_read_sector(int slot, u32 sector, u8* out);
int memcard_write_sector(int slot, u32 sector, const u8* data);
// A guest's sector write: stored and written to the file, or, when the file
// cannot be written, the image left as it was and -1 returned.
int memcard_commit_sector(int slot, u32 sector, const u8* data);
// Writes a dirty slot's whole image to its file; 0 when nothing had to be
// written or the write succeeded, -1 when it failed (the slot stays dirty).
int memcard_flush(int slot);
int memcard_flush_all();

// A freshly formatted image ("MC" header frame, directory, broken-frame list).
void memcard_format(u8* image);
int memcard_format_file(const char* path);
int memcard_summary_path(const char* path, MemcardSummary* summary);
int memcard_export_raw(int slot, u8* out);
int memcard_import_raw(int slot, const u8* image);

// Re-pointing the slots. A folder rebind writes each present card into the
// new folder, but refuses (changing nothing) when a card file of another
// path already exists there or a path would not fit.
int memcard_rebind_dir(const char* dir);
int memcard_rebind_paths(const char* path0, const char* path1);
int memcard_rebind_path(int slot, const char* path);
int memcard_reload_bound();

// Debug-server views.
int memcard_debug_info(int slot, const char** path, u8 first_bytes[2], int* present, int* dirty);
u32 memcard_debug_read_buffer(int slot, u32 offset, u32 length, u8* out);

// Creates a folder and its missing parents, ignoring failures.
void memcard_ensure_dir(const char* path);
