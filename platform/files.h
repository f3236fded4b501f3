// Whole-file reads and the one writer for files the program rewrites whole
// (memory cards, settings, ini files, sidecars, option values, save states).
//
// The writer puts the bytes in a temporary file in the target's folder,
// flushes and syncs it, optionally keeps the previous file as a backup, and
// renames the temporary over the target, so a crash, kill or full disk at any
// point leaves either the old file or the new one, never a mix.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

enum class HostReadResult { ok, missing, unreadable };

// Reads a whole file. `missing` only when the file does not exist; any other
// failure (permissions, I/O error, a folder) is `unreadable`, so callers never
// mistake an existing file they could not read for an absent one.
HostReadResult host_read_file(const std::string& path, std::vector<unsigned char>* out, std::string* error = nullptr);

// The file a path finally names: symbolic links followed (relative targets
// taken from the link's folder), up to 40 hops; `path` itself when it is not
// a link or cannot be read as one.
std::string host_resolve_symlinks(const std::string& path);

// Writes `size` bytes to `path` atomically; a symbolic link is written
// through to its target, whose folder holds the temporary file. With `backup_suffix` (e.g. ".bak")
// an existing target is first linked or copied to path + suffix. Returns false
// with a message in `error` on any failure; the target is then unchanged.
bool host_write_file_atomic(const std::string& path, const void* data, std::size_t size,
                            std::string* error = nullptr, const char* backup_suffix = nullptr);

// Opens a regular file for reading (a blocking descriptor, close-on-exec).
// Anything else, a folder, FIFO or device included, is refused without
// blocking: -1 with the reason in `error`; `missing` tells an absent path.
int host_open_regular_file(const std::string& path, std::string* error = nullptr, bool* missing = nullptr);

// True when something (file or folder) exists at `path`.
bool host_path_exists(const std::string& path);

// Test seam: when set, the writer fails after writing this many bytes of the
// temporary file (as a full disk would). -1 (the default) disables it.
void host_files_set_write_fail_after(long long bytes);
