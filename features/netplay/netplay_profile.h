// The title netplay profile: a title plug-in registers one record stating
// what a netplay session of its game needs (simulation plug-in, version,
// rollback and save-state support, display aspects, renderer, state digest,
// texture banks, settings feature). Every query has a defined answer without
// a profile. The profile also yields the identities peers compare: the
// session id, the options identity and the content identity.
#pragma once
#include <cstdint>

struct PSXModNetplayProfile {
    const char* simulation_plugin;  // required, non-empty
    const char* version;            // required, 1 to 63 characters
    std::int32_t rollback_supported;
    std::int32_t savestates_supported;
    std::int32_t fixed_bios_boot;
    std::uint32_t aspect_mask;  // bit n: aspect n allowed (0 4:3, 1 16:9, 2 21:9)
    const char* renderer_plugin;  // may be null
    std::uint32_t (*state_digest)();  // may be null
    std::int32_t requires_texture_banks;
    const char* settings_package;  // may be null
    const char* settings_feature;  // may be null
    const char* renderer_option;   // may be null
    const char* renderer_option_value;
};

constexpr std::uint32_t kNetplayAspectCount = 3;
constexpr int kNetplayRendererOpenGL = 1;

// 1 when registered (or the same pointer is already registered), else 0.
// The record must stay valid and unchanged for the rest of the process.
int psx_mod_register_netplay_profile(const PSXModNetplayProfile* profile);
const PSXModNetplayProfile* psx_mod_netplay_profile();
const char* psx_mod_netplay_version(const char* fallback);
int psx_mod_netplay_rollback_supported();
int psx_mod_netplay_savestates_supported();
void psx_mod_netplay_set_active(int active);
int psx_mod_netplay_is_active();
std::uint32_t psx_mod_netplay_session_id(std::uint32_t base);
// Empty clears; else 64 hex digits (stored lower-case) while the profile has
// a settings package. 0 on refusal, which keeps the previous identity.
int psx_mod_netplay_set_options_identity(const char* identity);
const char* psx_mod_netplay_options_identity();
// Writes 64 lower-case hex digits (or the normalised empty base without a
// profile) into `out` (65 bytes); 0 on refusal, nothing written.
int psx_mod_netplay_content_identity(const char* base, char* out);
int psx_mod_netplay_set_aspect(std::uint32_t aspect);
std::uint32_t psx_mod_netplay_aspect();
int psx_mod_netplay_has_state_digest();
std::uint32_t psx_mod_netplay_state_digest();
int psx_mod_netplay_requires_texture_banks();
int psx_mod_netplay_renderer_allowed(int renderer_kind);
