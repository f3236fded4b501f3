// Mods in a netplay session: clearing them for a vanilla session, the plan
// both machines agree on (a lobby room's offer or each machine's own portable
// plan on a direct connection), the title netplay profile commit with its
// settings fingerprint, and the own-view features each player keeps when the
// players do not negotiate content. The player's own selections are saved
// before the first netplay commit and come back when the session ends.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "features/mods/packages/mod_package_manager.h"
#include "features/mods/packages/mod_plan.h"
#include "features/netplay/netplay_interface.h"
#include "features/netplay/netplay_profile.h"

namespace CorvaneV4 {

// Where the netplay commits read the lobby room's match capabilities; null
// restores the lobby client's psx_lobby_match_caps.
using NetplayMatchCapsSource = const PsxLobbyMatchCaps* (*)();
void mod_runtime_set_match_caps_source(NetplayMatchCapsSource source);
const PsxLobbyMatchCaps* netplay_match_caps();
// Runtime initialisation drops the selections saved for the end of netplay.
void mod_runtime_forget_offline_manager();

void mod_runtime_set_netplay_content_negotiation(bool enabled);
bool mod_runtime_netplay_content_negotiation();

// Empties the installed plan (the manager and digests stay); always true.
bool mod_runtime_clear_for_netplay(std::string* error);
// Commits the lobby room's offer: this machine's selections changed to it,
// refused unless this machine resolves the host's fingerprint.
bool mod_runtime_commit_for_netplay(const std::filesystem::path& disc_path, std::string* error);
// Commits this machine's own selections; they must give a portable fingerprint.
bool mod_runtime_commit_for_direct_netplay(const std::filesystem::path& disc_path, std::string* error);
// The plan fingerprint without the disc digest; empty unless every resource is verified.
std::string mod_runtime_plan_fingerprint_portable();
// The session plan check of a netplay installation.
bool mod_runtime_verify_session_plan_fp(std::string* error);
// Restores the selections saved before the first netplay commit.
void mod_runtime_end_netplay();

// Feature list tokens: "feature" or "feature=option~value+option~value".
void feat_token_split(const std::string& token, std::string& feature_id, std::string& options);
bool feat_csv_wants(const char* list, const std::string& feature_id);
bool feat_csv_apply_options(ModPackageManager& manager, const std::string& package_id, const std::string& feature_id,
                            const char* list, std::string* error);

// The title-profile session: the settings fingerprint of a room's offer, the
// settings plan of the profile, and the commit without installation.
bool mod_runtime_netplay_settings_fingerprint(const PsxLobbyMatchCaps& caps, std::string& fingerprint,
                                              std::string* error);
bool prepare_profile_settings(const PSXModNetplayProfile& profile, const PsxLobbyMatchCaps* caps, ModResolution& plan,
                              std::string& fingerprint, std::string* error);
bool mod_runtime_commit_netplay(const std::filesystem::path& disc_path, std::string* error);

// Own-view mods: the "package/feature" keys of the plan's own-view features
// (ascending), the commit keeping only them, and what start-up asks after it.
std::vector<std::string> mod_runtime_netplay_view_features(const ModResolution& plan);
bool mod_runtime_commit_netplay_view(const std::filesystem::path& disc_path, std::string* error);
bool mod_runtime_netplay_view_active();
bool mod_runtime_netplay_input_active();

// Start-up's choice of commit for a launch (no netplay: the ordinary commit
// with persistence on).
bool mod_runtime_commit_for_launch(const std::filesystem::path& disc_path, bool netplay, std::string* error);

}  // namespace CorvaneV4
