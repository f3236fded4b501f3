// Shared-library loading (native modules built for this program).
#pragma once
#include <string>

// Opens the library at `path`; null with a message in `error` on failure.
void* host_library_open(const std::string& path, std::string* error);
// The address of an exported symbol, or null.
void* host_library_symbol(void* library, const char* name);
void host_library_close(void* library);
