// Disc roster and disc swap: up to 8 disc images; selecting one opens the lid, mounts the
// new image and closes the lid two seconds of guest time later. A path that cannot be
// mounted leaves the current disc in the drive.
#include <cstring>

#include "runtime/cdrom/cdrom.h"
#include "runtime/cdrom/cdrom_state.h"

namespace {
constexpr int k_roster_max = 8;
constexpr size_t k_path_max = 1024;
}

// Used by other devices; stand-in until built (save states scope their slots per disc).
void savestate_set_disc_scope(int disc);

static char s_disc_roster[k_roster_max][k_path_max];
static int s_disc_roster_count = 0;
static int s_disc_selected = 0;

void cdrom_disc_roster_set(const char* const* paths, int count, int selected) {
    std::memset(s_disc_roster, 0, sizeof s_disc_roster);
    s_disc_roster_count = 0;
    s_disc_selected = 0;
    if (!paths || count <= 0) return;
    for (int i = 0; i < count && s_disc_roster_count < k_roster_max; ++i) {
        if (i >= k_roster_max) break;
        if (!paths[i] || std::strlen(paths[i]) >= k_path_max) continue;
        std::strcpy(s_disc_roster[s_disc_roster_count++], paths[i]);
    }
    if (selected >= 1 && selected <= s_disc_roster_count) s_disc_selected = selected;
}

int cdrom_disc_roster_count() { return s_disc_roster_count; }
int cdrom_disc_selected() { return s_disc_selected; }
const char* cdrom_disc_roster_path(int n) {
    if (n < 1 || n > s_disc_roster_count) return nullptr;
    return s_disc_roster[n - 1];
}

void debug_force_cd_reinsert() { cd_lid_open_sequence(); }

int cdrom_disc_select(int n) {
    if (n < 1 || n > s_disc_roster_count || s_disc_roster[n - 1][0] == '\0') return 0;
    // Open the new image first: a path that cannot be mounted keeps the current disc (and
    // the drive untouched) instead of leaving the console without one.
    IsoHandle* fresh = iso_open(s_disc_roster[n - 1]);
    if (!fresh) return 0;
    cd_lid_open_sequence();
    iso_close(g_cd_iso);
    g_cd_iso = fresh;
    cd_clear_ring();
    g_cd.request_reg &= 0x7F;
    g_cd.last_sector_lba = -1;
    g_cd.last_sector_size = 0;
    g_cd.setloc_lba = -1;
    cd_warm_route_reset_tracking();
    s_disc_selected = n;
    savestate_set_disc_scope(s_disc_roster_count < 2 ? 0 : n);
    cd_trace(77, n, 1, 0);
    return 1;
}

u32 cdrom_mounted_sector_count() { return g_cd_iso ? iso_sector_count(g_cd_iso) : 0; }
int cdrom_mounted_track_count() { return g_cd_iso ? iso_track_count(g_cd_iso) : 0; }
