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

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/elf_exports.h"

namespace {
constexpr off_t k_library_size_limit = off_t(256) << 20;

bool owned_and_private(const struct stat& st) { return st.st_uid == ::geteuid() && (st.st_mode & 022) == 0; }
}  // namespace

bool host_library_inspect(const std::string& path, HostLibraryFile* out, std::string* error) {
    auto refuse = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    out->fd = -1;
    out->exports.clear();
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat dst {};
    if (::stat(folder.c_str(), &dst) != 0 || !S_ISDIR(dst.st_mode)) return refuse("folder cannot be read");
    if (!owned_and_private(dst)) return refuse("folder belongs to another user or is writable by others");
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return refuse("cannot open (missing, unreadable or a symbolic link)");
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse("not a regular file");
    }
    if (!owned_and_private(st)) {
        ::close(fd);
        return refuse("file belongs to another user or is writable by others");
    }
    if (st.st_size <= 0 || st.st_size > k_library_size_limit) {
        ::close(fd);
        return refuse("file size out of bounds");
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    std::string why;
    if (got != bytes.size() || !host_elf_dynsym_exports(bytes.data(), bytes.size(), &out->exports, &why)) {
        ::close(fd);
        return refuse(got != bytes.size() ? "short read" : why);
    }
    out->fd = fd;
    out->bytes = std::move(bytes);
    return true;
}

void* host_library_load_inspected(HostLibraryFile* file, std::string* error) {
    if (!file || file->fd < 0) {
        if (error) *error = "no inspected file";
        return nullptr;
    }
    // The checked bytes themselves are loaded, from a sealed in-memory file:
    // nothing can change them between the check and the load, and the
    // loader's memory of files it already holds (by name and by inode) can
    // never hand back another library.
    int mem = ::memfd_create("corvane-library", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    bool ok = mem >= 0;
    for (std::size_t done = 0; ok && done < file->bytes.size();) {
        const ssize_t n = ::write(mem, file->bytes.data() + done, file->bytes.size() - done);
        if (n <= 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    ok = ok && ::fcntl(mem, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) == 0;
    host_library_file_close(file);
    if (!ok) {
        if (mem >= 0) ::close(mem);
        if (error) *error = "cannot copy the library into memory";
        return nullptr;
    }
    // A descriptor number can name a library loaded earlier through it: move
    // to a number whose name no resident library has.
    char proc[64];
    for (int tries = 0;; ++tries) {
        std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", mem);
        void* resident = ::dlopen(proc, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        if (!resident) break;
        ::dlclose(resident);
        const int moved = tries < 64 ? ::fcntl(mem, F_DUPFD_CLOEXEC, mem + 1) : -1;
        ::close(mem);
        if (moved < 0) {
            if (error) *error = "no free descriptor name to load the library through";
            return nullptr;
        }
        mem = moved;
    }
    void* lib = host_library_open(proc, error);
    ::close(mem);
    return lib;
}

void host_library_file_close(HostLibraryFile* file) {
    if (!file) return;
    if (file->fd >= 0) ::close(file->fd);
    file->fd = -1;
    std::vector<unsigned char>().swap(file->bytes);
}
