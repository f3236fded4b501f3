#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static long long s_fail_after = -1;
static constexpr int k_max_link_hops = 40;

void host_files_set_write_fail_after(long long bytes) { s_fail_after = bytes; }

static void set_error(std::string* error, const std::string& what, const std::string& path, int err) {
    if (!error) return;
    *error = what + " '" + path + "': " + std::strerror(err);
}

bool host_path_exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Opens `path` for reading only when it is a regular file: a FIFO, device or
// folder is refused before any read could block or run without end. The
// descriptor is opened non-blocking (so opening a FIFO with no writer does not
// wait) and switched back to blocking reads once it is known to be a file.
int host_open_regular_file(const std::string& path, std::string* error, bool* missing) {
    if (missing) *missing = false;
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (missing) *missing = err == ENOENT;
        set_error(error, "cannot open", path, err);
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        set_error(error, "cannot read", path, err);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error) *error = "not a regular file '" + path + "': " + (S_ISDIR(st.st_mode) ? "it is a folder" : "it is a device, pipe or socket");
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

HostReadResult host_read_file(const std::string& path, std::vector<unsigned char>* out, std::string* error) {
    bool missing = false;
    int fd = host_open_regular_file(path, error, &missing);
    if (fd < 0) return missing ? HostReadResult::missing : HostReadResult::unreadable;
    struct stat st;
    if (::fstat(fd, &st) != 0) st.st_size = 0;
    std::vector<unsigned char> data;
    data.reserve(static_cast<std::size_t>(st.st_size));
    unsigned char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            set_error(error, "cannot read", path, err);
            return HostReadResult::unreadable;
        }
        if (n == 0) break;
        data.insert(data.end(), buf, buf + n);
    }
    ::close(fd);
    if (out) out->swap(data);
    return HostReadResult::ok;
}

static bool write_all(int fd, const unsigned char* p, std::size_t size, int* err) {
    std::size_t done = 0;
    while (done < size) {
        std::size_t chunk = size - done;
        if (s_fail_after >= 0) {
            if (static_cast<long long>(done) >= s_fail_after) {
                *err = ENOSPC;
                return false;
            }
            if (static_cast<long long>(done + chunk) > s_fail_after) chunk = static_cast<std::size_t>(s_fail_after) - done;
        }
        ssize_t n = ::write(fd, p + done, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            *err = errno;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

static std::string folder_of(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

static bool fsync_folder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

static bool copy_to_backup(const std::string& from, const std::string& to, std::string* error) {
    std::vector<unsigned char> old;
    HostReadResult r = host_read_file(from, &old, error);
    if (r == HostReadResult::missing) return true;
    if (r != HostReadResult::ok) return false;
    // The backup itself is written atomically so a failure never leaves a torn one.
    return host_write_file_atomic(to, old.data(), old.size(), error, nullptr);
}

std::string host_resolve_symlinks(const std::string& path) {
    std::string p = path;
    for (int hop = 0; hop < k_max_link_hops; ++hop) {
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
        if (n < 0 || static_cast<std::size_t>(n) >= buf.size()) return p;
        std::string target(buf.data(), static_cast<std::size_t>(n));
        if (target.empty()) return p;
        if (target[0] != '/') {
            const std::size_t slash = p.find_last_of('/');
            target = (slash == std::string::npos ? std::string() : p.substr(0, slash + 1)) + target;
        }
        p = target;
    }
    return p;
}

bool host_write_file_atomic(const std::string& link_path, const void* data, std::size_t size, std::string* error,
                            const char* backup_suffix) {
    if (link_path.empty()) {
        if (error) *error = "empty file path";
        return false;
    }
    // A symbolic link is written through: the new file replaces its target,
    // and the temporary lives in the target's folder so the rename stays atomic.
    const std::string path = host_resolve_symlinks(link_path);
    std::string tmpl = path + ".tmpXXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        set_error(error, "cannot create a temporary file beside", path, errno);
        return false;
    }
    std::string tmp(name.data());
    // Keep the target's permissions when it exists; new files get 0644.
    struct stat st;
    mode_t mode = (::stat(path.c_str(), &st) == 0) ? (st.st_mode & 07777) : 0644;
    ::fchmod(fd, mode);
    int err = 0;
    bool ok = write_all(fd, static_cast<const unsigned char*>(data), size, &err);
    if (ok && ::fsync(fd) != 0) {
        err = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        set_error(error, "cannot write", path, err);
        return false;
    }
    if (backup_suffix && *backup_suffix && host_path_exists(path)) {
        if (!copy_to_backup(path, path + backup_suffix, error)) {
            ::unlink(tmp.c_str());
            return false;
        }
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        err = errno;
        ::unlink(tmp.c_str());
        set_error(error, "cannot replace", path, err);
        return false;
    }
    fsync_folder(folder_of(path));
    return true;
}
