// Shared-library loading (native modules built for this program).
#pragma once
#include <string>

// Opens the library at `path`; null with a message in `error` on failure.
void* host_library_open(const std::string& path, std::string* error);
// The address of an exported symbol, or null.
void* host_library_symbol(void* library, const char* name);
void host_library_close(void* library);

#include <vector>

// A library file opened for checking before it is loaded: the open file and
// the names its ELF `.dynsym` exports, in table order.
struct HostLibraryFile {
    int fd = -1;
    std::vector<std::string> exports;
    std::vector<unsigned char> bytes;  // the checked content, which is what gets loaded
};
// Opens `path` without following a symbolic link and checks it before any of
// its code can run: a regular file of at most 256 MiB owned by this user,
// neither it nor its folder writable by group or others, and a well-formed
// x86-64 ELF shared object whose exports are listed into `out`. False with a
// message in `error` otherwise (nothing stays open).
bool host_library_inspect(const std::string& path, HostLibraryFile* out, std::string* error);
// Loads exactly the inspected bytes (a sealed in-memory copy loaded through
// /proc/self/fd/N, so a file swapped in under the same name is never the one
// loaded) and closes the file.
void* host_library_load_inspected(HostLibraryFile* file, std::string* error);
void host_library_file_close(HostLibraryFile* file);
