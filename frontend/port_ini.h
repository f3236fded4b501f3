// "tessary-port.ini": the display and controller choices of the launcher and
// the in-game menus, kept beside the program and copied into environment
// variables at start-up so that every later reader sees them.
#pragma once
#include <filesystem>
#include <map>
#include <string>

class TessaryPortConfig {
public:
    // Remembers the path and reads the file; a missing or unreadable file
    // leaves the store empty.
    void load(const std::filesystem::path& path);
    std::string get(const std::string& key, const std::string& fallback) const;
    // The value as a whole decimal number in -1..32767, else the default.
    int number(const std::string& key, int fallback) const;
    // Rewrites the file through the atomic writer, keeping the previous file
    // as "<name>.bak"; false when the file could not be written, or when it
    // exists but could not be read at load (it is then left as it is).
    bool save() const;
    void set(const std::string& key, const std::string& value) { values_[key] = value; }
    const std::map<std::string, std::string>& values() const { return values_; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::map<std::string, std::string> values_;  // std::string compares bytes as unsigned
    bool unreadable_ = false;
};

extern TessaryPortConfig tessary_port;

// Start-up (one thread): copies the display keys of `tessary_port` into
// their environment variables and into the in-process store.
void tessary_port_environment();
// While the program runs: the same keys into the in-process store only, so
// that no thread's read of the environment races a write.
void tessary_port_environment_live();
// A variable as the program sees it: the in-process store, else the environment.
bool tessary_env_get(const char* name, std::string* out);
// Counts changes of the in-process store (readers that cache compare it).
unsigned tessary_env_generation();
