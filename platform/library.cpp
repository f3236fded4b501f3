#include "platform/library.h"

#include <dlfcn.h>

void* host_library_open(const std::string& path, std::string* error) {
    void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib && error) {
        const char* e = ::dlerror();
        *error = e ? e : "unknown error";
    }
    return lib;
}

void* host_library_symbol(void* library, const char* name) { return library ? ::dlsym(library, name) : nullptr; }

void host_library_close(void* library) {
    if (library) ::dlclose(library);
}
