// Exported names of a 64-bit little-endian ELF shared object, read from its
// bytes without loading it (no code of the library runs).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Lists the defined global and weak symbols of `.dynsym` (functions and
// objects, default or protected visibility) in table order. Every header,
// section and string offset is bounded by `size`; false with a message in
// `error` for anything that is not a well-formed x86-64 ELF64 shared object.
bool host_elf_dynsym_exports(const unsigned char* data, std::size_t size, std::vector<std::string>* names,
                             std::string* error);
